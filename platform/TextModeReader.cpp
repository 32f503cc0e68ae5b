#include "platform/TextModeReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvena {

TextModeReader::~TextModeReader() {
    Close();
}

bool TextModeReader::Open(const char *fileName) {
    Close();
    if (fileName == nullptr || *fileName == '\0') {
        errno = ENOENT;
        return false;
    }
    // Opened without waiting: a pipe nobody writes to would otherwise hold the open forever. Reads
    // wait again as usual, so a pipe with a writer is read to its end and one without reads empty.
    const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder opens on Linux but reads as an error; treat it as a file that can't be opened.
    struct stat info {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || flags == -1 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(fd);
        errno = error;
        return false;
    }
    file_ = fdopen(fd, "rb");
    if (file_ == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    return true;
}

void TextModeReader::OpenMemory(std::string_view bytes) {
    Close();
    data_ = reinterpret_cast<const unsigned char *>(bytes.data());
    fill_ = bytes.size();
}

void TextModeReader::Close() {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    ended_ = false;
    data_ = nullptr;
    pos_ = fill_ = 0;
}

int TextModeReader::NextByte() {
    for (;;) {
        if (ended_)
            return EOF;
        if (pos_ == fill_) {
            fill_ = file_ != nullptr ? std::fread(buffer_, 1, sizeof buffer_, file_) : 0;
            data_ = buffer_;
            pos_ = 0;
            if (fill_ == 0) {
                ended_ = true;
                return EOF;
            }
        }
        const unsigned char byte = data_[pos_++];
        if (byte == '\r')
            continue;
        if (byte == 0x1A) {
            ended_ = true;
            return EOF;
        }
        return byte;
    }
}

bool TextModeReader::ReadPiece(std::string &piece) {
    piece.clear();
    size_t count = 0;
    bool cut = false;
    while (count < PieceLimit) {
        const int byte = NextByte();
        if (byte == EOF)
            break;
        ++count;
        if (byte == '\0')
            cut = true;
        if (!cut)
            piece.push_back(static_cast<char>(byte));
        if (byte == '\n')
            break;
    }
    return count > 0;
}

} // namespace korvena
