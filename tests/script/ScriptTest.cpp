/*
 * Checks CScript, which reads a script from a file, from memory or from standard input into Lines
 * and then hands out its words through GetToken and GetNumber. Reading drops CRs and lines whose
 * first byte is ';', stops at 0x1A, cuts a line at a NUL and splits long lines into pieces of 1023
 * bytes. Places ties each stored line back to its file line, and Notes record what reading
 * changed. A load appends to the lines already stored, and a load that is too large or fails part
 * way adds none.
 */
#include "korvena/script/Script.h"

#include "korvena/platform/TextModeReader.h"

#include "tests/support/FailingInput.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace korvena;

using namespace std::string_literals;

namespace {

// A reader loaded from the given file bytes.
std::unique_ptr<CScript> Loaded(const std::string &bytes) {
    // The load reads the file while `file` is in scope; a nonzero result is reported, but the
    // reader is still returned, so the caller's own checks then fail on its contents.
    TempFile file(bytes);
    auto script = std::make_unique<CScript>();
    EXPECT_EQ(script->Load(file.Path().c_str()), 0);
    return script;
}

std::vector<std::string> Tokens(CScript &script, int line) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 110; ++i) {
        // Copied at once, because every GetToken call rewrites the same TokenBuffer that the
        // returned pointer shows.
        const std::string token = script.GetToken(line, i);
        if (token.empty() && i > 0)
            break;
        tokens.push_back(token);
    }
    return tokens;
}

} // namespace

TEST(ScriptLoad, MissingFileGivesMinusOneAndAnEmptyReader) {
    CScript script;
    EXPECT_EQ(script.Load("/nonexistent/korvena/none.pxg"), -1);
    EXPECT_EQ(script.LineCount, 0);
    EXPECT_STREQ(script.GetToken(0, 0), "");
    EXPECT_EQ(script.GetNumber(0, 0), 0);
}

TEST(ScriptLoad, StoresLinesAsReadAndDropsComments) {
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    } const cases[] = {
        {"empty file", "", {}},
        {"comment dropped", ";Size 10 10\nLine 1 2\n", {"Line 1 2\n"}},
        {"only the first byte makes a comment", " ;Size 10 10\n", {" ;Size 10 10\n"}},
        {"CR LF and LF alike", "Size 1 2\r\nLine\r\n", {"Size 1 2\n", "Line\n"}},
        {"CR inside a keyword vanishes", "Li\rne 1\n", {"Line 1\n"}},
        {"nothing after 0x1A", "Size 10 10\n\x1ALine 1 1 1 1\n", {"Size 10 10\n"}},
        {"blank lines kept", "\n  \t\n", {"\n", "  \t\n"}},
        {"NUL cuts the line", "Size\0 10\nLine\n"s, {"Size", "Line\n"}},
        {"each piece tested for ';'", std::string(1023, 'x') + ";tail\n", {std::string(1023, 'x')}},
    };
    // In the last case the first 1023 bytes form one piece, and the rest, ";tail\n", starts with
    // ';' and is dropped like any comment line.
    for (const auto &c : cases) {
        auto script = Loaded(c.bytes);
        EXPECT_EQ(script->Lines, c.lines) << c.name;
        EXPECT_EQ(script->LineCount, static_cast<int>(c.lines.size())) << c.name;
    }
}

// 1500 'a's come as 1023 plus 477 with the newline. 1023 'b's fill a piece exactly, so their
// newline comes alone as a line of its own. "End" has no newline and keeps none.
TEST(ScriptLoad, LongLinesComeInPiecesOf1023Bytes) {
    auto script = Loaded(std::string(1500, 'a') + "\n" + std::string(1023, 'b') + "\nEnd");
    ASSERT_EQ(script->LineCount, 5);
    EXPECT_EQ(script->Lines[0], std::string(1023, 'a'));
    EXPECT_EQ(script->Lines[1], std::string(477, 'a') + "\n");
    EXPECT_EQ(script->Lines[2], std::string(1023, 'b'));
    EXPECT_EQ(script->Lines[3], "\n"); // the extra empty line after an exact 1023-byte line
    EXPECT_STREQ(script->GetToken(3, 0), "");
    EXPECT_EQ(script->Lines[4], "End");
}

// Loading the same one-line file twice leaves two lines, because Load appends.
TEST(ScriptLoad, AppendsWithoutClearing) {
    TempFile file("Size 1 1\n");
    CScript script;
    ASSERT_EQ(script.Load(file.Path().c_str()), 0);
    ASSERT_EQ(script.Load(file.Path().c_str()), 0);
    EXPECT_EQ(script.LineCount, 2);
}

