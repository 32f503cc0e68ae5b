#pragma once

// Reads a file the way text-mode stdio does for scripts: every CR byte is dropped wherever it
// stands, a 0x1A byte ends the file, and the text comes in pieces of at most 1023 bytes up to
// and including the next LF. The script reader and the editor's Open both read through this,
// so a file means the same to both. It also says where each piece stands in the file, so that
// messages can name the file's own lines.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace korvena {

// Where a piece stands in the file, and what the reading rules did to its file line so far.
struct PiecePlace {
    // The file line the piece belongs to, counted from 1 (a line ends at an LF).
    int fileLine = 0;
    // The piece begins after the first 1023 bytes of its file line.
    bool continuation = false;
    // A NUL byte cut the piece: the bytes after it, its LF included, were read and lost.
    bool nulCut = false;
    // The piece holds the end of its file line (its LF, or the end of the file).
    bool endsLine = false;
    // The file line's bytes up to the end of this piece, CRs and the LF not counted: the whole
    // line's length on the piece that ends it.
    size_t lineLength = 0;
};

class TextModeReader {
public:
    // The most bytes one piece holds: a 1024-byte line buffer less its terminating NUL.
    static constexpr size_t PieceLimit = 1023;
    // The most bytes a script may have, its CRs not counted: they are dropped as it is read, so
    // the same text with LF or CR LF line ends is the same size (and a file of CRs alone may
    // have as many again). A seal's script is a few kilobytes; this is a thousand times more,
    // and keeps what reading one costs far below any machine's memory. Reading ends there, and
    // TooLarge() says so.
    static constexpr size_t MaxScriptBytes = size_t{4} << 20;
    // How the limit reads in messages.
    static constexpr const char *MaxScriptText = "4 MiB";

    // Whether script bytes at hand are read whole (not TooLarge): what a program that writes a
    // script asks before writing it, so that whatever it writes can be read again.
    static bool Fits(std::string_view bytes);

    TextModeReader() = default;
    ~TextModeReader();
    TextModeReader(const TextModeReader &) = delete;
    TextModeReader &operator=(const TextModeReader &) = delete;

    // Opens the file; false, with errno saying why, when it can't be opened for reading (or is a
    // folder).
    bool Open(const char *fileName);
    // Reads the process's standard input, which stays open after Close. False, with errno saying
    // why, when it is closed or a folder.
    bool OpenStandardInput();
    // Reads bytes held in memory instead, by the same rules; they must outlive the reading.
    void OpenMemory(std::string_view bytes);
    void Close();

    // The next piece, cut at its first NUL byte (the bytes after a NUL, its LF included, are
    // read and lost, as a line buffer read by fgets loses them). False at the end of the file,
    // and on a read error, which ReadError() then tells apart from the end.
    bool ReadPiece(std::string &piece);
    // The same, with where the piece stands. A piece that fills the limit looks one byte ahead,
    // to know whether it ends its line; a piece that doesn't fill it never does.
    bool ReadPiece(std::string &piece, PiecePlace &place);

    // Once a 0x1A has ended the reading with more than blanks after it: the file line it stands
    // on; otherwise 0. Only the bytes already at hand are looked at (the rest of memory input,
    // what the buffer holds of a file), so an endless input is never read on to find out.
    int TextAfterEnd() const { return textAfterEnd_; }

    // Whether reading stopped at MaxScriptBytes with more to come: the input is not a script
    // (an endless device, a file far too large), and what was read is no use.
    bool TooLarge() const { return tooLarge_; }

    // Once reading the file has failed (a disk error, a device that went away): the errno of
    // the failure, and what was read is not the whole file; otherwise 0.
    int ReadError() const { return readError_; }

private:
    int NextByte();
    int PeekByte();
    void EndAtControlZ();

    std::FILE *file_ = nullptr;
    bool ended_ = false;
    bool tooLarge_ = false;
    size_t consumed_ = 0; // bytes taken from the input, CRs not counted
    size_t crs_ = 0;      // CRs taken from the input
    int readError_ = 0;
    // A byte PeekByte took ahead, or EOF when there is none.
    int peeked_ = EOF;
    bool hasPeeked_ = false;
    int line_ = 1;
    size_t lineLength_ = 0;
    int textAfterEnd_ = 0;
    // The bytes being read: a window of buffer_ for a file, the caller's bytes for memory.
    const unsigned char *data_ = nullptr;
    size_t pos_ = 0;
    size_t fill_ = 0;
    unsigned char buffer_[65536];
};

} // namespace korvena
