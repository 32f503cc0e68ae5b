/*
 * Tests of the image, canvas, pen, brush and font types: the picture each image makes on the first
 * Canvas() call, the rules each setter keeps, what shapes and text put into the pixels, and the
 * geometry the canvas settles before a device sees it. The GUI-backed tests draw into a picture
 * filled green so that any untouched pixel shows, then read rows, columns and colour counts back
 * through the pixel helpers. A recording device stands in for the rasteriser where the exact
 * coordinates, cell sizes and glyph angles a drawing call produces are checked. One test runs
 * pictures on two threads against a shared byte budget and puts the limit back when it finishes.
 */
#include "korvena/draw/CanvasDevice.h"
#include "korvena/draw/Image.h"
#include "korvena/draw/PictureBudget.h"
#include "korvena/draw/TextLayout.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/Exceptions.h"
#include "korvena/platform/qt/Codepage.h"

#include "tests/support/GuiTest.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

using namespace korvena;
using namespace pixels;

// A fresh image reports 105 x 105 but has no picture until Canvas() is called; the first call
// makes an opaque white picture of that size.
TEST(Image, NewImageHasTheInitialStateAndNoPictureUntilAsked) {
    TImage image;
    EXPECT_EQ(image.Width(), 105);
    EXPECT_EQ(image.Height(), 105);
    EXPECT_FALSE(image.HasPicture());
    EXPECT_TRUE(ImageOf(image.Picture()).isNull());

    // Asking for the canvas is what creates the picture, so every picture check before this call
    // sees a null image.
    const TCanvas &canvas = image.Canvas();
    ASSERT_TRUE(image.HasPicture());
    EXPECT_EQ(ImageOf(image.Picture()).size(), QSize(105, 105));
    EXPECT_EQ(ImageOf(image.Picture()).format(), QImage::Format_RGB32);
    EXPECT_TRUE(AllPixels(ImageOf(image.Picture()), 0xFFFFFFFF));

    EXPECT_EQ(canvas.Pen().Color(), clBlack);
    EXPECT_EQ(canvas.Pen().Width(), 1);
    EXPECT_EQ(canvas.Pen().Style(), psSolid);
    EXPECT_EQ(canvas.Pen().Mode(), pmCopy);
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
    EXPECT_EQ(canvas.Brush().Style(), bsSolid);
    EXPECT_EQ(canvas.Font().Name(), EncodeCp932(u"ＭＳ Ｐゴシック"));
    EXPECT_EQ(canvas.Font().Size(), 9);
    EXPECT_EQ(canvas.Font().EmHeight(), 12);
    EXPECT_EQ(canvas.Font().Color(), clWindowText);
    // A font colour of clWindowText resolves to opaque black.
    EXPECT_EQ(canvas.Font().Rgb(), 0xFF000000u);
}

// The picture takes the size the image has at its first Canvas() call; later size changes alter
// Width() and Height() only.
TEST(Image, FirstCanvasRequestFixesThePictureSize) {
    TImage image;
    image.SetWidth(40);
    image.SetHeight(30);
    image.Canvas().Pen().SetColor(clRed);
    EXPECT_EQ(ImageOf(image.Picture()).size(), QSize(40, 30));

    image.SetWidth(400);
    image.SetHeight(300);
    TCanvas &again = image.Canvas();
    EXPECT_EQ(image.Width(), 400);
    EXPECT_EQ(image.Height(), 300);
    // PictureWidth() reports the picture actually made (40), not the image's new Width() of 400.
    EXPECT_EQ(ImageOf(image.Picture()).size(), QSize(40, 30));
    EXPECT_EQ(image.PictureWidth(), 40);
    EXPECT_EQ(again.Pen().Color(), clRed) << "the canvas keeps its state";
}

