#pragma once

// An input that hands over some bytes and then fails, as a disk with a bad sector or a device
// that went away does: the master side of a pseudo-terminal reads what was written to its other
// side, and once that side is closed, reads fail with EIO where a file would end.

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <termios.h>
#include <unistd.h>

class FailingInput {
public:
    // `bytes` must fit the terminal's buffer (a few kilobytes are safe).
    explicit FailingInput(std::string_view bytes) : fd_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        const int other = open(ptsname(fd_), O_RDWR | O_NOCTTY);
        termios raw{};
        if (other < 0 || tcgetattr(other, &raw) != 0)
            throw std::runtime_error("no pseudo-terminal");
        cfmakeraw(&raw);
        tcsetattr(other, TCSANOW, &raw);
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t count = write(other, bytes.data() + done, bytes.size() - done);
            if (count <= 0)
                throw std::runtime_error("can't write to the pseudo-terminal");
            done += static_cast<size_t>(count);
        }
        tcdrain(other);
        close(other);
    }
    ~FailingInput() { close(fd_); }
    FailingInput(const FailingInput &) = delete;
    FailingInput &operator=(const FailingInput &) = delete;

    // Reads the bytes, then fails.
    int Descriptor() const { return fd_; }

private:
    int fd_;
};
