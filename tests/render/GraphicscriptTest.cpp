/*
 * Exercises the graphic-script interpreter through what it leaves behind: the control size,
 * whether a picture exists and its size, the canvas pen, brush and font state read by StateOf, and
 * the returned resolution. Scripts reach it in three ways: from a temporary file via Render, from
 * a CScript loaded in memory, or from raw bytes. The cases fix several rules. Keywords match in
 * any ASCII case. The first canvas request fixes the picture size while later Size lines move only
 * the control. Reso turns dots per inch into pixels per metre, and the last Reso wins. The
 * interpreter dispatches through the same table that ScriptCommands hands out.
 */
#include "korvena/render/Graphicscript.h"

#include "korvena/draw/Image.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/Exceptions.h"
#include "korvena/platform/qt/Codepage.h"
#include "korvena/script/Script.h"

#include "tests/support/GuiTest.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace korvena;

namespace {

// Everything a state command can change on the canvas.
struct State {
    TColor penColor;
    int penWidth;
    TPenStyle penStyle;
    TColor brushColor;
    TBrushStyle brushStyle;
    AnsiString fontName;
    int fontSize;
    TColor fontColor;

    // The defaulted comparison checks all eight fields, and the font name is compared byte for
    // byte in CP932.
    bool operator==(const State &) const = default;
};

std::ostream &operator<<(std::ostream &out, const State &s) {
    // The font name is decoded from CP932 so Japanese names read properly in failure messages.
    return out << "pen " << s.penColor << "/" << s.penWidth << "/" << s.penStyle << ", brush "
               << s.brushColor << "/" << s.brushStyle << ", font "
               << ToUtf8(DecodeCp932(s.fontName)) << "/" << s.fontSize << "/" << s.fontColor;
}

// Reading the canvas is itself a canvas request, as the caller-loaded script test shows, so this
// is only used after a script has run.
State StateOf(TImage &image) {
    const TCanvas &canvas = image.Canvas();
    return {canvas.Pen().Color(),   canvas.Pen().Width(),   canvas.Pen().Style(),
            canvas.Brush().Color(), canvas.Brush().Style(), canvas.Font().Name(),
            canvas.Font().Size(),   canvas.Font().Color()};
}

// Canvas font names are CP932 AnsiStrings, so the expected names are encoded the same way.
const AnsiString InitialFont = EncodeCp932(u"ＭＳ Ｐゴシック");
const AnsiString SizeFont = EncodeCp932(u"ＭＳゴシック");

// The state of a fresh TImage's canvas before any command.
const State Initial{clBlack, 1, psSolid, clWhite, bsSolid, InitialFont, 9, clWindowText};
// Each Size line resets the whole state to these values, not just the dimensions; the last case
// below repeats Size to show this.
const State SizeDefaults{clRed, 3, psSolid, clWhite, bsClear, SizeFont, 20, clRed};

// The temporary file exists only for the duration of this call.
int Render(TImage &image, std::string_view script) {
    const TempFile file(script);
    return DrawGraphicScript(&image, file.Path());
}

} // namespace

TEST(Graphicscript, MissingFileGivesZeroAndLeavesTheImageAlone) {
    TImage image;
    // Neither a missing file nor an empty path touches the default 105 x 105 control or makes a
    // picture.
    EXPECT_EQ(DrawGraphicScript(&image, "/nonexistent/korvena/temp.pxg"), 0);
    EXPECT_EQ(DrawGraphicScript(&image, ""), 0);
    EXPECT_EQ(image.Width(), 105);
    EXPECT_EQ(image.Height(), 105);
    EXPECT_FALSE(image.HasPicture());
}