// With transparency set before the picture is made, the picture is premultiplied ARGB with every
// pixel zero instead of opaque white.
TEST(Image, TransparentPictureStartsFullyTransparent) {
    TImage image;
    image.SetTransparent(true);
    image.SetWidth(3);
    image.SetHeight(2);
    image.Canvas();
    EXPECT_EQ(ImageOf(image.Picture()).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(AllPixels(ImageOf(image.Picture()), 0x00000000));
}

// Negative sizes are kept as 0; a zero side gives a picture with no pixels even when the other
// side is INT_MAX, because nothing needs allocating.
TEST(Image, NegativeAndZeroSizesMakeAPictureThatShowsNothing) {
    struct Case {
        int width, height, keptWidth, keptHeight;
    } const cases[] = {
        {-5, 20, 0, 20}, {20, INT_MIN, 20, 0}, {0, 0, 0, 0}, {0, INT_MAX, 0, INT_MAX}};
    for (const auto &c : cases) {
        TImage image;
        image.SetWidth(c.width);
        image.SetHeight(c.height);
        EXPECT_EQ(image.Width(), c.keptWidth);
        EXPECT_EQ(image.Height(), c.keptHeight);
        image.Canvas().Pen().SetWidth(5);
        EXPECT_TRUE(image.HasPicture());
        // The picture exists but is null, yet the canvas still keeps state such as the pen width.
        EXPECT_TRUE(ImageOf(image.Picture()).isNull());
        EXPECT_EQ(image.PictureWidth(), c.keptWidth);
        EXPECT_EQ(image.PictureHeight(), c.keptHeight);
        EXPECT_EQ(image.Canvas().Pen().Width(), 5);
    }
}

// 16384 x 16385 x 4 bytes is 65536 bytes over 2^30, and 268435457 x 1 x 4 is 4 bytes over, so both
// are refused; the error text must name the requested size.
TEST(Image, RefusesAPictureOverOneGibibyteAndNamesItsSize) {
    struct Case {
        int width, height;
        const char *named;
    } const cases[] = {
        {16384, 16385, "16384 x 16385 pixels"},
        {268435457, 1, "268435457 x 1 pixels"},
        {INT_MAX, INT_MAX, "2147483647 x 2147483647 pixels"},
    };
    for (const auto &c : cases) {
        TImage image;
        image.SetWidth(c.width);
        image.SetHeight(c.height);
        try {
            // Canvas() throws here instead of returning, so the following line is reached only if
            // the oversized picture was made.
            image.Canvas();
            ADD_FAILURE() << c.named << " was made";
        } catch (const Exception &error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
        // A refused request leaves no picture behind, so the next Canvas() call tries again with
        // the current size.
        EXPECT_FALSE(image.HasPicture());

        // Nothing changed, so a smaller size still works.
        image.SetHeight(1);
        image.SetWidth(2);
        image.Canvas();
        EXPECT_EQ(ImageOf(image.Picture()).size(), QSize(2, 1));
    }
}

// Zero is a valid pen width; any negative width, down to INT_MIN, is ignored and the earlier width
// stays.
TEST(Canvas, PenIgnoresNegativeWidths) {
    TPen pen;
    pen.SetWidth(0);
    EXPECT_EQ(pen.Width(), 0);
    pen.SetWidth(7);
    pen.SetWidth(-2);
    EXPECT_EQ(pen.Width(), 7);
    pen.SetWidth(INT_MIN);
    EXPECT_EQ(pen.Width(), 7);
    // Colours are 0x00BBGGRR: 0x00FF8040 has red 0x40, green 0x80 and blue 0xFF, so its ARGB form
    // is 0xFF4080FF.
    pen.SetColor(0x00FF8040);
    EXPECT_EQ(pen.Rgb(), 0xFF4080FFu);
}

// Setting a colour forces the brush solid, while choosing bsClear resets the colour to white.
TEST(Canvas, ClearBrushIsWhiteAndAColourMakesItSolid) {
    TBrush brush;
    brush.SetColor(0x123456);
    EXPECT_EQ(brush.Style(), bsSolid);
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Style(), bsClear);
    EXPECT_EQ(brush.Color(), clWhite);

    brush.SetStyle(bsSolid);
    EXPECT_EQ(brush.Color(), clWhite) << "solid again, but still white";

    // Order matters: a colour set after bsClear turns the brush solid again with that colour.
    brush.SetStyle(bsClear);
    brush.SetColor(clBlack);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Color(), clBlack);
}

// An empty name is ignored, and names longer than 31 bytes are cut to exactly 31 bytes.
TEST(Canvas, FontNameIgnoresEmptyAndKeeps31Bytes) {
    TFont font;
    const AnsiString initial = font.Name();
    font.SetName("");
    EXPECT_EQ(font.Name(), initial);

    // 20 double-byte characters: the 31st byte is the lead byte of the 16th.
    AnsiString forty;
    for (int i = 0; i < 20; ++i)
        forty += "\x82\xA0";
    font.SetName(forty);
    // The cut is by bytes, so the lead byte of the 16th double-byte character is kept on its own
    // rather than dropped.
    EXPECT_EQ(font.Name(), forty.substr(0, 31));
    EXPECT_EQ(font.Name().size(), 31u);

    font.SetName("Times New Roman");
    EXPECT_EQ(font.Name(), "Times New Roman");
}

// The em height is the point size times 4/3 rounded, with negative sizes taken by magnitude and at
// least 1: 20 gives 26.67 and so 27, 2 gives 3, 0 gives 1, -20 gives 27.
TEST(Canvas, FontSizeGivesRoundedEmHeightWithinBounds) {
    struct Case {
        int points, em;
    } const cases[] = {
        {9, 12},
        {20, 27},
        {1, 1},
        {2, 3},
        {72, 96},
        {0, 1},
        {-20, 27},
        {6144, 8192},
        {6145, 8193},
        {-6145, 8193},
        {49151, 65535}, // the largest em a font engine renders
        {49152, 65536}, // the smallest drawn from outlines
        {1610612735, INT_MAX},
        {1610612736, INT_MAX}, // larger than any surface's coordinates
        {INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX},
    };
    // At the top end the result saturates: 1610612735 x 4/3 is 2147483646.67, which rounds to
    // INT_MAX, and every larger size, INT_MIN included, stays at INT_MAX.
    for (const auto &c : cases) {
        TFont font;
        font.SetSize(c.points);
        EXPECT_EQ(font.Size(), c.points);
        // Size() returns the points as set, even negative or huge; only EmHeight() is derived.
        EXPECT_EQ(font.EmHeight(), c.em) << c.points << " points";
    }
}