TEST(ScriptTokens, CutAtDelimiterRunsAndTrimmed) {
    struct Case {
        const char *name;
        std::string line;
        std::vector<std::string> tokens;
    } const cases[] = {
        {"mixed blanks", "  Line\t10   20 ,30\r\n", {"Line", "10", "20", ",30"}},
        {"tabs and spaces", "Rect\t\t0  0 10\t 10\n", {"Rect", "0", "0", "10", "10"}},
        {"empty line", "\n", {""}},
        {"blank line", " \t \n", {""}},
        {"comment after blanks", " ;Size 10 10\n", {";Size", "10", "10"}},
        {"full-width space joins",
         "Text \x82\x60\x81\x40\x82\x61 1 2\n",
         {"Text", "\x82\x60\x81\x40\x82\x61", "1", "2"}},
        // 0x20 as the second byte of a double-byte character, and after a stray lead byte.
        {"second byte never a delimiter", "Text \x81\x20X 5\n", {"Text", "\x81\x20X", "5"}},
        {"second byte 0x09",
         "a\x83\x09"
         "b c\n",
         {"a\x83\x09"
          "b",
          "c"}},
        {"control bytes trimmed from tokens only at their ends",
         "A\x01 \x02"
         "B\x03"
         "C\x04\n",
         {"A", "B\x03"
               "C"}},
        {"no case folding", "size 1\n", {"size", "1"}},
    };
    // Only runs of spaces and tabs split a line, never a comma or the second byte of a double-byte
    // character.
    for (const auto &c : cases) {
        auto script = Loaded(c.line);
        EXPECT_EQ(Tokens(*script, 0), c.tokens) << c.name;
    }
}

TEST(ScriptTokens, AtMost99PerLine) {
    std::string line;
    for (int i = 0; i < 120; ++i)
        line += "w" + std::to_string(i) + " ";
    // 120 words give only indices 0 to 98; every index from 99 up is empty.
    auto script = Loaded(line + "\n");
    EXPECT_STREQ(script->GetToken(0, 0), "w0");
    EXPECT_STREQ(script->GetToken(0, 98), "w98");
    EXPECT_STREQ(script->GetToken(0, 99), "");
    EXPECT_STREQ(script->GetToken(0, 100), "");

    // Exactly 99 words: all of them; exactly 100: the last is never seen.
    std::string words99, words100;
    for (int i = 0; i < 99; ++i)
        words99 += "w" + std::to_string(i) + "  ";
    words100 = words99 + "w99";
    // Drops the trailing blanks, so the 99 words end the line exactly as the 100 do.
    words99.resize(words99.size() - 2);
    auto s99 = Loaded(words99);
    EXPECT_STREQ(s99->GetToken(0, 98), "w98");
    auto s100 = Loaded(words100);
    EXPECT_STREQ(s100->GetToken(0, 98), "w98");
    EXPECT_STREQ(s100->GetToken(0, 99), "");
}

