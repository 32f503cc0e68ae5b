#include "korvena/platform/TextModeReader.h"

#include "korvena/platform/AnsiString.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace korvena {

namespace {

// Takes the descriptor for reading; it is closed on failure, errno saying why.
std::FILE *ReadStream(int fd) {
    // A folder opens on Linux but reads as an error; treat it as a file that can't be opened.
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE *file = fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

} // namespace

bool TextModeReader::Fits(std::string_view bytes) {
    // The counting NextByte does, without the reading.
    size_t text = 0, crs = 0;
    for (const char byte : bytes) {
        size_t &count = byte == '\r' ? crs : text;
        if (count == MaxScriptBytes)
            return false;
        ++count;
        if (byte == 0x1A)
            return true;
    }
    return true;
}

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
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    file_ = ReadStream(fd);
    return file_ != nullptr;
}

bool TextModeReader::OpenStandardInput() {
    Close();
    // A copy of the descriptor, so that closing the reader leaves standard input open.
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return false;
    file_ = ReadStream(fd);
    return file_ != nullptr;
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
    hasPeeked_ = false;
    line_ = 1;
    lineLength_ = 0;
    textAfterEnd_ = 0;
    tooLarge_ = false;
    consumed_ = crs_ = 0;
    readError_ = 0;
    data_ = nullptr;
    pos_ = fill_ = 0;
}

void TextModeReader::EndAtControlZ() {
    ended_ = true;
    for (size_t i = pos_; i < fill_; ++i) {
        if (!IsTrimByte(data_[i]) && data_[i] != 0x1A) {
            textAfterEnd_ = line_;
            return;
        }
    }
}

int TextModeReader::NextByte() {
    if (hasPeeked_) {
        hasPeeked_ = false;
        return peeked_;
    }
    for (;;) {
        if (ended_)
            return EOF;
        if (pos_ == fill_) {
            fill_ = file_ != nullptr ? std::fread(buffer_, 1, sizeof buffer_, file_) : 0;
            data_ = buffer_;
            pos_ = 0;
            if (fill_ == 0) {
                // A failed read is no end of the file: what follows it was never seen.
                if (file_ != nullptr && std::ferror(file_) != 0)
                    readError_ = errno != 0 ? errno : EIO;
                ended_ = true;
                return EOF;
            }
        }
        const unsigned char byte = data_[pos_];
        // CRs are dropped, so they don't count towards the script's size; they have a limit of
        // their own all the same, so that an endless run of them ends too.
        size_t &count = byte == '\r' ? crs_ : consumed_;
        if (count == MaxScriptBytes) {
            tooLarge_ = true;
            ended_ = true;
            return EOF;
        }
        ++count;
        ++pos_;
        if (byte == '\r')
            continue;
        if (byte == 0x1A) {
            EndAtControlZ();
            return EOF;
        }
        return byte;
    }
}

int TextModeReader::PeekByte() {
    if (!hasPeeked_) {
        peeked_ = NextByte();
        hasPeeked_ = true;
    }
    return peeked_;
}

bool TextModeReader::ReadPiece(std::string &piece) {
    PiecePlace place;
    return ReadPiece(piece, place);
}

bool TextModeReader::ReadPiece(std::string &piece, PiecePlace &place) {
    piece.clear();
    place = PiecePlace{line_, lineLength_ > 0};
    size_t count = 0;
    bool cut = false;
    bool lineFeed = false;
    bool atEnd = false;
    while (count < PieceLimit) {
        const int byte = NextByte();
        if (byte == EOF) {
            atEnd = true;
            break;
        }
        ++count;
        if (byte == '\0')
            cut = true;
        if (!cut)
            piece.push_back(static_cast<char>(byte));
        if (byte == '\n') {
            lineFeed = true;
            break;
        }
        ++lineLength_;
    }
    if (count == 0)
        return false;
    // A full piece ends its line only where the file ends right after it.
    if (!lineFeed && !atEnd)
        atEnd = PeekByte() == EOF;
    place.nulCut = cut;
    place.endsLine = lineFeed || atEnd;
    place.lineLength = lineLength_;
    if (lineFeed) {
        // Held at the last number rather than wrapped, for files of more than 2^31 lines.
        if (line_ < std::numeric_limits<int>::max())
            ++line_;
        lineLength_ = 0;
    }
    return true;
}

} // namespace korvena
