#include "korvena/render/Functions.h"
#include "korvena/render/Graphicscript.h"

#include "korvena/draw/Image.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/qt/Codepage.h"

#include "tests/support/GuiTest.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using namespace korvena;

namespace {

using namespace pixels;

QImage Rendered(std::string_view script) {
    TImage image;
    DrawGraphicScriptBytes(image, script);
    return ImageOf(image.Picture()).copy();
}

// The preamble run as a script, then the drawing made on the canvas directly: what a command's
// line should come to.
QImage Drawn(std::string_view preamble, const std::function<void(TCanvas &)> &draw) {
    TImage image;
    DrawGraphicScriptBytes(image, preamble);
    draw(image.Canvas());
    return ImageOf(image.Picture()).copy();
}

// A surface whose every kind of pixel shows: red pen of width 1, solid blue brush (fills, text
// cells and dash gaps), red IPAGothic at 27 pixels.
constexpr std::string_view Preamble = "Size 120 60\nLINEWIDTH 1\nBGCOLOR 0 0 255\n";

class DrawingCommands : public GuiTest {};

} // namespace

// Each command draws what the canvas operation draws with the arguments its line gives, read
// from the right tokens; text tokens are copied before the numbers are read.
TEST_F(DrawingCommands, EachLineDrawsItsCanvasOperation) {
    struct Case {
        std::string line;
        std::function<void(TCanvas &)> draw;
    } const cases[] = {
        {"Line 3 4 100 50", [](TCanvas &c) { c.MoveTo(3, 4), c.LineTo(100, 50); }},
        {"Line 10 20", [](TCanvas &c) { c.MoveTo(10, 20), c.LineTo(0, 0); }},
        {"line 10 20 30 40 Rect 1 2 3 4", [](TCanvas &c) { c.MoveTo(10, 20), c.LineTo(30, 40); }},
        {"Rect 5 6 30 20", [](TCanvas &c) { c.Rectangle(5, 6, 30, 20); }},
        {"RECT 30 20 5 6", [](TCanvas &c) { c.Rectangle(30, 20, 5, 6); }},
        {"ROUNDRECT 5 6 60 50 20", [](TCanvas &c) { c.RoundRect(5, 6, 60, 50, 20, 20); }},
        {"RoundRect 5 6 60 50", [](TCanvas &c) { c.Rectangle(5, 6, 60, 50); }},
        {"Circle 0 0 100 50", [](TCanvas &c) { c.Ellipse(0, 0, 100, 50); }},
        {"circle 100 50 0 0 7", [](TCanvas &c) { c.Ellipse(100, 50, 0, 0); }},
        {"Text ABC 10 20", [](TCanvas &c) { c.TextOut(10, 20, "ABC"); }},
        {"Text A B 10 20", [](TCanvas &c) { c.TextOut(0, 10, "A"); }},
        {"TEXT \x8C\x6F\x97\x9D\x95\x94 5 5",
         [](TCanvas &c) { c.TextOut(5, 5, EncodeCp932(u"経理部")); }},
        {"Text Date 5 7", [](TCanvas &c) { c.TextOut(5, 7, "Date"); }},
        {"Text Line 5 7 9 9", [](TCanvas &c) { c.TextOut(5, 7, "Line"); }},
        {"Text", [](TCanvas &) {}},
        // Centring halves the spare room toward zero, then adds the first corner. "ABC" is
        // 42 x 29, "Date" 56 x 29, "X" 14 x 29.
        {"TextC Date 0 0 100 40", [](TCanvas &c) { c.TextOut(22, 5, "Date"); }},
        {"textc ABC 0 0 120 60", [](TCanvas &c) { c.TextOut(39, 15, "ABC"); }},
        {"TEXTC ABC 120 60 0 0", [](TCanvas &c) { c.TextOut(39, 16, "ABC"); }},
        {"TextC ABC 10 0 10 0", [](TCanvas &c) { c.TextOut(-11, -14, "ABC"); }},
        // Boxes across the whole 32-bit range centre on their middle instead of wrapping.
        {"TextC X -2147483648 0 2147483647 60", [](TCanvas &c) { c.TextOut(-8, 15, "X"); }},
        {"TextC X 2147483647 0 -2147483648 60", [](TCanvas &c) { c.TextOut(-7, 15, "X"); }},
        {"TextC X 0 -2147483648 120 2147483647", [](TCanvas &c) { c.TextOut(53, -15, "X"); }},
        {"TextC X -2147483648 0 -2147483648 60", [](TCanvas &) {}},
        {"TextC X 2147483647 0 2147483647 60", [](TCanvas &) {}},
        // Ring and column text: the text first, missing numbers 0, no text nothing.
        {"TextArc ABC 60 30 25 -45 45", [](TCanvas &c) { c.TextArc("ABC", 60, 30, 25, -45, 45); }},
        {"textarc AB 60 30", [](TCanvas &c) { c.TextArc("AB", 60, 30, 0, 0, 0); }},
        {"TEXTARC", [](TCanvas &) {}},
        {"TextV \x8D\xB2\x93\xA1 5 2",
         [](TCanvas &c) { c.TextVertical(5, 2, EncodeCp932(u"佐藤")); }},
        {"textv AB", [](TCanvas &c) { c.TextVertical(0, 0, "AB"); }},
        {"TextV", [](TCanvas &) {}},
        // A column 28 wide and 56 high centred as TextC centres a line: (120 - 28) / 2 = 46,
        // (60 - 56) / 2 = 2; (21 - 10 - 28) / 2 is -8 toward zero, and (0 - 56) / 2 is -28.
        {"TextVC AB 0 0 120 60", [](TCanvas &c) { c.TextVertical(46, 2, "AB"); }},
        {"TEXTVC AB 120 60 0 0", [](TCanvas &c) { c.TextVertical(46, 2, "AB"); }},
        {"TextVC AB 10 0 21 0", [](TCanvas &c) { c.TextVertical(2, -28, "AB"); }},
        {"TextVC", [](TCanvas &) {}},
    };
    for (const auto &c : cases) {
        const QImage expected = Drawn(Preamble, c.draw);
        EXPECT_EQ(Rendered(std::string(Preamble) + c.line), expected) << c.line;
    }
}

