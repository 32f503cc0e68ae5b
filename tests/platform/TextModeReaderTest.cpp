#include "korvena/platform/TextModeReader.h"

#include "tests/support/FailingInput.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace korvena;

using namespace std::string_literals;

namespace {

std::vector<std::string> ReadAll(const std::string &bytes) {
    TempFile file(bytes);
    TextModeReader reader;
    EXPECT_TRUE(reader.Open(file.Path().c_str()));
    std::vector<std::string> pieces;
    std::string piece;
    while (reader.ReadPiece(piece))
        pieces.push_back(piece);
    return pieces;
}

// A piece's place as one comparable value: file line, continuation, NUL cut, ends its line, the
// line's length so far.
using Place = std::tuple<int, bool, bool, bool, size_t>;

std::vector<Place> PlacesOf(std::string_view bytes) {
    TextModeReader reader;
    reader.OpenMemory(bytes);
    std::vector<Place> places;
    std::string piece;
    PiecePlace place;
    while (reader.ReadPiece(piece, place))
        places.emplace_back(place.fileLine, place.continuation, place.nulCut, place.endsLine,
                            place.lineLength);
    return places;
}

// Puts a file on standard input for the life of the object.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const std::string &path) : saved_(dup(STDIN_FILENO)) {
        const int fd = open(path.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0) << path;
        dup2(fd, STDIN_FILENO);
        close(fd);
    }
    explicit StandardInputFrom(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StandardInputFrom() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    StandardInputFrom(const StandardInputFrom &) = delete;
    StandardInputFrom &operator=(const StandardInputFrom &) = delete;

private:
    int saved_;
};

} // namespace

TEST(TextModeReader, CutsPiecesAsTextModeStdioDoes) {
    const std::string a1023(1023, 'a');
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::string> pieces;
    } const cases[] = {
        {"empty file", "", {}},
        {"LF ends", "ab\ncd\n", {"ab\n", "cd\n"}},
        {"last line without LF", "ab\ncd", {"ab\n", "cd"}},
        {"CR LF reads as LF", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
        {"CR dropped anywhere", "Li\rne\r\r\n", {"Line\n"}},
        {"lone CR is not a line end", "a\rb\n", {"ab\n"}},
        {"0x1A ends the file", "Size\n\x1ALine\n", {"Size\n"}},
        {"0x1A mid-line", "ab\x1A\ncd", {"ab"}},
        {"NUL cuts the rest of the piece", "ab\0cd\nef\n"s, {"ab", "ef\n"}},
        {"NUL first", "\0x\n"s, {""}},
        {"blank lines kept", "\n\n", {"\n", "\n"}},
        {"1023 bytes then LF: an extra piece", a1023 + "\n", {a1023, "\n"}},
        {"1022 bytes then LF: one piece", a1023.substr(1) + "\n", {a1023.substr(1) + "\n"}},
        {"2000-byte line",
         std::string(2000, 'b') + "\n",
         {std::string(1023, 'b'), std::string(977, 'b') + "\n"}},
        // CRs are dropped before counting, so they never shorten a piece.
        {"CRs don't count", std::string(1500, '\r') + "xy\n", {"xy\n"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.pieces) << c.name;
}

TEST(TextModeReader, ReadsPastItsBufferSize) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "Line " + std::to_string(i) + "\r\n";
    const auto pieces = ReadAll(bytes);
    ASSERT_EQ(pieces.size(), 20000u);
    EXPECT_EQ(pieces.back(), "Line 19999\n");
}

TEST(TextModeReader, RefusesMissingFilesAndFolders) {
    TextModeReader reader;
    EXPECT_FALSE(reader.Open("/nonexistent/korvena/none.pxg"));
    EXPECT_FALSE(reader.Open(""));
    EXPECT_FALSE(reader.Open(nullptr));
    TempFile file("x");
    EXPECT_FALSE(reader.Open(file.Dir().c_str()));
    std::string piece;
    EXPECT_FALSE(reader.ReadPiece(piece));
}

// A named pipe opens at once: without a writer it reads as an empty file instead of holding the
// open until one comes, and a writer's bytes are read to the end as from a file. The alarm turns a
// hang into a failure.
TEST(TextModeReader, OpensAPipeWithoutWaitingForAWriter) {
    TempFile folder("x");
    const std::string fifo = (folder.Dir() / "fifo.pxg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);
    TextModeReader reader;
    ASSERT_TRUE(reader.Open(fifo.c_str()));
    std::string piece;
    EXPECT_FALSE(reader.ReadPiece(piece));

    ASSERT_TRUE(reader.Open(fifo.c_str()));
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "Size 1 2\r\nLine", 14), 14);
    close(writer);
    ASSERT_TRUE(reader.ReadPiece(piece));
    EXPECT_EQ(piece, "Size 1 2\n");
    ASSERT_TRUE(reader.ReadPiece(piece));
    EXPECT_EQ(piece, "Line");
    EXPECT_FALSE(reader.ReadPiece(piece));
    alarm(0);
}

