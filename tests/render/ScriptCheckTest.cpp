#include "korvena/render/ScriptCheck.h"

#include "korvena/draw/Image.h"
#include "korvena/platform/qt/Codepage.h"
#include "korvena/script/Script.h"

#include "tests/support/GuiTest.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace korvena;

using namespace std::string_literals;

namespace {

class ScriptCheckTest : public GuiTest {};

std::vector<int> LinesOf(const std::vector<ScriptFinding> &findings) {
    std::vector<int> lines;
    for (const ScriptFinding &finding : findings)
        lines.push_back(finding.line);
    return lines;
}

std::string Dump(const std::vector<ScriptFinding> &findings) {
    std::string text;
    for (const ScriptFinding &finding : findings)
        text += std::to_string(finding.line) + ": " + finding.message + "\n";
    return text;
}

// A clean script that draws on 400 x 300: lines appended to it are the only suspects.
const std::string CleanStart = "Size 400 300\n";
// Wide enough for a line of a thousand letters.
const std::string WideStart = "Size 30000 300\n";

} // namespace

TEST_F(ScriptCheckTest, CleanScriptsHaveNoFindings) {
    const std::string scripts[] = {
        CleanStart + "; a comment\n\nReso 360\nBGCOLOR -1 0 0\nLINECOLOR 0 0 255\n"
                     "LINEWIDTH 1\nLINESTYLE dashdot\nFONTNAME MS Mincho\nFONTSIZE 12\n"
                     "FONTCOLOR 10 20 30\nLine 1 2 3 4\nrect 1 2 3 4\nROUNDRECT 1 2 3 4 5\n"
                     "Circle 0 0 100 50\nText ABC +10 +20\nTextC Date 0 0 100 40\nDate 5 7\n",
        // The same Size again only resets the pen, brush and font.
        CleanStart + "Line 1 1 5 5\r\nSize 400 300\r\n",
        // Words after the arguments are ignored and harmless; so is a trailing control-Z.
        CleanStart + "Line 1 2 3 4 extra\n\x1A",
        // A line of exactly 1023 bytes leaves only its line feed for a second, empty line.
        WideStart + "Text " + std::string(1014, 'A') + " 1 2\n",
        // The face name ＭＳ 明朝 in two words, through the substitution table.
        CleanStart + "FONTNAME " + EncodeCp932(u"ＭＳ") + " " + EncodeCp932(u"明朝") + "\n",
        // A font's name in another language is still its name.
        CleanStart + "FONTNAME " + EncodeCp932(u"IPAゴシック") + "\n",
    };
    for (const std::string &script : scripts)
        EXPECT_EQ(Dump(CheckGraphicScript(script)), "") << script.substr(0, 200);
}

// Each kind of finding on a line of its own; comments, a blank line and a long line in between
// make the stored-line index differ from the file line.
TEST_F(ScriptCheckTest, EachFindingNamesItsFileLine) {
    struct Case {
        std::string line;
        std::string expected; // a part of the message
    };
    const std::vector<Case> cases = {
        {"Linee 1 2 3 4", "\"Linee\" is not a command"},
        {"Rect 1 2 3", "\"Rect\" is missing y2; it reads as 0"},
        {"Line 1 2", "\"Line\" is missing x2 and y2; they read as 0"},
        {"Text", "\"Text\" is missing text, x and y; the text is empty"},
        {"Line 1 2 3 4O", "\"Line\" y2 \"4O\" is not a number; it reads as 4"},
        {"LINEWIDTH 4294967297", "does not fit in 32 bits; it reads as 1"},
        {"Text A B 10", "\"Text\" x \"B\" is not a number; it reads as 0"},
        {"LINESTYLE DASHED", "\"DASHED\" is not a line style"},
        {"LINESTYLE", "\"LINESTYLE\" is missing style; the pen keeps its style"},
        {"  ;Size 10 10", "\";\" after leading blanks does not make a comment"},
        {"FONTNAME NoSuchFaceAnywhere", "no installed font matches the face name "
                                        "\"NoSuchFaceAnywhere\""},
        {"FONTNAME " + std::string(40, 'Q'), "kept to its first 31 bytes"},
        {"Size 500 500", "Size 500 x 500 comes after the picture was made at 400 x 300 (line 1)"},
        {"DATEFORMAT \"yyyy\"", "\"\"yyyy\"\" holds no date code"},
        {"FONTWEIGHT -3", "FONTWEIGHT -3 is negative; the strokes keep the weight they had (0)"},
        {"FONTWEIGHT 5000", "FONTWEIGHT 5000 is more than the 1000 pixels strokes can be "
                            "thickened by; 1000 is used"},
    };
    std::string script = CleanStart;
    int fileLine = 1;
    std::vector<int> expectedLines;
    for (const Case &c : cases) {
        // Between findings: a comment, a blank line, a long comment whose tail is stored.
        script += "; comment\n\n;" + std::string(1100, 'c') + "\n";
        fileLine += 3;
        script += c.line + "\r\n";
        expectedLines.push_back(++fileLine);
    }
    const std::vector<ScriptFinding> findings = CheckGraphicScript(script);

    // Besides the cases: the long comments, which read their tails as lines of their own.
    std::vector<ScriptFinding> others;
    std::vector<ScriptFinding> found;
    for (const ScriptFinding &finding : findings) {
        if (finding.message.find("only the first 1023 bytes are the comment") != std::string::npos)
            others.push_back(finding);
        else
            found.push_back(finding);
    }
    EXPECT_EQ(others.size(), cases.size()) << Dump(findings);
    ASSERT_EQ(found.size(), cases.size()) << Dump(findings);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(found[i].line, expectedLines[i]) << found[i].message;
        EXPECT_NE(found[i].message.find(cases[i].expected), std::string::npos)
            << cases[i].line << "\n  gave: " << found[i].message;
    }
}

