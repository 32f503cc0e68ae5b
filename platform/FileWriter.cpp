#include "korvena/platform/FileWriter.h"
#include "korvena/platform/SystemReason.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace korvena {

namespace {

bool Fail(std::string &reason, int error) {
    reason = SystemReason(error);
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string &fileName) {
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// The file a name stands for: symbolic links are followed to their end, also where it doesn't
// exist yet, so a link is written through (and a dangling one makes its target), never replaced.
// A chain longer than the system follows is left to fail as the system fails it.
std::string ResolvedName(const std::string &fileName) {
    std::string name = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t length = readlink(name.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
            break;
        const std::string link(target, static_cast<size_t>(length));
        name = link.front() == '/' ? link : FolderOf(name) + "/" + link;
    }
    return name;
}

// Writes the file itself, where no new file can be made beside it: its old contents are at risk
// only as a plain write would put them at risk.
bool WriteInPlace(const std::string &target, std::string_view bytes, bool sync,
                  std::string &reason) {
    const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Fail(reason, errno);
    bool ok = WriteAll(fd, bytes) && (!sync || fsync(fd) == 0);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok || Fail(reason, error);
}

// A new, empty file of a name nobody else uses, in the folder; -1 with errno set when it can't be
// made. The mode 0666 goes through the umask, as for any new file.
int CreateUnique(const std::string &folder, std::string &name) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "/.korvena-%08x%08x.tmp", random(), random());
        name = folder + suffix;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

FileReplacement::~FileReplacement() {
    Abandon();
}

void FileReplacement::Abandon() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
    kept_.clear();
    open_ = false;
}

bool FileReplacement::Open(const std::string &fileName, bool sync, std::string &reason) {
    Abandon();
    if (fileName.empty())
        return Fail(reason, ENOENT);
    sync_ = sync;
    inPlace_ = false;
    target_ = ResolvedName(fileName);

    struct stat old {};
    const bool replacing = stat(target_.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return Fail(reason, EISDIR);
    if (replacing && !S_ISREG(old.st_mode)) {
        // A device or a pipe is no file to replace.
        reason = "Not a regular file";
        return false;
    }
    if (replacing && access(target_.c_str(), W_OK) != 0)
        return Fail(reason, errno);

    fd_ = CreateUnique(FolderOf(target_), temporary_);
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        if (replacing && (error == EACCES || error == EPERM)) {
            inPlace_ = open_ = true;
            return true;
        }
        return Fail(reason, error);
    }
    if (replacing) {
        // Whoever could read or write the old file can do the same with the new one.
        if (fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; anyone else keeps the new file as their own.
        }
        if (fchmod(fd_, old.st_mode & 07777) != 0) {
            const int error = errno;
            Abandon();
            return Fail(reason, error);
        }
    }
    open_ = true;
    return true;
}

bool FileReplacement::Write(std::string_view bytes, std::string &reason) {
    if (!open_)
        return Fail(reason, EBADF);
    if (inPlace_) {
        kept_.append(bytes);
        return true;
    }
    if (WriteAll(fd_, bytes))
        return true;
    const int error = errno;
    Abandon();
    return Fail(reason, error);
}

// The rename reaches the disk with the folder, when asked to.
bool FileReplacement::Commit(std::string &reason) {
    if (!open_)
        return Fail(reason, EBADF);
    if (inPlace_) {
        const bool ok = WriteInPlace(target_, kept_, sync_, reason);
        Abandon();
        return ok;
    }
    bool ok = !sync_ || fsync(fd_) == 0;
    int error = errno;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        Abandon();
        return Fail(reason, error);
    }
    temporary_.clear();
    open_ = false;
    if (!sync_)
        return true;
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        if (fsync(folder) != 0) {
            // Too late to undo; the file itself is complete.
        }
        close(folder);
    }
    return true;
}

namespace {

bool WriteWhole(const std::string &fileName, std::string_view bytes, bool sync,
                std::string &reason) {
    FileReplacement file;
    return file.Open(fileName, sync, reason) && file.Write(bytes, reason) && file.Commit(reason);
}

} // namespace

bool WriteFileAtomically(const std::string &fileName, std::string_view bytes, std::string &reason) {
    return WriteWhole(fileName, bytes, true, reason);
}

bool WriteFileAtomicallyNoSync(const std::string &fileName, std::string_view bytes,
                               std::string &reason) {
    return WriteWhole(fileName, bytes, false, reason);
}

namespace {

// N of "PREFIX/N" for a prefix that names this process's descriptors; -1 for another name.
int DescriptorNumber(std::string_view name) {
    const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string_view prefix :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
        if (!name.starts_with(prefix))
            continue;
        const std::string_view digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return -1;
        return std::atoi(std::string(digits).c_str());
    }
    return -1;
}

} // namespace

std::optional<int> DescriptorNamed(const std::string &fileName) {
    static const std::pair<std::string_view, int> Standard[] = {
        {"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    std::string name = fileName;
    // Links followed one at a time (as the system does, with its limit), so that a descriptor's
    // name is seen before its link is followed to the file.
    for (int links = 0; links <= 40; ++links) {
        for (const auto &[standard, fd] : Standard) {
            if (name == standard)
                return fd;
        }
        if (const int fd = DescriptorNumber(name); fd >= 0)
            return fcntl(fd, F_GETFD) != -1 ? std::optional(fd) : std::nullopt;
        char target[PATH_MAX];
        const ssize_t length = readlink(name.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return std::nullopt;
        const std::string_view link(target, static_cast<size_t>(length));
        if (link.starts_with('/')) {
            name.assign(link);
        } else {
            const size_t slash = name.rfind('/');
            name = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
            name.append(link);
        }
    }
    return std::nullopt;
}

bool WriteToDescriptor(int fd, std::string_view bytes, std::string &reason) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            reason = SystemReason(count < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

} // namespace korvena
