#pragma once

// Reads a file the way text-mode stdio does for scripts: every CR byte is dropped wherever it
// stands, a 0x1A byte ends the file, and the text comes in pieces of at most 1023 bytes up to
// and including the next LF. The script reader and the editor's Open both read through this,
// so a file means the same to both.

#include <cstdio>
#include <string>
#include <string_view>

namespace korvena {

class TextModeReader {
public:
    // The most bytes one piece holds: a 1024-byte line buffer less its terminating NUL.
    static constexpr size_t PieceLimit = 1023;

    TextModeReader() = default;
    ~TextModeReader();
    TextModeReader(const TextModeReader &) = delete;
    TextModeReader &operator=(const TextModeReader &) = delete;

    // Opens the file; false, with errno saying why, when it can't be opened for reading (or is a
    // folder).
    bool Open(const char *fileName);
    // Reads bytes held in memory instead, by the same rules; they must outlive the reading.
    void OpenMemory(std::string_view bytes);
    void Close();

    // The next piece, cut at its first NUL byte (the bytes after a NUL, its LF included, are
    // read and lost, as a line buffer read by fgets loses them). False at the end of the file
    // or on a read error, which ends the reading like the end of the file.
    bool ReadPiece(std::string &piece);

private:
    int NextByte();

    std::FILE *file_ = nullptr;
    bool ended_ = false;
    // The bytes being read: a window of buffer_ for a file, the caller's bytes for memory.
    const unsigned char *data_ = nullptr;
    size_t pos_ = 0;
    size_t fill_ = 0;
    unsigned char buffer_[65536];
};

} // namespace korvena