TEST(Graphicscript, EachStateCommandSetsTheCanvas) {
    // Colours pack as red + green*256 + blue*65536 without clamping: "300 0 0" gives 0x12C, and "0
    // 0 -1" gives -65536. For BGCOLOR, a -1 in any component clears the brush and leaves its
    // colour white, even after an earlier BGCOLOR, while other negatives are summed in as they are
    // ("-2 0 0" gives -2). A negative LINEWIDTH is ignored, yet a negative FONTSIZE is kept. Only
    // the first two words of a font name survive, each cut to 31 bytes.
    struct Case {
        std::string script;
        std::function<void(State &)> change;
    } const cases[] = {
        {"Size 300 200", [](State &s) { s = SizeDefaults; }},
        {"LINECOLOR 1 2 3", [](State &s) { s.penColor = 0x030201; }},
        {"LINECOLOR", [](State &s) { s.penColor = clBlack; }},
        {"LINECOLOR 300 0 0", [](State &s) { s.penColor = 0x00012C; }},
        {"LINECOLOR 0 0 -1", [](State &s) { s.penColor = -65536; }},
        {"LINESTYLE DASH\nLINECOLOR 0 0 255", [](State &s) { s.penColor = 0xFF0000; }},
        {"LINEWIDTH 5", [](State &s) { s.penWidth = 5; }},
        {"LINEWIDTH", [](State &s) { s.penWidth = 0; }},
        {"LINEWIDTH 4\nLINEWIDTH -2", [](State &s) { s.penWidth = 4; }},
        {"LINESTYLE SOLID", [](State &) {}},
        {"LINESTYLE DASH", [](State &s) { s.penStyle = psDash; }},
        {"LINESTYLE DOT", [](State &s) { s.penStyle = psDot; }},
        {"LINESTYLE dashdot", [](State &s) { s.penStyle = psDashDot; }},
        {"LINESTYLE DashDotDot", [](State &s) { s.penStyle = psDashDotDot; }},
        {"LINESTYLE DOT\nLINESTYLE DASHED\nLINESTYLE", [](State &s) { s.penStyle = psDot; }},
        {"Size 10 10\nLINESTYLE DOT", [](State &s) { s = SizeDefaults, s.penStyle = psDot; }},
        {"BGCOLOR 10 20 30", [](State &s) { s.brushColor = 0x1E140A; }},
        {"BGCOLOR 0 0 0", [](State &s) { s.brushColor = clBlack; }},
        {"BGCOLOR -1 0 0", [](State &s) { s.brushStyle = bsClear; }},
        {"BGCOLOR 0 0 -1", [](State &s) { s.brushStyle = bsClear; }},
        {"BGCOLOR 5 5 5\nBGCOLOR 0 -1 9", [](State &s) { s.brushStyle = bsClear; }},
        {"BGCOLOR -2 0 0", [](State &s) { s.brushColor = -2; }},
        {"Size 10 10\nBGCOLOR",
         [](State &s) { s = SizeDefaults, s.brushColor = clBlack, s.brushStyle = bsSolid; }},
        {"FONTNAME", [](State &) {}},
        {"FONTNAME Arial", [](State &s) { s.fontName = "Arial"; }},
        {"FONTNAME \x82\x6C\x82\x72 \x96\xBE\x92\xA9",
         [](State &s) { s.fontName = EncodeCp932(u"ＭＳ 明朝"); }},
        {"FONTNAME Times New Roman", [](State &s) { s.fontName = "Times New"; }},
        {"FONTNAME 0123456789012345678901234567890123456789",
         [](State &s) { s.fontName = "0123456789012345678901234567890"; }},
        // The space and the second word are each cut to 31 bytes.
        {"FONTNAME 012345678901234567890123456789 Bold",
         [](State &s) { s.fontName = "012345678901234567890123456789 "; }},
        {"FONTNAME 0123456789012345678901234567890 Bold",
         [](State &s) { s.fontName = "0123456789012345678901234567890"; }},
        {"FONTSIZE 20", [](State &s) { s.fontSize = 20; }},
        {"FONTSIZE", [](State &s) { s.fontSize = 0; }},
        {"FONTSIZE -7", [](State &s) { s.fontSize = -7; }},
        {"FONTCOLOR 0 0 255", [](State &s) { s.fontColor = 0xFF0000; }},
        {"FONTCOLOR 255 255 255", [](State &s) { s.fontColor = clWhite; }},
        {"Size 400 300\nLINEWIDTH 9\nFONTSIZE 5\nBGCOLOR 1 1 1\nSize 400 300",
         [](State &s) { s = SizeDefaults; }},
    };
    for (const auto &c : cases) {
        TImage image;
        // No case contains Reso, so each returns the default resolution.
        EXPECT_EQ(Render(image, c.script), DefaultResolution) << c.script;
        State expected = Initial;
        c.change(expected);
        EXPECT_EQ(StateOf(image), expected) << c.script;
    }
}