// A box 10 wide and a text 15 wide: (10 - 15) / 2 is -2 toward zero, so the text starts at 8;
// rounding down would give 7.
TEST_F(DrawingCommands, TextCHalvesTowardZero) {
    // IPAGothic at 29 pixels: half-width characters advance 15.
    const std::string preamble = std::string(Preamble) + "FONTSIZE 22\n";
    const QImage probe = Drawn(preamble, [](TCanvas &c) {
        ASSERT_EQ(c.TextWidth("A"), 15);
        ASSERT_EQ(c.TextHeight("A"), 32);
    });
    EXPECT_EQ(Rendered(preamble + "TextC A 10 0 20 40"),
              Drawn(preamble, [](TCanvas &c) { c.TextOut(8, 4, "A"); }));
    EXPECT_NE(Rendered(preamble + "TextC A 10 0 20 40"),
              Drawn(preamble, [](TCanvas &c) { c.TextOut(7, 4, "A"); }));
}

TEST_F(DrawingCommands, RectRightAfterSizeOutlinesInRedAndKeepsTheInside) {
    const QImage picture = Rendered("Size 60 40\nLINEWIDTH 1\nLINECOLOR 0 0 255\n"
                                    "Line 20 20 40 20\nSize 60 40\nRect 10 10 50 30\n");
    EXPECT_EQ(Row(picture, 10, Red), "9..50");
    EXPECT_EQ(Row(picture, 20, Red), "9..11 48..50");
    EXPECT_EQ(Row(picture, 20, Blue), "20..39") << "the inside is untouched";
    EXPECT_EQ(Count(picture, White) + Count(picture, Red) + Count(picture, Blue), 60 * 40);

    // A solid white brush fills the inside, and paints the cell behind text.
    const QImage filled = Rendered("Size 60 80\nBGCOLOR 0 0 255\nRect -5 -5 70 90\n"
                                   "BGCOLOR 255 255 255\nRect 10 10 50 30\nText I 0 45\n");
    EXPECT_EQ(Row(filled, 20, White), "12..47");
    EXPECT_EQ(Row(filled, 20, Red), "9..11 48..50");
    EXPECT_EQ(Row(filled, 20, Blue), "0..8 51..59");
    const QImage cell = filled.copy(0, 45, 14, 29);
    EXPECT_EQ(Count(cell, White) + Count(cell, Red), 14 * 29);
    EXPECT_GT(Count(cell, Red), 10);
}

TEST_F(DrawingCommands, LineBeforeAnySizeDrawsThinAndBlackOnTheDefaultSurface) {
    const QImage picture = Rendered("Line 0 0 104 104");
    ASSERT_EQ(picture.size(), QSize(105, 105));
    EXPECT_EQ(Count(picture, Black), 104);
    EXPECT_EQ(picture.pixel(103, 103), Black);
    EXPECT_EQ(picture.pixel(104, 104), White);
}