// These tests resolve faces and measure glyphs, so they run under the GUI test fixture.
class CanvasFont : public GuiTest {};

TEST_F(CanvasFont, RequestFollowsNameAndSize) {
    TImage image;
    TCanvas &canvas = image.Canvas();
    FontRequest request = canvas.Font().Request();
    // The default face resolves to the IPAPGothic family at an em of 12.
    EXPECT_EQ(TextLayout(request).Family(), "IPAPGothic");
    EXPECT_EQ(request.em, 12);

    canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
    canvas.Font().SetSize(20);
    request = canvas.Font().Request();
    // The request keeps the face name exactly as the script gave it; the mapping to IPAGothic
    // happens only when TextLayout resolves it.
    EXPECT_EQ(request.face, EncodeCp932(u"ＭＳゴシック")) << "the face as the script names it";
    EXPECT_EQ(request.em, 27);

    // The metrics text drawing is measured against.
    TextLayout layout(request);
    EXPECT_EQ(layout.Family(), "IPAGothic");
    EXPECT_EQ(layout.Ascent(), 24);
    EXPECT_EQ(layout.Descent(), 5);
    std::vector<PlacedGlyph> glyphs;
    // Half-width characters advance 14 pixels at em 27: "ABC" is 3 x 14 = 42 and the eight
    // characters of "00.02.06" are 8 x 14 = 112.
    EXPECT_EQ(layout.Layout(u"ABC", glyphs), 42);
    EXPECT_EQ(layout.Layout(u"00.02.06", glyphs), 112);

    // The font colour is not part of the request, so changing it leaves the request equal to the
    // earlier one.
    canvas.Font().SetColor(clRed);
    EXPECT_EQ(canvas.Font().Request(), request);
    // A size of -9 is measured as 9, giving the same em of 12 as the default size.
    canvas.Font().SetSize(-9);
    EXPECT_EQ(canvas.Font().Request().em, 12);
    canvas.Font().SetName("Korvena Unknown Face");
    EXPECT_EQ(canvas.Font().Request().face, "Korvena Unknown Face");
}

TEST_F(CanvasFont, HugeAndTinyFontsStayUsable) {
    TImage image;
    TCanvas &canvas = image.Canvas();
    canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
    // INT_MAX and INT_MIN saturate the em, 0 gives em 1, and 49152 is the first size at em 65536;
    // each must still resolve a face with positive metrics and nonzero text size.
    for (const int points : {INT_MAX, INT_MIN, 0, 49152}) {
        canvas.Font().SetSize(points);
        TextLayout layout(canvas.Font().Request());
        ASSERT_GT(layout.FaceCount(), 0u);
        EXPECT_EQ(layout.Family(), "IPAGothic") << points;
        EXPECT_EQ(layout.Em(), canvas.Font().EmHeight()) << points;
        EXPECT_GT(layout.Ascent(), 0) << points;
        EXPECT_GE(layout.Descent(), 0) << points;
        EXPECT_GT(canvas.TextWidth("A"), 0) << points;
        EXPECT_GT(canvas.TextHeight("A"), 0) << points;
    }
}

// Drawing through the canvas: the pen, brush and font as set must reach the rasteriser, the
// current position must carry from one operation to the next, and the observer must see each
// operation with the state it drew with.
namespace {} // namespace

class CanvasDrawing : public GuiTest {
protected:
    // Gives the image a picture of the size, all green so that any change shows, and the canvas
    // a red pen of width 1, a clear brush and red IPAGothic at 27 pixels.
    static TCanvas &Prepare(TImage &image, int width, int height) {
        image.SetWidth(width);
        image.SetHeight(height);
        TCanvas &canvas = image.Canvas();
        // The fill has to follow Canvas(), since the picture does not exist before that call.
        WritableImageOf(image.Picture()).fill(Green);
        canvas.Pen().SetColor(clRed);
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
        canvas.Font().SetSize(20);
        canvas.Font().SetColor(clRed);
        return canvas;
    }
};

TEST_F(CanvasDrawing, ShapesTakeThePenAndBrushAsSet) {
    TImage image;
    TCanvas &canvas = Prepare(image, 60, 40);
    const QImage &picture = ImageOf(image.Picture());

    // Colour values are 0x00BBGGRR: 0xFF0000 is blue.
    canvas.Brush().SetColor(0xFF0000);
    // The outline covers columns 2 to 11 and rows 3 to 9: the right and bottom coordinates, 12 and
    // 10, are exclusive.
    canvas.Rectangle(2, 3, 12, 10);
    EXPECT_EQ(Row(picture, 3), "2..11");
    EXPECT_EQ(Row(picture, 9), "2..11");
    EXPECT_EQ(Column(picture, 2), "3..9");
    EXPECT_EQ(Row(picture, 5, Blue), "3..10");
    EXPECT_EQ(picture.pixel(12, 5), Green) << "the right edge is left out";

    // A clear brush leaves the inside as it was; a wide pen is centred on the outline.
    canvas.Brush().SetStyle(bsClear);
    // A width-3 pen centred on the outline at x 20 and x 49 covers 19..21 and 48..50; on y 10 and
    // y 29 it covers 9..11 and 28..30.
    canvas.Pen().SetWidth(3);
    canvas.Rectangle(20, 10, 50, 30);
    EXPECT_EQ(Row(picture, 20, Red), "19..21 48..50");
    EXPECT_EQ(Column(picture, 35, Red), "9..11 28..30");
    EXPECT_EQ(picture.pixel(19, 9), Green) << "round join";
    EXPECT_EQ(picture.pixel(35, 20), Green);
}

