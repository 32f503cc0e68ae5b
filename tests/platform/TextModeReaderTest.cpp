#include "platform/TextModeReader.h"

#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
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
