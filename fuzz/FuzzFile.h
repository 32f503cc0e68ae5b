#pragma once

// The fuzz targets hand their input to code that reads files, so each process keeps one scratch
// file in memory and rewrites it for every input. The file stays open: an input costs a resize
// and a write, not a create, and nothing is left on disk when the process ends. The name handed
// out opens that same file through /proc (a memfd), or is a file in /dev/shm where memfds are
// not available.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz_file {

struct Scratch {
    int fd = -1;
    std::string path;

    Scratch() {
        fd = memfd_create("korvena-fuzz.pxg", MFD_CLOEXEC);
        if (fd >= 0 && access(("/proc/self/fd/" + std::to_string(fd)).c_str(), R_OK) == 0) {
            path = "/proc/self/fd/" + std::to_string(fd);
            return;
        }
        if (fd >= 0)
            close(fd);
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(dir) + "/korvena-fuzz-" + std::to_string(getpid()) + ".pxg";
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::perror(path.c_str());
            std::abort();
        }
        // Gone from the folder at exit; a crash leaves it, named by the process.
        std::atexit([] { unlink(Instance().path.c_str()); });
    }

    // Never destroyed, so the exit handler above still finds its name.
    static Scratch &Instance() {
        static Scratch *const scratch = new Scratch;
        return *scratch;
    }
};

} // namespace fuzz_file

// Makes the bytes the whole content of the scratch file and returns its name.
inline const std::string &WriteFuzzFile(const uint8_t *data, size_t size) {
    const fuzz_file::Scratch &scratch = fuzz_file::Scratch::Instance();
    if (ftruncate(scratch.fd, static_cast<off_t>(size)) != 0) {
        std::perror("ftruncate");
        std::abort();
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t written =
            pwrite(scratch.fd, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0) {
            std::perror("pwrite");
            std::abort();
        }
        done += static_cast<size_t>(written);
    }
    return scratch.path;
}