// MoveTo only sets the position; each LineTo draws from it and leaves the position at its end
// point.
TEST_F(CanvasDrawing, LinesStartAtTheCurrentPosition) {
    TImage image;
    TCanvas &canvas = Prepare(image, 40, 30);
    const QImage &picture = ImageOf(image.Picture());
    canvas.MoveTo(10, 5);
    EXPECT_EQ(canvas.PenPos(), (CanvasPoint{10, 5}));
    EXPECT_EQ(Count(picture, Red), 0) << "MoveTo draws nothing";
    canvas.LineTo(30, 5);
    canvas.LineTo(30, 20);
    EXPECT_EQ(canvas.PenPos(), (CanvasPoint{30, 20}));
    EXPECT_EQ(Row(picture, 5), "10..30");
    // Column 30 runs 5..19 because the end pixel (30, 20) is left out, while row 5 reaches 30 only
    // because the second line starts there.
    EXPECT_EQ(Column(picture, 30), "5..19") << "the end pixel is left out";

    // Text moves the position to the end of its cell.
    canvas.TextOut(2, 6, "AB");
    // "AB" is two 14-pixel cells, so the position moves to x 2 + 28 and keeps the y it was drawn
    // at.
    EXPECT_EQ(canvas.PenPos(), (CanvasPoint{2 + 28, 6}));
}

// A dashed thin pen draws 18 pixels, leaves 6, and repeats; the gaps take the brush colour when
// the brush is solid.
TEST_F(CanvasDrawing, DashGapsTakeASolidBrushAndKeepWhatIsUnderAClearOne) {
    TImage image;
    TCanvas &canvas = Prepare(image, 40, 4);
    const QImage &picture = ImageOf(image.Picture());
    canvas.Pen().SetStyle(psDash);
    canvas.MoveTo(0, 1);
    canvas.LineTo(40, 1);
    // The clear brush from Prepare leaves the gap pixels 18..23 at their green fill.
    EXPECT_EQ(Row(picture, 1, Red), "0..17 24..39");
    EXPECT_EQ(Row(picture, 1, Green), "18..23");

    // Setting a brush colour also makes the brush solid, so the next dashed line paints its gaps
    // blue.
    canvas.Brush().SetColor(0xFF0000);
    canvas.MoveTo(0, 2);
    canvas.LineTo(40, 2);
    EXPECT_EQ(Row(picture, 2, Red), "0..17 24..39");
    EXPECT_EQ(Row(picture, 2, Blue), "18..23");

    // A wide styled pen draws solid.
    canvas.Pen().SetWidth(2);
    // With width 2 the dash style no longer applies and the whole row is red.
    canvas.MoveTo(0, 3);
    canvas.LineTo(39, 3);
    EXPECT_EQ(Row(picture, 3, Red), "0..39");
}

// Pen, brush and font colours with any bits outside 0x00FFFFFF, negative values and the system
// colour included, all draw black.
TEST_F(CanvasDrawing, ColoursOutsideTheRgbRangeDrawBlack) {
    struct Case {
        TColor pen, brush, font;
    } const cases[] = {
        {0x1000000, -2, clWindowText},
        {-5, static_cast<TColor>(0x80000005u), 0x12345678},
        {INT_MIN, INT_MAX, -1},
    };
    for (const auto &c : cases) {
        TImage image;
        TCanvas &canvas = Prepare(image, 40, 30);
        canvas.Pen().SetColor(c.pen);
        canvas.Brush().SetColor(c.brush);
        canvas.Font().SetColor(c.font);
        canvas.Rectangle(0, 0, 10, 10);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(12, 0, "A");
        const QImage &picture = ImageOf(image.Picture());
        const QImage box = picture.copy(0, 0, 12, 12);
        EXPECT_EQ(Row(box, 0, Black), "0..9") << c.pen;
        EXPECT_EQ(Row(box, 5, Black), "0..9") << c.brush;
        // The black pixels are the filled 10 x 10 rectangle, 100 of them, plus those of the "A"
        // cell, which is 14 wide and 29 high at x 12.
        EXPECT_EQ(Count(picture, Black), 100 + Count(picture.copy(12, 0, 14, 29), Black));
        EXPECT_GT(Count(picture.copy(12, 0, 14, 29), Black), 20) << c.font;
        // Only black and the green fill may remain, so no out-of-range colour leaks into any other
        // pixel value.
        EXPECT_EQ(Count(picture, Black) + Count(picture, Green), 40 * 30) << "nothing else";
    }
}

