#pragma once

// CScript loads one graphic script and answers requests for the tokens of its lines. It is the
// only code that reads a script from disk; what the tokens mean is the renderer's business.
// Besides the lines it keeps where each stands in the file, for messages that name file lines.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class TextModeReader;

// Where a stored line stands in the file.
struct LinePlace {
    // Counted from 1.
    int fileLine = 0;
    // A later piece of a file line longer than 1023 bytes.
    bool continuation = false;
};

// What the reading rules did to a file line that the stored lines no longer show.
struct ReadingNote {
    enum Kind {
        // Longer than 1023 bytes: read in pieces, each a line of its own.
        LongLine,
        // A NUL byte cut it: the bytes after the NUL were not stored.
        NulCut,
        // A 0x1A on it ended the file with more text after it.
        TextAfterEnd,
    };
    Kind kind = LongLine;
    int fileLine = 0;
    // LongLine: the line's bytes, CRs and its LF not counted.
    size_t length = 0;
    // LongLine: its first piece was a comment, so only that piece was dropped.
    bool startsComment = false;

    bool operator==(const ReadingNote &) const = default;
};

// The stored lines of a script in one buffer: their bytes one after another and where each ends,
// so a script costs little more than its size however many short lines it has. Reads like a
// vector of strings; lines are kept up to 4 GiB in all.
class StoredLines {
public:
    StoredLines() = default;
    StoredLines(std::initializer_list<std::string_view> lines) { *this = lines; }
    StoredLines &operator=(std::initializer_list<std::string_view> lines);

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t line) const {
        const size_t begin = line == 0 ? 0 : ends_[line - 1];
        return std::string_view(bytes_).substr(begin, ends_[line] - begin);
    }
    void push_back(std::string_view line);
    // Keeps the first `count` lines (never more than there are).
    void resize(size_t count);
    void clear() { resize(0); }

    bool operator==(const StoredLines &) const = default;
    friend bool operator==(const StoredLines &lines, const std::vector<std::string> &strings);

private:
    std::string bytes_;
    std::vector<uint32_t> ends_;
};

// Prints the lines as a list of C strings, for test failures.
void PrintTo(const StoredLines &lines, std::ostream *out);

class CScript {
public:
    // The most tokens a line yields (0 to 98); words after the 99th are never returned.
    static constexpr int MaxTokens = 99;

    CScript() = default;
    CScript(const CScript &) = delete;
    CScript &operator=(const CScript &) = delete;

    // Appends the file's non-comment lines to Lines. 0 when read, -1 when it can't be opened
    // (then LineCount is 0, errno says why, and nothing else changes), holds more than
    // TextModeReader::MaxScriptBytes (errno EFBIG) or can't be read to its end (errno says why);
    // nothing of a file read in part is kept.
    int Load(const char *fileName);
    // The same for the process's standard input: 0 when read, -1 (errno saying why) when it is
    // closed, a folder, too large or fails part way.
    int LoadStandardInput();
    // Appends the lines of script bytes held in memory, read by the same rules as a file; 0, or
    // -1 (errno EFBIG, nothing kept) when they are too many.
    int LoadFromMemory(std::string_view bytes);

    // Token `index` of stored line `line`, copied into TokenBuffer, which is returned. A line or
    // token that doesn't exist gives the shared empty string and leaves TokenBuffer as it was.
    // Never null. The text stays valid until the next GetToken or GetNumber.
    const char *GetToken(int line, int index);

    // The token's value as atol reads it, in 32-bit arithmetic that wraps; 0 when absent or
    // not starting with a number.
    int GetNumber(int line, int index);

    // Each stored line exactly as read: its bytes up to and including the LF (the last line of a
    // file may lack one); no CR, no NUL, at most 1023 bytes, never starting with ';'.
    StoredLines Lines;
    char TokenBuffer[1024] = {};
    int LineCount = 0;
    // Where each of Lines stands in the file, one for each, in the same order.
    std::vector<LinePlace> Places;
    // What reading did to the file's lines, in file order; for the script check.
    std::vector<ReadingNote> Notes;

    // The file line of stored line `line`, counted from 1. Lines put in without a place (by a
    // caller filling Lines itself) count as though each were a file line of its own.
    int FileLine(int line) const;
    // Whether stored line `line` is a later piece of a long file line.
    bool Continues(int line) const;

private:
    bool StoreLines(TextModeReader &reader);
    void Scan(std::string_view line);

    // The token boundaries of the line scanned last, kept with a copy of its bytes: the
    // interpreter asks for several tokens of one line in a row, and the scan depends on nothing
    // but the bytes, so a request for a line with the same bytes reuses it. (Lines is open to
    // callers; comparing the bytes keeps the answer right even where a line was changed.)
    // scanned_.at[0] is where the trimmed text starts in scannedLine_, at[1..count-1] the first
    // delimiter of each delimiter run, then (unless the table filled up) the trimmed text's end.
    struct Boundaries {
        size_t at[MaxTokens + 1] = {};
        int count = 0;
    };
    std::string scannedLine_;
    Boundaries scanned_;
    bool hasScan_ = false;
};

} // namespace korvena