// Shapes on boxes anywhere in the 32-bit range are cut to the surface, never wrapped; the work
// is that of the surface, so these return at once.
TEST_F(DrawingCommands, HugeBoxesDrawTheirVisiblePart) {
    const std::string preamble = "Size 40 40\nLINEWIDTH 1\nBGCOLOR 0 0 255\n";
    const auto rows = [](const QImage &picture, int first, int last, QRgb colour) {
        for (int y = first; y <= last; ++y) {
            if (Row(picture, y, colour) != "0..39")
                return false;
        }
        return true;
    };
    for (const char *inside :
         {"Circle -2147483648 -2147483648 2147483647 2147483647",
          "Rect -2147483648 -2147483648 2147483647 2147483647",
          "ROUNDRECT -2147483648 -2147483648 2147483647 2147483647 2147483647",
          "ROUNDRECT 2147483647 2147483647 -2147483648 -2147483648 -2147483648"}) {
        EXPECT_TRUE(rows(Rendered(preamble + inside), 0, 39, Blue)) << inside;
    }

    // The top of an ellipse 2^32 wide is flat across the surface.
    const QImage top = Rendered(preamble + "Circle -2147483648 0 2147483647 2147483647");
    EXPECT_TRUE(rows(top, 0, 0, Red));
    EXPECT_TRUE(rows(top, 1, 39, Blue));

    const QImage diagonal = Rendered(preamble + "Line -2147483648 -2147483648 2147483647 "
                                                "2147483647");
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Row(diagonal, i, Red), std::to_string(i));
}

// Colour values outside 0x000000..0xFFFFFF (a component above 255 or below 0) draw black.
TEST_F(DrawingCommands, OutOfRangeColoursDrawBlack) {
    struct Case {
        std::string script;
        QPoint at;
        QRgb colour;
    } const cases[] = {
        {"LINECOLOR 0 0 256\nLine 0 5 40 5", {20, 5}, Black},
        {"LINECOLOR -5 0 0\nLine 0 5 40 5", {20, 5}, Black},
        {"LINECOLOR 300 0 0\nLine 0 5 40 5", {20, 5}, 0xFF2C0100},
        {"BGCOLOR 0 0 300\nRect 0 0 40 40", {20, 20}, Black},
        {"BGCOLOR 0 0 -2\nRect 0 0 40 40", {20, 20}, Black},
        {"FONTCOLOR 0 0 256\nText I 0 0", {6, 15}, Black},
    };
    for (const auto &c : cases) {
        const QImage picture = Rendered("Size 40 40\nLINEWIDTH 1\n" + c.script);
        EXPECT_EQ(picture.pixel(c.at), c.colour) << c.script;
        EXPECT_EQ(Count(picture, White) + Count(picture, c.colour) + Count(picture, Red), 40 * 40)
            << c.script;
    }
}

namespace {

// The Date settings as a caller may set them, put back afterwards; the clock fixed.
class DateCommand : public DrawingCommands {
protected:
    void TearDown() override {
        DateMode = 0;
        DatePrefix.clear();
    }
    const Clock::ScopedDateOverride day_{2000, 2, 6};
};

} // namespace

TEST_F(DateCommand, DrawsThePrefixAndTodayInTheFormDateModeSelects) {
    ASSERT_TRUE(day_.IsSet());
    struct Case {
        int mode;
        AnsiString prefix;
        AnsiString drawn;
    } const cases[] = {
        {0, "", "00.02.06"},
        {1, "", "12.02.06"},
        {2, "", "2000.02.06"},
        {3, "", ""},
        {-1, "", ""},
        {INT_MIN, "", ""},
        {0, EncodeCp932(u"受付"), EncodeCp932(u"受付00.02.06")},
        {1, "No.", "No.12.02.06"},
        {3, "No.", "No."},
        // The buffer holds 63 characters: the date is cut, then the prefix.
        {2, AnsiString(60, 'a'), AnsiString(60, 'a') + "200"},
        {0, AnsiString(70, 'b'), AnsiString(63, 'b')},
        // The prefix is a C string.
        {0, AnsiString("ab\0cd", 5), "ab00.02.06"},
    };
    for (const auto &c : cases) {
        DateMode = c.mode;
        DatePrefix = c.prefix;
        const QImage expected =
            Drawn(Preamble, [&](TCanvas &canvas) { canvas.TextOut(5, 7, c.drawn); });
        EXPECT_EQ(Rendered(std::string(Preamble) + "Date 5 7"), expected)
            << c.mode << " '" << c.prefix << "'";
    }
}