TEST_F(CanvasDrawing, TextIsMeasuredAndDrawnInTheFontAsSet) {
    TImage image;
    TCanvas &canvas = Prepare(image, 120, 40);
    const QImage &picture = ImageOf(image.Picture());

    struct Case {
        AnsiString text;
        int width;
    } const cases[] = {
        {"ABC", 42},
        {"AB", 28}, // after a longer text sharing its start
        {"ABC", 42},
        {"00.02.06", 112},
        {EncodeCp932(u"経理部"), 84}, // full-width, decoded from CP932
        {"", 0},
    };
    for (const auto &c : cases) {
        // Width is the sum of advances, 14 per half-width and 28 per full-width character, and the
        // empty text measures 0.
        EXPECT_EQ(canvas.TextWidth(c.text), c.width) << ToUtf8(DecodeCp932(c.text));
        // Height is the cell height, ascent 24 plus descent 5, and does not depend on the text.
        EXPECT_EQ(canvas.TextHeight(c.text), 29) << ToUtf8(DecodeCp932(c.text));
    }
    // At 9 points the em is 12, so "ABC" measures 18 and 13 high; measuring uses the font as it is
    // at the call.
    canvas.Font().SetSize(9);
    EXPECT_EQ(canvas.TextWidth("ABC"), 18) << "the size as it is at the call";
    EXPECT_EQ(canvas.TextHeight("ABC"), 13);
    canvas.Font().SetSize(20);

    // A solid brush paints the cell, then the glyphs take the font colour.
    canvas.Brush().SetColor(0xFF0000);
    canvas.TextOut(5, 4, "AB");
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            // The "AB" cell at (5, 4) is 28 wide and 29 high; inside it every pixel is either the
            // blue brush or a red glyph pixel, and outside it nothing changed.
            const bool inCell = x >= 5 && x < 5 + 28 && y >= 4 && y < 4 + 29;
            const QRgb pixel = picture.pixel(x, y);
            ASSERT_TRUE(inCell ? pixel == Blue || pixel == Red : pixel == Green) << x << "," << y;
        }
    }
    const int glyphPixels = Count(picture, Red);
    EXPECT_GT(glyphPixels, 40);

    // A clear brush changes the glyph pixels only.
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(0xFF0000);
    canvas.TextOut(60, 4, "AB");
    const QImage cell = picture.copy(60, 4, 28, 29);
    // Drawn with a clear brush in blue, the second cell turns exactly as many pixels blue as the
    // first turned red, and the rest of the cell stays green.
    EXPECT_EQ(Count(cell, Blue), glyphPixels);
    EXPECT_EQ(Count(cell, Green), 28 * 29 - glyphPixels);
    EXPECT_EQ(Count(picture, Green), 120 * 40 - 28 * 29 - glyphPixels);
}

TEST_F(CanvasDrawing, EachTextIsDrawnAsItIsAfterAnother) {
    TImage image, fresh;
    TCanvas &canvas = Prepare(image, 40, 30);
    TCanvas &only = Prepare(fresh, 40, 30);
    canvas.Brush().SetColor(clWhite);
    only.Brush().SetColor(clWhite);
    // Drawing "B" over "A" with a solid brush must give the same pixels as "B" alone: the cell is
    // repainted and nothing of the earlier text or its layout carries over.
    canvas.TextOut(3, 0, "A");
    canvas.TextOut(3, 0, "B");
    only.TextOut(3, 0, "B");
    EXPECT_EQ(ImageOf(image.Picture()), ImageOf(fresh.Picture()));
}

namespace {

// A device that writes down what the canvas settled, one line an operation.
std::string Number(double value) {
    // Uses the stream's default formatting, so values are written with six significant digits and
    // no trailing zeros.
    std::ostringstream text;
    text << value;
    return text.str();
}

// Records each device call as one text line, and keeps the rotated glyphs themselves in turned so
// their exact values can be compared.
class Recorder : public CanvasDevice {
public:
    void Begin(int width, int height) override {
        operations.push_back("Begin " + std::to_string(width) + " " + std::to_string(height));
    }
    void ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const DeviceStroke &stroke) override {
        Add("Thin", {x0, y0, x1, y1});
        // The dash count and whether gaps are painted show how the pen style and brush were
        // settled for a thin line.
        operations.back() +=
            " dashes " + std::to_string(stroke.dashes.size()) + (stroke.paintGaps ? " gaps" : "");
    }
    void WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) override {
        Add("Wide", {x0, y0, x1, y1, pen.width});
    }
    void Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) override {
        // The last three numbers are the pen width, whether the thin pen is styled and whether the
        // brush is solid, written as 0 or 1.
        Add("Shape",
            {shape.left, shape.top, shape.right, shape.bottom, shape.cornerWidth,
             shape.cornerHeight, pen.width, int64_t{pen.thin.Styled()}, int64_t{brush.solid}});
    }
    void FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb) override {
        Add("Box", {left, top, right, bottom});
    }
    void Glyphs(const DeviceText &text) override {
        Add("Glyphs '" + ToUtf8(text.text) + "'",
            {text.x, text.y, text.width, text.ascent, text.descent,
             static_cast<int64_t>(text.glyphs.size())});
    }
    void TurnedGlyphs(const DeviceTurnedText &text) override {
        // Writes one line per glyph, so a ring or column of n characters adds n lines.
        for (const TurnedGlyph &g : text.glyphs) {
            operations.push_back("Turned '" + ToUtf8(g.character) + "' " + Number(g.centreX) + " " +
                                 Number(g.centreY) + " " + Number(g.angle));
            turned.push_back(g);
        }
    }

    std::vector<std::string> operations;
    std::vector<TurnedGlyph> turned;