// Where drawings land on the 400 x 300 picture: boxes and text ink past its edges, and centred
// text whose ink doesn't fit its box. Text is measured by its ink, not its cell, so a character
// whose cell is taller than its box but whose ink fits is clean.
TEST_F(ScriptCheckTest, DrawingsThatLeaveThePictureOrTheirBox) {
    struct Case {
        std::string lines;
        std::vector<std::string> expected; // a part of each finding, in order
    };
    const std::string big = "FONTSIZE 40\n"; // IPAGothic, a 53-pixel em
    const std::vector<Case> cases = {
        {"Rect 0 0 400 300\nCircle 10 10 390 290\nLine 0 0 400 300\nLine 399 0 399 300\n", {}},
        {"Rect -1 0 10 10", {"\"Rect\" reaches outside the 400 x 300 picture"}},
        {"ROUNDRECT 390 290 410 310 5", {"\"ROUNDRECT\" reaches outside"}},
        {"LINEWIDTH 1\nCircle 400 0 500 100",
         {"\"Circle\" lies wholly outside the 400 x 300 picture"}},
        {"LINEWIDTH 1\nLine 400 0 400 300", {"\"Line\" lies wholly outside"}},
        // Size's pen is 3 wide: its outline reaches a pixel into the picture.
        {"Circle 400 0 500 100", {"\"Circle\" reaches outside"}},
        // A wide pen reaches into the picture from a box beside it.
        {"LINEWIDTH 41\nCircle 410 0 500 100", {"\"Circle\" reaches outside"}},
        {"LINEWIDTH 1000\nLine -400 5 -399 5", {"\"Line\" reaches outside"}},
        {"LINEWIDTH 1000\nLine -2000 5 -1999 5", {"\"Line\" lies wholly outside"}},
        {"Line -2147483648 5 2147483647 5", {"\"Line\" reaches outside"}},
        {"Text ABC 0 0\nText ABC 350 250", {}},
        {"Text ABC 390 10", {"\"Text\" reaches outside"}},
        {"Text ABC -100 10", {"\"Text\" lies wholly outside"}},
        {big + EncodeCp932(u"TextC 社 100 100 150 148"), {}},
        // Thickened text is measured by its thickened ink.
        {big + "FONTWEIGHT 12\n" + EncodeCp932(u"TextC 社 100 100 150 148"),
         {"wider than its box (50)", "taller than its box (48)"}},
        {"FONTWEIGHT 6\nText ABC 0 0", {"\"Text\" reaches outside"}},
        // A column is measured by its cells, widened by the thickening.
        {"TextV AB 0 0", {}},
        {"FONTWEIGHT 2\nTextV AB 0 0", {"\"TextV\" reaches outside"}},
        {big + "TextC ABCDEF 100 100 150 160", {"pixels wide, wider than its box (50)"}},
        {big + EncodeCp932(u"TextC 社 100 100 200 120"), {"pixels high, taller than its box (20)"}},
        {big + "TextC ABCDEF 0 0 10 300", {"wider than its box (10)", "\"TextC\" reaches outside"}},
        {big + "TextVC AB 100 100 120 300",
         {"\"TextVC\" text is 54 pixels wide, wider than its box (20)"}},
        {"DATEFORMAT yyyy\nDateC 0 0 400 300\nDate 0 0", {}},
        {"DATEFORMAT yyyy\nDateC 100 0 120 300", {"wider than its box (20)"}},
        {"Date 395 0", {"\"Date\" reaches outside"}},
        {"TextV AB 390 0", {"\"TextV\" reaches outside"}},
        // A full-width space has no ink: nothing drawn, nothing to say.
        {"Text \x81\x40 500 500\nTextC \x81\x40 0 0 1 1", {}},
    };
    for (const Case &c : cases) {
        const auto findings = CheckGraphicScript(CleanStart + c.lines + "\n");
        const std::string dump = Dump(findings);
        ASSERT_EQ(findings.size(), c.expected.size()) << c.lines << "\n" << dump;
        for (size_t i = 0; i < findings.size(); ++i)
            EXPECT_NE(findings[i].message.find(c.expected[i]), std::string::npos) << c.lines << "\n"
                                                                                  << dump;
    }
}