// Each piece knows its file line, and the piece that ends a line knows the line's length.
TEST(TextModeReader, SaysWhereEachPieceStands) {
    const std::string a1023(1023, 'a');
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<Place> places;
    } const cases[] = {
        {"lines counted from 1",
         "ab\r\n\ncd",
         {{1, false, false, true, 2}, {2, false, false, true, 0}, {3, false, false, true, 2}}},
        {"a lone CR is no line",
         "a\rb\nc\n",
         {{1, false, false, true, 2}, {2, false, false, true, 1}}},
        {"long line in pieces",
         std::string(2000, 'b') + "\nx\n",
         {{1, false, false, false, 1023},
          {1, true, false, true, 2000},
          {2, false, false, true, 1}}},
        {"exactly 1023 then LF",
         a1023 + "\n",
         {{1, false, false, false, 1023}, {1, true, false, true, 1023}}},
        // A full piece at the end of the file ends its line: it looks ahead to know.
        {"full piece at the end",
         a1023 + a1023,
         {{1, false, false, false, 1023}, {1, true, false, true, 2046}}},
        {"full piece before 0x1A", a1023 + "\x1A" + a1023, {{1, false, false, true, 1023}}},
        {"NUL cuts, bytes after it still count",
         "ab\0cd\nef\n"s,
         {{1, false, true, true, 5}, {2, false, false, true, 2}}},
        {"0x1A mid-line ends the line", "ab\x1A\ncd", {{1, false, false, true, 2}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlacesOf(c.bytes), c.places) << c.name;
}

// Text after a 0x1A is told of, by the file line the 0x1A stands on, when more than blanks
// follow it.
TEST(TextModeReader, TellsOfTextAfterAControlZ) {
    struct Case {
        const char *name;
        std::string bytes;
        int line;
    } const cases[] = {
        {"no 0x1A", "Size 1 1\n", 0},
        {"0x1A last", "Size 1 1\n\x1A", 0},
        {"blanks and more 0x1As after it", "Size 1 1\n\x1A \r\n\t\x1A\0", 0},
        {"a word after it", "Size 1 1\n\nLine\x1ALine\n", 3},
        {"on a line of its own", "Size 1 1\n\x1A\nLine\n", 2},
    };
    for (const auto &c : cases) {
        TextModeReader reader;
        reader.OpenMemory(c.bytes);
        std::string piece;
        while (reader.ReadPiece(piece)) {
        }
        EXPECT_EQ(reader.TextAfterEnd(), c.line) << c.name;

        TempFile file(c.bytes);
        ASSERT_TRUE(reader.Open(file.Path().c_str()));
        while (reader.ReadPiece(piece)) {
        }
        EXPECT_EQ(reader.TextAfterEnd(), c.line) << c.name << " (file)";
    }
}

// A writer that never closes its end: the reader stops at the 0x1A and judges the rest by what it
// has already read, instead of waiting for an end that never comes. The alarm turns a hang into a
// failure.
TEST(TextModeReader, NeverReadsOnPastAControlZ) {
    TempFile folder("x");
    const std::string fifo = (folder.Dir() / "endless.pxg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);
    TextModeReader reader;
    ASSERT_TRUE(reader.Open(fifo.c_str()));
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // Exactly what the pipe holds and the reader's buffer takes in one go.
    const std::string bytes = "Size 1 1\n\x1A" + std::string(65536 - 10, 'y');
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::string piece;
    ASSERT_TRUE(reader.ReadPiece(piece));
    EXPECT_EQ(piece, "Size 1 1\n");
    EXPECT_FALSE(reader.ReadPiece(piece));
    EXPECT_EQ(reader.TextAfterEnd(), 2);
    alarm(0);
    close(writer);
}

TEST(TextModeReader, ReadsStandardInputAndLeavesItOpen) {
    TempFile file("Size 1 2\r\nLine");
    {
        const StandardInputFrom input(file.Path());
        TextModeReader reader;
        ASSERT_TRUE(reader.OpenStandardInput());
        std::string piece;
        ASSERT_TRUE(reader.ReadPiece(piece));
        EXPECT_EQ(piece, "Size 1 2\n");
        reader.Close();
        EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
    }
    const StandardInputFrom folder(file.Dir().string());
    TextModeReader reader;
    EXPECT_FALSE(reader.OpenStandardInput());
    EXPECT_EQ(errno, EISDIR);
}

// Reading stops at the most a script may have: an input of exactly that many bytes is read
// whole, one byte more is too large, and an endless device ends there instead of never.
TEST(TextModeReader, StopsAtTheMostAScriptMayHave) {
    const auto readAll = [](TextModeReader &reader) {
        size_t bytes = 0;
        std::string piece;
        while (reader.ReadPiece(piece))
            bytes += piece.size();
        return bytes;
    };
    std::string bytes(TextModeReader::MaxScriptBytes, '\n');
    TextModeReader reader;
    reader.OpenMemory(bytes);
    EXPECT_EQ(readAll(reader), TextModeReader::MaxScriptBytes);
    EXPECT_FALSE(reader.TooLarge());

    bytes += '\n';
    reader.OpenMemory(bytes);
    readAll(reader);
    EXPECT_TRUE(reader.TooLarge());
    reader.Close();
    EXPECT_FALSE(reader.TooLarge());

    ASSERT_TRUE(reader.Open("/dev/zero"));
    readAll(reader);
    EXPECT_TRUE(reader.TooLarge());
}

// CRs are dropped as they are read, so they don't count towards the limit: a text saved with CR
// LF line ends is as large as with LF. CRs have the same limit of their own. Fits() says what
// reading will do.
TEST(TextModeReader, CountsTheLimitWithoutCrs) {
    constexpr size_t Max = TextModeReader::MaxScriptBytes;
    const auto repeated = [](std::string_view unit, size_t times) {
        std::string bytes;
        bytes.reserve(unit.size() * times);
        for (size_t i = 0; i < times; ++i)
            bytes += unit;
        return bytes;
    };
    struct Case {
        const char *name;
        std::string bytes;
        bool tooLarge;
    };
    const Case cases[] = {
        {"the most with CR LF line ends", repeated("A\r\n", Max / 2), false},
        {"a byte more with CR LF line ends", repeated("A\r\n", Max / 2) + "A", true},
        {"as many CRs as text", std::string(Max, '\r') + std::string(Max, 'A'), false},
        {"a CR more than that", std::string(Max + 1, '\r'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextModeReader reader;
        reader.OpenMemory(c.bytes);
        std::string piece;
        while (reader.ReadPiece(piece)) {
        }
        EXPECT_EQ(reader.TooLarge(), c.tooLarge);
        EXPECT_EQ(TextModeReader::Fits(c.bytes), !c.tooLarge);
    }
}

// A read that fails part way is not the end of the file: what was read is no whole script.
TEST(TextModeReader, TellsAReadErrorFromTheEnd) {
    const FailingInput failing("Size 10 10\nLine 0 0 5 5\n");
    const StandardInputFrom input(failing.Descriptor());
    TextModeReader reader;
    ASSERT_TRUE(reader.OpenStandardInput());
    std::vector<std::string> pieces;
    std::string piece;
    while (reader.ReadPiece(piece))
        pieces.push_back(piece);
    EXPECT_EQ(pieces, (std::vector<std::string>{"Size 10 10\n", "Line 0 0 5 5\n"}));
    EXPECT_EQ(reader.ReadError(), EIO);

    TempFile file("Size 10 10\n");
    ASSERT_TRUE(reader.Open(file.Path().c_str()));
    while (reader.ReadPiece(piece)) {
    }
    EXPECT_EQ(reader.ReadError(), 0);
}