private:
    // The name is taken by value and extended with each number, separated by single spaces.
    void Add(std::string name, std::initializer_list<int64_t> numbers) {
        for (const int64_t n : numbers)
            name += " " + std::to_string(n);
        operations.push_back(name);
    }
};

} // namespace

// The canvas settles every rule before a device sees a shape: corners sorted and the right and
// bottom edges left out, small corners as rectangles, corners limited to the box, a pattern only
// on a thin pen, no zero-length thin line, the text cell from the font's metrics.
TEST_F(CanvasDrawing, DevicesGetTheGeometrySettled) {
    TImage image;
    Recorder recorder;
    // The device must be attached before Prepare, so that the Begin call made when the picture is
    // created is recorded.
    image.SetDevice(&recorder);
    TCanvas &canvas = Prepare(image, 60, 40);
    canvas.Brush().SetColor(clWhite);
    canvas.Pen().SetStyle(psDot);

    canvas.MoveTo(1, 2);
    canvas.LineTo(30, 4);
    // A second LineTo to the same point is a zero-length thin line, and no operation is recorded
    // for it.
    canvas.LineTo(30, 4);
    // The corners (7, 8) and (5, 6) are sorted, then the exclusive right and bottom edges give the
    // shape 5 6 6 7.
    canvas.Rectangle(7, 8, 5, 6);
    // A zero-width rectangle, left and right both 5, reaches the device as nothing.
    canvas.Rectangle(5, 6, 5, 9);
    // A corner of width 1 is drawn as a plain rectangle, so the recorded corner size is 1 x 1.
    canvas.RoundRect(10, 10, 50, 50, 1, 9);
    // The corner width -30 is taken as 30 and the corner height 30 is cut to the box height of 10.
    canvas.RoundRect(10, 10, 50, 20, -30, 30);
    // Sorted, the box runs from (-1, INT_MIN) to (INT_MAX - 1, -3); its corner sizes, the full
    // width 2147483648 and height 2147483646, need 64 bits.
    canvas.Ellipse(-1, -2, INT_MAX, INT_MIN);
    canvas.Pen().SetWidth(3);
    // At width 3 the line goes to the device as a wide line from the current position (30, 4).
    canvas.LineTo(31, 4);
    // The wide pen's dot style is reported as not styled, since a pattern applies only to a thin
    // pen.
    canvas.Rectangle(1, 1, 3, 3);
    // With the solid white brush the cell is filled first: from (3, 4) the 28 x 29 cell ends
    // inclusively at (30, 32), then two glyphs are drawn with ascent 24 and descent 5.
    canvas.TextOut(3, 4, "AB");
    // Empty text and the TextWidth call below record nothing.
    canvas.TextOut(7, 8, "");
    EXPECT_EQ(canvas.TextWidth("ABC"), 42);

    const std::vector<std::string> expected = {
        "Begin 60 40",
        "Thin 1 2 30 4 dashes 2 gaps",
        "Shape 5 6 6 7 1 1 1 1 1",
        "Shape 10 10 49 49 1 1 1 1 1",
        "Shape 10 10 49 19 30 10 1 1 1",
        "Shape -1 -2147483648 2147483646 -3 2147483648 2147483646 1 1 1",
        "Wide 30 4 31 4 3",
        "Shape 1 1 2 2 1 1 3 0 1",
        "Box 3 4 30 32",
        "Glyphs 'AB' 3 4 28 24 5 2",
    };
    EXPECT_EQ(recorder.operations, expected);
}

// A picture without pixels takes every operation without effect but the current position.
TEST_F(CanvasDrawing, PictureWithoutPixelsDrawsNothingSafely) {
    // A zero width with nonzero height gives a null picture, yet the canvas exists and keeps its
    // state.
    TImage image;
    TCanvas &canvas = Prepare(image, 0, 40);
    ASSERT_TRUE(ImageOf(image.Picture()).isNull());
    canvas.Brush().SetColor(clBlack);
    canvas.Pen().SetStyle(psDot);
    canvas.MoveTo(-5, 7);
    canvas.LineTo(INT_MAX, INT_MIN);
    canvas.Rectangle(0, 0, 10, 10);
    canvas.RoundRect(0, 0, 10, 10, 4, 4);
    canvas.Ellipse(0, 0, 10, 10);
    canvas.TextOut(1, 2, "ABC");
    // TextOut still advances the position by the measured width: 1 + 42 = 43.
    EXPECT_EQ(canvas.PenPos(), (CanvasPoint{43, 2}));
    // Height comes from the font's metrics, so even empty text reports 29 with no pixels to draw
    // into.
    EXPECT_EQ(canvas.TextHeight(""), 29);
    EXPECT_TRUE(ImageOf(image.Picture()).isNull());
}