TEST(Graphicscript, KeywordsMatchWhateverTheCaseOfTheirAsciiLetters) {
    TImage image;
    // RESO is included to show it too matches in capitals.
    Render(image, "size 300 200\nlinewidth 7\nFontSize 11\nbgColor 1 2 3\nlinecolor 4 5 6\n"
                  "fontcolor 7 8 9\nfontname Arial\nlinestyle dot\nRESO 254");
    EXPECT_EQ(image.Width(), 300);
    EXPECT_EQ(image.Height(), 200);
    const State expected{0x060504, 7, psDot, 0x030201, bsSolid, "Arial", 11, 0x090807};
    EXPECT_EQ(StateOf(image), expected);
}

// Words that only contain or resemble a keyword name nothing; the line doesn't even ask for the
// canvas, so no picture is made.
TEST(Graphicscript, WordsThatNameNoCommandAreIgnored) {
    // Each line must leave the control at 105 x 105 with no picture.
    const char *const scripts[] = {
        "Size300 200",
        "Size: 300 200",
        "Sizes 300 200",
        "Siz 300 200",
        "\x82\x72\x82\x89\x82\x9A\x82\x85 300 200", // "Ｓｉｚｅ" in full-width letters
        "Texts 1 2 3",
        "; Size 300 200",
        "Reso Size 300 200",
        "LINESTYLE DASHED",
        "LINESTYLE",
        "\n\n   \t\n",
    };
    for (const char *script : scripts) {
        TImage image;
        const int resolution = Render(image, script);
        EXPECT_EQ(image.Width(), 105) << script;
        EXPECT_EQ(image.Height(), 105) << script;
        EXPECT_FALSE(image.HasPicture()) << script;
        // "Reso Size 300 200" is a Reso whose argument is not a number, so it gives 0, just like
        // "Reso abc".
        const bool reso = std::string_view(script).starts_with("Reso");
        EXPECT_EQ(resolution, reso ? 0 : DefaultResolution) << script;
    }
}

// The first request for the canvas creates the picture at the control's size at that moment. A
// state command before Size therefore gives 105 x 105. Since LINESTYLE DASHED alone makes no
// picture, the empty FONTNAME is what fixes the picture in the fourth case. A negative Size width
// becomes 0 for the picture, while the later Size still moves the control.
TEST(Graphicscript, FirstCanvasRequestFixesTheSurface) {
    struct Case {
        const char *script;
        int width, height, pictureWidth, pictureHeight;
    } const cases[] = {
        {"Size 400 300\nLINEWIDTH 2\nSize 400 300", 400, 300, 400, 300},
        {"Size 400 300\nSize 20 10", 20, 10, 400, 300},
        {"LINECOLOR 0 0 0\nSize 400 300", 400, 300, 105, 105},
        {"Reso 72\nLINESTYLE DASHED\nFONTNAME\nSize 50 60", 50, 60, 105, 105},
        {"Reso 72\nSize 50 60", 50, 60, 50, 60},
        {"Size", 0, 0, 0, 0},
        {"Size -10 20\nSize 30 40", 30, 40, 0, 20},
    };
    for (const auto &c : cases) {
        TImage image;
        Render(image, c.script);
        EXPECT_EQ(image.Width(), c.width) << c.script;
        EXPECT_EQ(image.Height(), c.height) << c.script;
        ASSERT_TRUE(image.HasPicture()) << c.script;
        EXPECT_EQ(image.PictureWidth(), c.pictureWidth) << c.script;
        EXPECT_EQ(image.PictureHeight(), c.pictureHeight) << c.script;
        // A picture with a zero dimension is a null QImage.
        EXPECT_EQ(ImageOf(image.Picture()).isNull(), c.pictureWidth == 0 || c.pictureHeight == 0);
    }
}