TEST_F(ScriptCheckTest, PictureMadeBeforeTheFirstSize) {
    const auto findings =
        CheckGraphicScript("Reso 360\nLINESTYLE nothing\nLINECOLOR 0 0 0\nSize 400 300\n");
    // LINESTYLE with an unknown word leaves the canvas alone: the picture comes with LINECOLOR.
    ASSERT_EQ(LinesOf(findings), (std::vector<int>{2, 3, 4})) << Dump(findings);
    EXPECT_NE(findings[1].message.find("\"LINECOLOR\" before the first Size makes the picture at "
                                       "once, at 105 x 105; the Size on line 4 can't resize it"),
              std::string::npos)
        << findings[1].message;
    EXPECT_NE(findings[2].message.find("after the picture was made at 105 x 105 (line 3)"),
              std::string::npos)
        << findings[2].message;

    // Without a later Size, drawing on the first 105 x 105 is what the script asks for.
    EXPECT_EQ(Dump(CheckGraphicScript("Line 1 1 50 50\n")), "");
}

TEST_F(ScriptCheckTest, PicturesThatCanNotBeDrawn) {
    const auto empty = CheckGraphicScript("Size 0 300\nLine 1 1 5 5\n");
    ASSERT_EQ(LinesOf(empty), std::vector<int>{1}) << Dump(empty);
    EXPECT_NE(empty[0].message.find("without pixels"), std::string::npos);

    const auto huge = CheckGraphicScript("Size 2147483647 2147483647\n");
    ASSERT_EQ(LinesOf(huge), std::vector<int>{1}) << Dump(huge);
    EXPECT_NE(huge[0].message.find("more than the 1 GiB allowed"), std::string::npos);

    // Only Reso and an unknown LINESTYLE: nothing asks for the canvas.
    const auto none = CheckGraphicScript("; only a comment\nReso 360\n");
    ASSERT_EQ(LinesOf(none), std::vector<int>{1}) << Dump(none);
    EXPECT_NE(none[0].message.find("makes no picture"), std::string::npos);
}

// The file's own lines as the reader sees them: CRs dropped, NUL cuts, 0x1A ends, and long
// lines split into pieces.
TEST_F(ScriptCheckTest, FileLinesFollowTheReadingRules) {
    struct Case {
        std::string name;
        std::string script;
        std::vector<int> lines;
    };
    const std::vector<Case> cases = {
        {"CR alone is no line end", CleanStart + "Line\r 1 2\r\r\rLinee\n", {2, 2}},
        {"NUL cuts a line", CleanStart + "Line 1 2 3 4\0Linee\nLinee\n"s, {2, 3}},
        {"NUL in a comment", CleanStart + ";x\0y\nLinee\n"s, {2, 3}},
        {"control-Z ends the file", CleanStart + "Linee\n\x1ALinee\n", {2, 3}},
        {"long line's tail runs",
         WideStart + "Text " + std::string(1500, 'A') + " 1 2\nLinee\n",
         {2, 2, 3}},
        {"1023-byte piece boundary", CleanStart + ";" + std::string(1022, 'c') + "Linee 1\n", {2}},
        // The last line fills its second piece exactly: still a long line.
        {"long last line without LF", WideStart + "Text " + std::string(2041, 'A'), {2, 2}},
        {"only blanks after control-Z", CleanStart + "Line 1 2 3 4\n\x1A \r\n\t", {}},
    };
    for (const Case &c : cases) {
        const auto findings = CheckGraphicScript(c.script);
        EXPECT_EQ(LinesOf(findings), c.lines) << c.name << "\n" << Dump(findings);
    }
    // The checker's pieces are the reader's lines.
    CScript script;
    script.LoadFromMemory(cases[4].script);
    EXPECT_EQ(script.LineCount, 4);

    const auto findings = CheckGraphicScript(cases[4].script);
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings[0].message.find("the line is 1509 bytes long"), std::string::npos)
        << findings[0].message;
}