// Taking the picture out of its image leaves the canvas drawing nowhere, never into pixels that
// now belong to someone else (a use after free under ASan once they are gone).
TEST_F(CanvasDrawing, PictureTakenOutAfterTextIsSafeAndTextDrawsAgain) {
    {
        TImage image;
        TCanvas &canvas = Prepare(image, 40, 30);
        canvas.TextOut(0, 0, "A");
        // After TakePicture the image holds no picture, and the canvas must not write into the
        // pixels that were taken.
        std::optional<korvena::Picture> taken = image.TakePicture();
        const QImage before = ImageOf(*taken).copy();
        EXPECT_GT(Count(before, Red), 20);
        taken.reset();
        // Drawing after the taken picture is destroyed must touch nothing; the image's picture
        // stays null.
        canvas.TextOut(0, 0, "B");
        EXPECT_TRUE(image.Picture().Null());
    }
    TImage image;
    TCanvas &canvas = Prepare(image, 60, 30);
    canvas.TextOut(0, 0, "A");
    const QImage first = ImageOf(image.Picture()).copy();
    canvas.TextOut(30, 0, "A");
    // The two "A" cells at x 0 and x 30 do not overlap, as each is 14 wide, so the red count
    // exactly doubles.
    EXPECT_EQ(Count(ImageOf(image.Picture()), Red), 2 * Count(first, Red));
}

// Pictures made on several threads share one budget: a picture that doesn't fit beside another
// thread's waits until that one is gone; one thread's own pictures never wait for each other.
TEST(Image, PicturesOfSeveralThreadsShareOneBudget) {
    // A 1024 x 768 picture at 4 bytes a pixel takes 3 MiB, so two of them exceed the 4 MiB limit.
    constexpr int64_t Limit = int64_t{4} << 20; // 4 MiB: pictures of 1024 x 768 take 3 MiB
    // The limit is shared by every thread, so it is put back to the maximum at the end of the test
    // to keep other tests unaffected.
    TImage::SetPictureByteLimit(Limit);
    auto first = std::make_unique<TImage>();
    first->SetWidth(1024);
    first->SetHeight(768);
    first->Canvas();
    EXPECT_EQ(PictureBudget::Held(), uint64_t{3} << 20);

    // The same thread may hold more than the budget: it would otherwise wait for itself.
    {
        // This second picture belongs to the same thread as the first, so it is made at once and
        // the budget holds 6 MiB.
        TImage second;
        second.SetWidth(1024);
        second.SetHeight(768);
        second.Canvas();
        EXPECT_EQ(PictureBudget::Held(), uint64_t{6} << 20);
    }

    std::atomic<bool> made{false};
    std::thread other([&] {
        TImage image;
        image.SetWidth(1024);
        image.SetHeight(768);
        image.Canvas();
        made = true;
    });
    // The other thread's picture cannot fit beside the first, so after this pause it should still
    // be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(made) << "made beside a picture that leaves too little";
    // Freeing the first picture returns its 3 MiB, which lets the waiting thread make its picture
    // and finish.
    first.reset();
    other.join();
    EXPECT_TRUE(made);
    EXPECT_EQ(PictureBudget::Held(), 0u);
    TImage::SetPictureByteLimit(TImage::MaxPictureBytes);
}