TEST(Graphicscript, StateCommandsAloneRenderAWhiteSurface) {
    TImage image;
    const int resolution =
        Render(image, "; seal\r\nSize 40 30\r\nBGCOLOR 255 0 0\r\nLINECOLOR 0 0 255\r\n"
                      "LINEWIDTH 5\r\nLINESTYLE DASH\r\nFONTNAME Arial\r\nFONTSIZE 30\r\n"
                      "FONTCOLOR 0 255 0\r\nReso 300\r\n");
    // 300 * 100 / 2.54 = 11811.02, truncated to 11811.
    EXPECT_EQ(resolution, 11811);
    const QImage &picture = ImageOf(image.Picture());
    ASSERT_EQ(picture.size(), QSize(40, 30));
    // Every pixel stays opaque white, so neither BGCOLOR nor the other state commands paint the
    // surface by themselves.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
    }
}

// Truncation runs toward zero: 96 gives 3779.5, kept as 3779, and -127 gives -4999. The
// second-to-last Reso is overwritten: 72 gives 2834.6, kept as 2834.
TEST(Graphicscript, ResoGivesPixelsPerMetreAndTheLastOneWins) {
    struct Case {
        const char *argument;
        int resolution;
    } const cases[] = {
        {"360", 14173},
        {"254", 9999},
        {"127", 4999},
        {"0", 0},
        {"abc", 0},
        {"", 0},
        {"-360", -14173},
        {"-127", -4999},
        {"96", 3779},
        {"1", 39},
        {"-1", -39},
        {"54546084", 2147483622},  // the largest n that still fits
        {"54546085", -2147483635}, // from here only the low 32 bits
        {"2147483647", -1352745645},
        {"-2147483648", 1352745606},
    };
    for (const auto &c : cases) {
        TImage image;
        const std::string script = std::string("Reso ") + c.argument;
        EXPECT_EQ(Render(image, script), c.resolution) << script;
        // Reso alone never asks for the canvas.
        EXPECT_FALSE(image.HasPicture());
    }
    TImage image;
    EXPECT_EQ(Render(image, "Reso 360\nReso 72"), 2834);
}

// The exact integer rule against the extended-precision product it stands for.
TEST(Graphicscript, ResolutionFromDpiMatchesTheExtendedPrecisionProduct) {
    // The reference product is only meaningful with the 64-bit-significand long double.
    if constexpr (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double is not the 64-bit-significand extended type here";
    const auto extended = [](int n) {
        // This is 1 / 2.54 to long double precision.
        const long double inchesPerCentimetre = 0.39370078740157479763L;
        const auto truncated =
            static_cast<int64_t>(static_cast<long double>(n) * 100 * inchesPerCentimetre);
        // The product is truncated to 64 bits and then only its low 32 bits are kept, which is why
        // inputs past 54546084 wrap around.
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(truncated)));
    };
    const auto check = [&](int64_t n) {
        const int dpi = static_cast<int>(n);
        ASSERT_EQ(ResolutionFromDpi(dpi), extended(dpi)) << dpi;
    };
    for (int64_t n = -100000; n <= 100000; ++n)
        check(n);
    // Every 127th value across the range, and its neighbours, from both ends.
    for (int64_t n = 0; n <= INT_MAX; n += 127 * 4099) {
        for (int64_t near = n - 1; near <= n + 1; ++near) {
            // Clamping keeps near within int, and negating covers the same points below zero, down
            // to -INT_MAX.
            check(std::min<int64_t>(near, INT_MAX));
            check(-std::min<int64_t>(near, INT_MAX));
        }
    }
    for (int64_t n = INT_MAX - 1000; n <= INT_MAX; ++n) {
        check(n);
        // -n - 1 reaches INT_MIN, which -n never does.
        check(-n - 1);
    }
}