// The check reads a file through the same reader as the renderer, by its file lines.
TEST_F(ScriptCheckTest, AScriptLoadedFromAFileChecksAsItsBytes) {
    const std::string bytes = "; seal\r\n\nSize 400 300\r\nLinee\r\n" + std::string(1100, 'x') +
                              "\nText\0 1 2\n\x1ALine"s;
    TempFile file(bytes);
    CScript script;
    ASSERT_EQ(script.Load(file.Path().c_str()), 0);
    const auto findings = CheckGraphicScript(script);
    EXPECT_EQ(LinesOf(findings), (std::vector<int>{4, 5, 5, 6, 6, 7})) << Dump(findings);
    EXPECT_EQ(findings, CheckGraphicScript(bytes));
}

// Whether a picture is too large is the image's own rule: a lowered limit shows in the finding,
// whichever command makes the picture.
TEST_F(ScriptCheckTest, PictureLimitIsTheImagesOwn) {
    EXPECT_EQ(Dump(CheckGraphicScript("Size 2000 2000\n")), "");
    struct Case {
        int64_t limit;
        std::string script;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {int64_t{4} << 20, "Size 2000 2000\n",
         "Size 2000 x 2000 needs a picture of 16000000 bytes, more than the 4 MiB allowed"},
        {40000, "Line 1 1 5 5\n",
         "\"Line\" makes the picture at 105 x 105, which needs 44100 bytes, more than the 40000 "
         "bytes allowed"},
    };
    for (const Case &c : cases) {
        TImage::SetPictureByteLimit(c.limit);
        const auto findings = CheckGraphicScript(c.script);
        TImage::SetPictureByteLimit(TImage::MaxPictureBytes);
        ASSERT_EQ(LinesOf(findings), std::vector<int>{1}) << Dump(findings);
        EXPECT_NE(findings[0].message.find(c.expected), std::string::npos) << findings[0].message;
    }
}

// A script saved as UTF-8 gets one finding, on the first line that shows it; CP932 and
// plain ASCII get none.
TEST_F(ScriptCheckTest, ScriptsWrittenInUtf8AreToldOnce) {
    struct Case {
        std::string script;
        std::optional<int> line;
    };
    const Case cases[] = {
        {CleanStart + "; \xE5\x8D\xB0\nText AB 1 2\nText \xE5\x8D\xB0 1 2\nText \xE9\x91\x91 1 2\n",
         4},
        {CleanStart + "Text " + EncodeCp932(u"印鑑") + " 1 2\n", std::nullopt},
        {CleanStart + "Text ABC 1 2\n", std::nullopt},
        // Two-byte sequences that are also half-width katakana in CP932 read as either.
        {CleanStart + "Text \xC2\xB1 1 2\n", std::nullopt},
        // Well-formed UTF-8 next to bytes that are not: not a UTF-8 file.
        {CleanStart + "Text \xE5\x8D\xB0 1 2\nText \x82\xA0 1 2\n", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::vector<ScriptFinding> findings = CheckGraphicScript(c.script);
        std::vector<int> lines;
        for (const ScriptFinding &finding : findings) {
            if (finding.message.find("UTF-8") != std::string::npos) {
                lines.push_back(finding.line);
                EXPECT_NE(finding.message.find("iconv -f UTF-8 -t CP932"), std::string::npos);
            }
        }
        EXPECT_EQ(lines, c.line ? std::vector{*c.line} : std::vector<int>{}) << Dump(findings);
    }
}

TEST_F(ScriptCheckTest, BytesThatAreNoCp932ShowAsHex) {
    const std::vector<ScriptFinding> findings = CheckGraphicScript(CleanStart + "AB\xFF\x80 1\n");
    ASSERT_EQ(findings.size(), 1u) << Dump(findings);
    EXPECT_EQ(findings[0].message, "\"AB\\xFF\\x80\" is not a command; the line is ignored");
    EXPECT_EQ(QuotedScriptText("\x82"), "\"\\x82\"");
}

// A render hears the same findings as the check, from its own run.
TEST_F(ScriptCheckTest, CollectorOnARunFindsWhatTheCheckFinds) {
    const std::string bytes =
        CleanStart + "Cirlce 1 1 5 5\n" + std::string(1030, 'A') + "\nLINECOLOR x 0 0\n";
    CScript script;
    ASSERT_EQ(script.LoadFromMemory(bytes), 0);
    TImage image;
    FindingCollector collector;
    RunGraphicScript(image, script, &collector);
    const std::vector<ScriptFinding> found = collector.Finish(script);
    EXPECT_EQ(found, CheckGraphicScript(bytes)) << Dump(found);
    EXPECT_EQ(LinesOf(found), (std::vector{2, 3, 3, 4})) << Dump(found);
}