// Ring text: the cell centres lie r - (ascent + descent) / 2 from the centre, evenly spaced from
// a1 to a2 whichever way that runs, a lead and trail byte pair is one character, and a quarter
// turn lands exactly. IPAGothic at 27 pixels: cells 29 high, so centres lie r - 14.5 out.
TEST_F(CanvasDrawing, RingTextPlacesEachCharacterOnItsAngle) {
    struct Placed {
        std::string character;
        double angle, x, y;
    };
    // The ring radius is 100 and the cells are 29 high, so glyph centres lie 100 - 29 / 2 = 85.5
    // from the centre.
    const double d = 100 - 14.5;
    const auto at = [d](std::string character, double degrees) {
        // Angles run clockwise from twelve o'clock on the screen: 0 degrees gives (200, 214.5) and
        // 90 gives (285.5, 300).
        const double radians = degrees * 3.14159265358979323846 / 180;
        return Placed{std::move(character), std::fmod(degrees + 360, 360),
                      200 + d * std::sin(radians), 300 - d * std::cos(radians)};
    };
    struct Case {
        const char *what;
        AnsiString text;
        int a1, a2;
        std::vector<Placed> expected;
    } const cases[] = {
        {"quarter turns",
         "ABCD",
         0,
         270,
         {{"A", 0, 200, 214.5},
          {"B", 90, 285.5, 300},
          {"C", 180, 200, 385.5},
          {"D", 270, 114.5, 300}}},
        {"anticlockwise", "ABC", 90, -90, {at("A", 90), at("B", 0), at("C", 270)}},
        {"one character at the middle", "A", 10, 50, {at("A", 30)}},
        {"even spacing",
         "ABCDE",
         0,
         100,
         {at("A", 0), at("B", 25), at("C", 50), at("D", 75), at("E", 100)}},
        {"across twelve o'clock", "ABC", 350, 370, {at("A", 350), at("B", 0), at("C", 10)}},
        {"double-byte characters",
         EncodeCp932(u"佐藤A"),
         -60,
         60,
         {at("佐", 300), at("藤", 0), at("A", 60)}},
        {"whole turns of 32-bit angles",
         "AB",
         -2147483640,
         2147483640,
         // -2147483640 = -5965232 x 360 - 120 and the other the same, mirrored.
         {at("A", 240), at("B", 120)}},
    };
    // Characters are spaced evenly from a1 to a2, that is (a2 - a1) / (n - 1) apart, like 25
    // degrees for five over 100, and a single character sits at the middle, 30 for 10..50.
    for (const Case &c : cases) {
        TImage image;
        Recorder recorder;
        image.SetDevice(&recorder);
        TCanvas &canvas = Prepare(image, 400, 400);
        canvas.Brush().SetColor(static_cast<TColor>(0xFF0000));
        canvas.MoveTo(7, 8);
        // Angles are reported reduced into 0..360, so -90 appears as 270 and 370 as 10.
        canvas.TextArc(c.text, 200, 300, 100, c.a1, c.a2);
        // Ring text leaves the current position where MoveTo put it.
        EXPECT_EQ(canvas.PenPos(), (CanvasPoint{7, 8})) << c.what;
        ASSERT_EQ(recorder.turned.size(), c.expected.size()) << c.what;
        // Glyphs only: no cell background whatever the brush.
        for (const std::string &op : recorder.operations)
            EXPECT_EQ(op.rfind("Box", 0), std::string::npos) << c.what << ": " << op;
        // Each glyph is matched in drawing order on its character, angle and centre, to within
        // 1e-9.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const TurnedGlyph &g = recorder.turned[i];
            const Placed &e = c.expected[i];
            EXPECT_EQ(ToUtf8(g.character), e.character) << c.what << " #" << i;
            EXPECT_NEAR(g.angle, e.angle, 1e-9) << c.what << " #" << i;
            EXPECT_NEAR(g.centreX, e.x, 1e-9) << c.what << " #" << i;
            EXPECT_NEAR(g.centreY, e.y, 1e-9) << c.what << " #" << i;
        }
    }
    // Quarter turns are exact, not merely near.
    TImage image;
    Recorder recorder;
    image.SetDevice(&recorder);
    Prepare(image, 400, 400).TextArc("ABCD", 200, 300, 100, 0, 270);
    ASSERT_EQ(recorder.turned.size(), 4u);
    // The quarter turns must come out exactly, with no rounding left from the sine and cosine.
    EXPECT_EQ(recorder.turned[1].angle, 90.0);
    EXPECT_EQ(recorder.turned[1].centreY, 300.0);
    EXPECT_EQ(recorder.turned[3].angle, 270.0);
    EXPECT_EQ(recorder.turned[3].centreX, 114.5);
}

// A column as wide as a full-width character (28 pixels in IPAGothic at 27) advancing by it;
// each character centred across it; full-width ones take their vertical forms (which stand
// for no character), half-width ones keep their own glyph.
TEST_F(CanvasDrawing, ColumnTextAdvancesByTheFullWidthAndCentresEachCharacter) {
    TImage image;
    Recorder recorder;
    image.SetDevice(&recorder);
    TCanvas &canvas = Prepare(image, 200, 200);
    // The text mixes a full-width kanji, a half-width letter, a full-width bracket and a
    // full-width long mark.
    const AnsiString text = EncodeCp932(u"漢A「ー");
    // The column is as wide as one full-width character, 28, and four characters advance 4 x 28 =
    // 112 down it; the empty text measures 0 x 0.
    EXPECT_EQ(canvas.VerticalExtent(text), (CanvasSize{28, 4 * 28}));
    EXPECT_EQ(canvas.VerticalExtent(""), (CanvasSize{0, 0}));
    // Centres lie at x 10 + 28 / 2 = 24 and y 20 + 28 i + 29 / 2, giving 34.5, 62.5, 90.5 and
    // 118.5.
    canvas.TextVertical(10, 20, text);
    ASSERT_EQ(recorder.turned.size(), 4u);
    struct Expected {
        std::string character;
        int64_t cellWidth;
        double x, y;
        bool verticalForm;
    } const expected[] = {
        {"漢", 28, 24, 34.5, false},
        {"A", 14, 24, 62.5, false},
        {"", 28, 24, 90.5, true},
        {"", 28, 24, 118.5, true},
    };
    // Each character is laid out horizontally on its own, so its ordinary glyph can be compared
    // with the glyph the column used.
    const char16_t *const characters[] = {u"漢", u"A", u"「", u"ー"};
    TextLayout font(canvas.Font().Request());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TurnedGlyph &g = recorder.turned[i];
        EXPECT_EQ(ToUtf8(g.character), expected[i].character) << i;
        EXPECT_EQ(g.cellWidth, expected[i].cellWidth) << i;
        // Every cell is centred on the same x whatever its width, the half-width "A" at 14 as well
        // as the 28-wide ones.
        EXPECT_EQ(g.centreX, expected[i].x) << i;
        EXPECT_EQ(g.centreY, expected[i].y) << i;
        EXPECT_EQ(g.angle, 0.0) << i;
        std::vector<PlacedGlyph> horizontal;
        font.Layout(characters[i], horizontal);
        ASSERT_EQ(horizontal.size(), 1u) << i;
        // The bracket and the long mark must use a glyph different from their horizontal one,
        // recorded with no character; the kanji and "A" keep theirs.
        EXPECT_EQ(g.glyph != horizontal[0].glyph, expected[i].verticalForm) << i;
    }
}