// DATEFORMAT's codes replace DateMode's form until a DATEFORMAT without codes; the prefix stays.
TEST_F(DateCommand, DateFormatWritesTheCodesUntilItIsCleared) {
    const Clock::ScopedDateOverride reiwa(2026, 12, 13);
    ASSERT_TRUE(reiwa.IsSet());
    DatePrefix = "No.";
    struct Case {
        std::string lines;
        std::function<void(TCanvas &)> draw;
    } const cases[] = {
        {"DATEFORMAT ge.m.d\nDate 5 7", [](TCanvas &c) { c.TextOut(5, 7, "No.R8.12.13"); }},
        {"DATEFORMAT ggge\x94\x4E\nDate 5 7",
         [](TCanvas &c) { c.TextOut(5, 7, "No." + EncodeCp932(u"令和8年")); }},
        {"DATEFORMAT yyyy/mm/dd\n" + std::string(Preamble) + "Date 5 7",
         [](TCanvas &c) { c.TextOut(5, 7, "No.2026/12/13"); }},
        {"DATEFORMAT yyyy\nDATEFORMAT\nDate 5 7",
         [](TCanvas &c) { c.TextOut(5, 7, "No.26.12.13"); }},
        {"Date 5 7\nDATEFORMAT dd\nDate 5 30",
         [](TCanvas &c) {
             c.TextOut(5, 7, "No.26.12.13");
             c.TextOut(5, 30, "No.13");
         }},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Rendered(std::string(Preamble) + c.lines), Drawn(Preamble, c.draw)) << c.lines;
    }
}

// DateC centres the date, prefix and all, as TextC centres its text.
TEST_F(DateCommand, DateCCentresWhatDateDraws) {
    ASSERT_TRUE(day_.IsSet());
    for (const int mode : {0, 2}) {
        DateMode = mode;
        DatePrefix = "No.";
        const AnsiString drawn = mode == 0 ? "No.00.02.06" : "No.2000.02.06";
        for (const std::string box : {"0 0 120 60", "120 60 0 0", "10 5 10 5"}) {
            const QImage expected = Rendered(std::string(Preamble) + "TextC " + drawn + " " + box);
            EXPECT_EQ(Rendered(std::string(Preamble) + "DateC " + box), expected)
                << mode << " " << box;
        }
    }
    DateMode = 3;
    DatePrefix.clear();
    EXPECT_EQ(Rendered(std::string(Preamble) + "DateC 0 0 120 60"), Rendered(Preamble));
}

TEST_F(DateCommand, ReadsTheClockAtEveryLine) {
    ASSERT_TRUE(day_.IsSet());
    const std::string script = std::string(Preamble) + "date 5 7\nDATE 5 30";
    const QImage february = Rendered(script);
    EXPECT_EQ(february, Drawn(Preamble, [](TCanvas &c) {
                  c.TextOut(5, 7, "00.02.06");
                  c.TextOut(5, 30, "00.02.06");
              }));
    const Clock::ScopedDateOverride later(2026, 12, 12);
    EXPECT_EQ(Rendered(script), Drawn(Preamble, [](TCanvas &c) {
                  c.TextOut(5, 7, "26.12.12");
                  c.TextOut(5, 30, "26.12.12");
              }));
}

namespace {

// Where the picture's red (the font colour after Size) lies, as [left, right) x [top, bottom).
std::optional<InkBox> RedInk(const QImage &image) {
    std::optional<InkBox> ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == Red)
                Include(ink, {x, y, x + 1, y + 1});
        }
    }
    return ink;
}

class FontWeight : public GuiTest {};

} // namespace