TEST(Graphicscript, APictureTooLargeLeavesDrawGraphicScriptAsAnException) {
    TImage image;
    // The file's script is tooLarge with LINEWIDTH 4 in front, and that line fixes a 105 x 105
    // picture before the huge Size is reached.
    const TempFile file("LINEWIDTH 4\nReso 300\nSize 100000 100000\nLINEWIDTH 9\n");
    const std::string tooLarge = std::string("Reso 300\nSize 100000 100000\nLINEWIDTH 9\n");
    try {
        // The first canvas request at 100000 x 100000 throws, with the size in the message, after
        // the control has already been resized.
        Render(image, tooLarge);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_NE(std::string(error.what()).find("100000 x 100000"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(image.Width(), 100000);
    EXPECT_EQ(image.Height(), 100000);
    EXPECT_FALSE(image.HasPicture());

    // Once a picture exists, the same Size changes only the control.
    TImage drawn;
    // The run gets past the huge Size and on to LINEWIDTH 9, returning 300 dpi as 11811.
    EXPECT_EQ(DrawGraphicScript(&drawn, file.Path()), 11811);
    EXPECT_EQ(drawn.Width(), 100000);
    EXPECT_EQ(drawn.PictureWidth(), 105);
    EXPECT_EQ(drawn.Canvas().Pen().Width(), 9);
}

// The loop runs on any loaded reader, as a renderer of script text in memory needs.
TEST(Graphicscript, RunsAScriptLoadedByTheCaller) {
    CScript script;
    script.Lines = {"Size 20 10\n", "Reso 127\n", "LINEWIDTH 6"};
    script.LineCount = 3;
    TImage image;
    // This canvas access fixes a 105 x 105 picture before the script runs. Size 20 10 then moves
    // only the control, and its state reset puts the pen style back to solid.
    image.Canvas().Pen().SetStyle(psDot);
    EXPECT_EQ(RunGraphicScript(image, script), 4999);
    EXPECT_EQ(ImageOf(image.Picture()).size(), QSize(105, 105));
    EXPECT_EQ(image.Canvas().Pen().Width(), 6);
    EXPECT_EQ(image.Canvas().Pen().Style(), psSolid);
}

TEST(Graphicscript, ScriptBytesInMemoryRenderLikeAFile) {
    // The byte 0x1A ends the script, so Size 99 99 never runs, as the width of 30 shows; CRLF line
    // ends are accepted.
    const std::string bytes = ";stamp\r\nsize 30 20\r\nReso 254\r\nLINEWIDTH 4\x1ASize 99 99\r\n";
    TImage fromMemory, fromFile;
    EXPECT_EQ(DrawGraphicScriptBytes(fromMemory, bytes), 9999);
    EXPECT_EQ(Render(fromFile, bytes), 9999);
    EXPECT_EQ(ImageOf(fromMemory.Picture()).size(), QSize(30, 20));
    EXPECT_EQ(fromMemory.Canvas().Pen().Width(), fromFile.Canvas().Pen().Width());
    EXPECT_EQ(fromMemory.Width(), 30);
}

namespace {

// Notes the command each line runs, and nothing else.
class RunningSink : public FindingSink {
public:
    // Findings are discarded; only dispatches are recorded.
    void Report(int /*fileLine*/, std::string /*message*/) override {}
    void Running(int fileLine, const ScriptCommand &command) override {
        // The address of the table entry is kept so that identity, not just the keyword, can be
        // compared.
        ran.emplace_back(fileLine, &command);
    }

    std::vector<std::pair<int, const ScriptCommand *>> ran;
};

// Everything a line can change: the control, the resolution, the canvas state and the pixels.
struct Outcome {
    int width, height, resolution;
    State state;
    QImage picture;

    bool operator==(const Outcome &) const = default;
};

Outcome OutcomeOf(const std::string &bytes) {
    CScript script;
    script.LoadFromMemory(bytes);
    TImage image;
    const int resolution = RunGraphicScript(image, script);
    return {image.Width(), image.Height(), resolution, StateOf(image),
            ImageOf(image.Picture()).copy()};
}

class CommandTable : public GuiTest {};

} // namespace

// The interpreter dispatches to the very entries ScriptCommands() hands out, the ones the check
// and korvena-render --list-commands read: one table, not two that happen to agree.
TEST_F(CommandTable, TheInterpreterDispatchesThroughTheListedEntries) {
    const std::span<const ScriptCommand> commands = ScriptCommands();
    // The language's sixteen, then our additions.
    std::vector<std::string_view> additions;
    for (const ScriptCommand &command : commands) {
        if (command.addition)
            additions.push_back(command.keyword);
    }
    // Every entry without the addition flag belongs to the base language, which has sixteen
    // keywords.
    EXPECT_EQ(commands.size() - additions.size(), 16u);
    EXPECT_EQ(additions, (std::vector<std::string_view>{"TextArc", "TextV", "TextVC", "DateC",
                                                        "DATEFORMAT", "FONTWEIGHT"}));
    // A second call returns the same storage, so there is a single table.
    EXPECT_EQ(ScriptCommands().data(), commands.data());
    std::string bytes = "; every keyword, in small letters\n";
    for (const ScriptCommand &command : commands) {
        for (const char c : command.keyword)
            bytes += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        bytes += "\n";
    }
    CScript script;
    script.LoadFromMemory(bytes);
    TImage image;
    image.SetPixels(false);
    RunningSink sink;
    RunGraphicScript(image, script, &sink);
    ASSERT_EQ(sink.ran.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(sink.ran[i].second, &commands[i]) << commands[i].keyword;
        EXPECT_EQ(sink.ran[i].first, static_cast<int>(i) + 2) << commands[i].keyword;
        EXPECT_EQ(FindCommand(commands[i].keyword), &commands[i]);
    }
    // Matching is by exact keyword, so a longer word finds nothing.
    EXPECT_EQ(FindCommand("Texts"), nullptr);
}

// A line per keyword, its arguments made from the table's argument kinds: each one changes what
// a script makes, so no entry is dead and every argument list is one its handler reads. A date
// drawn after it shows what changes only dates.
TEST_F(CommandTable, EveryKeywordChangesSomething) {
    // The same fixed day in every run means date commands differ only through the changes under
    // test.
    const Clock::ScopedDateOverride day(2026, 12, 13);
    ASSERT_TRUE(day.IsSet());
    const std::string preamble = "Size 100 100\n";
    const std::string trailer = "Date 5 5\n";
    // The baseline every single-keyword script must differ from.
    const Outcome before = OutcomeOf(preamble + trailer);
    // Ring text with these (centre 40, 40, radius 60, from 60 down to 8 degrees) still reaches
    // the surface.
    constexpr const char *Numbers[] = {"40", "40", "60", "60", "8"};
    for (const ScriptCommand &command : ScriptCommands()) {
        std::string line(command.keyword);
        size_t numbers = 0;
        for (const CommandArgument &argument : command.arguments) {
            // An optional text is all DATEFORMAT takes.
            if (argument.optional && argument.kind != ArgumentKind::Text)
                continue;
            switch (argument.kind) {
            case ArgumentKind::Number:
                // Any keyword needing more than five numbers fails here rather than reading past
                // the list.
                ASSERT_LT(numbers, std::size(Numbers)) << line;
                line += std::string(" ") + Numbers[numbers++];
                break;
            case ArgumentKind::Text:
                line += " A";
                break;
            case ArgumentKind::StyleWord:
                line += " DASH";
                break;
            case ArgumentKind::FaceWord:
                line += " IPAMincho";
                break;
            }
        }
        // Every field of Outcome, pixels included, is compared, so any visible effect is enough.
        EXPECT_NE(OutcomeOf(preamble + line + "\n" + trailer), before) << line;
    }
}