TEST(ScriptTokens, MissingLinesAndTokensAreEmptyAndLeaveTheBuffer) {
    auto script = Loaded("Line 10 20\n");
    const char *first = script->GetToken(0, 0);
    EXPECT_STREQ(first, "Line");
    // The same pointer comes back for each token, so `first` now reads "10".
    EXPECT_EQ(script->GetToken(0, 1), first); // one buffer for every token
    EXPECT_STREQ(first, "10");

    // An absent token gives an empty string that is not TokenBuffer and leaves the buffer as it
    // was; negative lines and indices behave the same.
    const char *missing = script->GetToken(0, 7);
    EXPECT_NE(missing, script->TokenBuffer);
    EXPECT_STREQ(missing, "");
    EXPECT_STREQ(script->TokenBuffer, "10");

    for (auto [line, index] : {std::pair{1, 0}, {5, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_STREQ(script->GetToken(line, index), "");
        EXPECT_EQ(script->GetNumber(line, index), 0);
    }
    EXPECT_STREQ(script->TokenBuffer, "10");

    script->GetNumber(0, 2); // a number request rewrites the buffer too
    EXPECT_STREQ(script->TokenBuffer, "20");
}

// Parsing stops at the first non-digit after one optional sign, and values wrap modulo 2^32:
// 4294967297 is 2^32 + 1 and gives 1, and 2147483648 gives -2147483648.
TEST(ScriptTokens, NumbersReadAsAtolWithWrapAround) {
    struct Case {
        const char *token;
        int value;
    } const cases[] = {
        {"12abc", 12},
        {"-7", -7},
        {"+7", 7},
        {"--7", 0},
        {"3.9", 3},
        {"0x1F", 0},
        {"\x82\x50\x82\x51", 0}, // full-width 12
        {"4294967297", 1},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"-2147483648", -2147483647 - 1},
        {"-", 0},
        {"abc", 0},
        {"007", 7},
    };
    for (const auto &c : cases) {
        auto script = Loaded(std::string("N ") + c.token + "\n");
        EXPECT_EQ(script->GetNumber(0, 1), c.value) << c.token;
    }
}

TEST(ScriptLoad, MemoryReadsLikeAFile) {
    // From either source this gives three lines: "Size 1 2\n", then the x's as 1023 and 477 bytes.
    // The comment is dropped, and the tail after 0x1A is never read.
    const std::string bytes = "Size 1 2\r\n;comment\r\n" + std::string(1500, 'x') + "\x1Atail";
    auto fromFile = Loaded(bytes);
    CScript fromMemory;
    fromMemory.LoadFromMemory(bytes);
    EXPECT_EQ(fromMemory.Lines, fromFile->Lines);
    EXPECT_EQ(fromMemory.LineCount, 3);
}

// Every stored line knows its file line, and what reading did to the file is kept beside the
// lines: comments, blank lines and long lines make the two numberings part.
TEST(ScriptLoad, KeepsWhereEachLineStandsInTheFile) {
    std::string bytes = ";comment\r\n";           // 1
    bytes += "\n";                                // 2
    bytes += "Size 1 1\n";                        // 3
    bytes += ";" + std::string(1100, 'c') + "\n"; // 4: a long comment
    bytes += "Line 1\0 2\n"s;                     // 5: cut by a NUL
    bytes += std::string(1500, 'x') + "\n";       // 6
    bytes += "Rect\x1A trailing text";            // 7
    auto script = Loaded(bytes);
    const std::vector<LinePlace> places = {{2, false}, {3, false}, {4, true}, {5, false},
                                           {6, false}, {6, true},  {7, false}};
    ASSERT_EQ(script->Places.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(script->Places[i].fileLine, places[i].fileLine) << i;
        EXPECT_EQ(script->Places[i].continuation, places[i].continuation) << i;
        EXPECT_EQ(script->FileLine(static_cast<int>(i)), places[i].fileLine) << i;
        EXPECT_EQ(script->Continues(static_cast<int>(i)), places[i].continuation) << i;
    }
    const std::vector<ReadingNote> notes = {
        {ReadingNote::LongLine, 4, 1101, true},
        {ReadingNote::NulCut, 5},
        {ReadingNote::LongLine, 6, 1500, false},
        {ReadingNote::TextAfterEnd, 7},
    };
    EXPECT_EQ(script->Notes, notes);

    // Lines a caller put in itself count one file line each.
    CScript byHand;
    // Lines set by hand have no Places, so FileLine(i) is i + 1 and no line continues.
    byHand.Lines = {"Size 1 1\n", "Line\n"};
    byHand.LineCount = 2;
    EXPECT_EQ(byHand.FileLine(1), 2);
    EXPECT_FALSE(byHand.Continues(1));
}

TEST(ScriptLoad, ReadsStandardInput) {
    TempFile file(";c\nSize 1 2\r\nLine");
    // Standard input is pointed at the file with dup2 and restored afterwards, so later tests read
    // the real one.
    const int saved = dup(STDIN_FILENO);
    const int fd = open(file.Path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    dup2(fd, STDIN_FILENO);
    close(fd);
    CScript script;
    const int result = script.LoadStandardInput();
    dup2(saved, STDIN_FILENO);
    close(saved);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(script.Lines, (std::vector<std::string>{"Size 1 2\n", "Line"}));
    EXPECT_EQ(script.FileLine(0), 2);
    // "-" is still just a file name.
    CScript dash;
    EXPECT_EQ(dash.Load("-"), -1);
}

// A script too large to be one is refused whole, with the reason, from a file or from memory.
TEST(CScript, RefusesWhatIsTooLargeToBeAScript) {
    CScript script;
    errno = 0;
    // /dev/zero never ends, so reading stops at the size limit with EFBIG and stores nothing.
    EXPECT_EQ(script.Load("/dev/zero"), -1);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(script.LineCount, 0);
    EXPECT_TRUE(script.Lines.empty());

    // Newlines alone are enough to pass the limit, and a refused load still leaves the reader able
    // to load.
    const std::string lines(TextModeReader::MaxScriptBytes + 1, '\n');
    EXPECT_EQ(script.LoadFromMemory(lines), -1);
    EXPECT_EQ(script.LineCount, 0);
    EXPECT_EQ(script.LoadFromMemory("Size 1 1\n"), 0);
    EXPECT_EQ(script.LineCount, 1);
}

// A script whose reading fails part way is refused whole: without its last lines it would draw
// something else, and nothing would say so.
TEST(CScript, RefusesAScriptItCouldNotReadToItsEnd) {
    CScript script;
    ASSERT_EQ(script.LoadFromMemory("Size 1 1\n"), 0);
    const FailingInput failing("Size 10 10\nLine 0 0 5 5\n");
    const int saved = dup(STDIN_FILENO);
    dup2(failing.Descriptor(), STDIN_FILENO);
    errno = 0;
    const int result = script.LoadStandardInput();
    // Saved before dup2 and close run, since those calls may change errno.
    const int error = errno;
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, EIO);
    // The line loaded before is kept, and none from the failing input is added.
    EXPECT_EQ(script.Lines, (std::vector<std::string>{"Size 1 1\n"}));
    EXPECT_EQ(script.LineCount, 1);
}