// FONTWEIGHT n grows every glyph by n/2 on each side: the ink of upright, placed, centred,
// turned and vertical text and of dates moves out by (n + 1) / 2 on each side, at ems drawn from
// masks and at ems filled from outlines, while cells, advances and places stay.
TEST_F(FontWeight, InkGrowsByHalfTheWeightOnEachSide) {
    const Clock::ScopedDateOverride day(2026, 12, 13);
    ASSERT_TRUE(day.IsSet());
    // 印 (one glyph, its stems on whole pixels where hinted) in each command.
    const char *const lines[] = {
        "Text \x88\xF3 60 40",  "TextC \x88\xF3 0 0 480 240",  "TextArc \x88\xF3 240 120 0 0 0",
        "TextV \x88\xF3 60 40", "TextVC \x88\xF3 0 0 480 240", "Date 20 40",
        "DateC 0 0 480 240",
    };
    for (const char *points : {"20", "60"}) {
        for (const char *line : lines) {
            const std::string head = std::string("Size 480 240\nFONTSIZE ") + points + "\n";
            const std::optional<InkBox> plain = RedInk(Rendered(head + line));
            ASSERT_TRUE(plain) << line;
            EXPECT_EQ(RedInk(Rendered(head + "FONTWEIGHT 0\n" + line)), plain) << line;
            for (const int weight : {1, 2, 3, 4, 7, 10}) {
                const std::string what = std::string(line) + " at FONTSIZE " + points +
                                         ", FONTWEIGHT " + std::to_string(weight);
                const std::optional<InkBox> grown =
                    RedInk(Rendered(head + "FONTWEIGHT " + std::to_string(weight) + "\n" + line));
                ASSERT_TRUE(grown) << what;
                // Half the weight, to the pixel centres the grown outline reaches: the stems'
                // edges, on whole pixels, come out (n + 1) / 2 further; a curve's extreme may
                // lie anywhere in its pixel and come out a pixel less.
                const int64_t most = (weight + 1) / 2, least = weight / 2;
                for (const auto &[name, growth] : {std::pair{"left", plain->left - grown->left},
                                                   {"top", plain->top - grown->top},
                                                   {"right", grown->right - plain->right},
                                                   {"bottom", grown->bottom - plain->bottom}}) {
                    EXPECT_GE(growth, least) << what << ": " << name;
                    EXPECT_LE(growth, most) << what << ": " << name;
                }
            }
        }
    }
}

// The ink box the check and the seal generator measure is the ink drawn: exactly for ems drawn
// from masks; for ems filled from outlines, a box that holds it and is at most a pixel or two
// larger on any side (the outline's control points, widened by (n + 1) / 2).
TEST_F(FontWeight, TextInkIsTheInkDrawn) {
    const std::string texts[] = {"\x88\xF3\x8A\xD3", "Ag", "\x81\x75\x8E\x52\x81\x76"};
    for (const int points : {9, 20, 40, 60}) {
        for (const int weight : {0, 1, 2, 5, 12}) {
            for (const std::string &text : texts) {
                const std::string what = text + " at FONTSIZE " + std::to_string(points) +
                                         ", FONTWEIGHT " + std::to_string(weight);
                std::optional<InkBox> measured;
                const QImage drawn = Drawn("Size 400 200\n", [&](TCanvas &c) {
                    c.Font().SetSize(points);
                    c.Font().SetThicken(weight);
                    c.TextOut(50, 40, text);
                    measured = c.TextInk(text);
                });
                const std::optional<InkBox> ink = RedInk(drawn);
                ASSERT_TRUE(ink && measured) << what;
                const InkBox at{measured->left + 50, measured->top + 40, measured->right + 50,
                                measured->bottom + 40};
                if (points * 96 / 72 <= TextLayout::MaxMaskEm) {
                    EXPECT_EQ(at, *ink) << what;
                    continue;
                }
                EXPECT_LE(at.left, ink->left) << what;
                EXPECT_LE(at.top, ink->top) << what;
                EXPECT_GE(at.right, ink->right) << what;
                EXPECT_GE(at.bottom, ink->bottom) << what;
                EXPECT_LE(ink->left - at.left + at.right - ink->right, 4) << what;
                EXPECT_LE(ink->top - at.top + at.bottom - ink->bottom, 4) << what;
            }
        }
    }
}

// Size resets the weight with the other font settings; a negative weight leaves it as it was and
// one beyond the bound is held there.
TEST_F(FontWeight, SizeResetsItAndBoundsHold) {
    const std::string text = "Text \x88\xF3 60 40\n";
    const QImage plain = Rendered("Size 240 160\n" + text);
    EXPECT_EQ(Rendered("Size 240 160\nFONTWEIGHT 6\nSize 240 160\n" + text), plain);
    EXPECT_EQ(Rendered("Size 240 160\nFONTWEIGHT -4\n" + text), plain);
    const QImage four = Rendered("Size 240 160\nFONTWEIGHT 4\n" + text);
    EXPECT_NE(four, plain);
    EXPECT_EQ(Rendered("Size 240 160\nFONTWEIGHT 4\nFONTWEIGHT -1\n" + text), four);
    TFont font;
    font.SetThicken(-3);
    EXPECT_EQ(font.Thicken(), 0);
    font.SetThicken(INT_MAX);
    EXPECT_EQ(font.Thicken(), TFont::MaxThicken);
    // Held at the bound, the picture is the bound's.
    EXPECT_EQ(Rendered("Size 60 40\nFONTSIZE 9\nFONTWEIGHT 2147483647\nText A 0 0\n"),
              Rendered("Size 60 40\nFONTSIZE 9\nFONTWEIGHT 1000\nText A 0 0\n"));
}
