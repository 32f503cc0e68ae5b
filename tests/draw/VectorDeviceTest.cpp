#include "korvena/draw/qt/VectorDevice.h"

#include "korvena/draw/Canvas.h"
#include "korvena/draw/Image.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/qt/Codepage.h"

#include "tests/support/GuiTest.h"
#include "tests/support/Pixels.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace korvena;

using pixels::Row;

namespace {

constexpr QRgb Pen = 0xFF0000FF;   // blue
constexpr QRgb Brush = 0xFF00FF00; // green
constexpr QRgb None = 0x00000000;

// Draws on a canvas of its own through the vector device and paints it back at one unit a pixel,
// without antialiasing, so the vectors' pixels can be held against the rasteriser's rules.
class VectorDeviceTest : public GuiTest {
protected:
    VectorDeviceTest() {
        canvas_.SetDevice(&recorder_);
        canvas_.Pen().SetColor(0xFF0000); // BGR: blue
        canvas_.Brush().SetStyle(bsClear);
    }

    void SolidBrush() { canvas_.Brush().SetColor(0x00FF00); }

    QImage Paint(int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        recorder_.Begin(width, height);
        recorder_.Paint(painter, Qt::transparent);
        return image;
    }

    void Line(int x1, int y1, int x2, int y2) {
        canvas_.MoveTo(x1, y1);
        canvas_.LineTo(x2, y2);
    }

    VectorDevice recorder_;
    TCanvas canvas_;
};

} // namespace

TEST_F(VectorDeviceTest, ThinLineCoversItsStartPixelAndNotItsEnd) {
    Line(10, 10, 220, 10);
    Line(30, 20, 30, 20); // zero length: nothing
    const QImage image = Paint(240, 30);
    EXPECT_EQ(Row(image, 10, Pen), "10..219");
    EXPECT_TRUE(Row(image, 9, Pen).empty());
    EXPECT_TRUE(Row(image, 11, Pen).empty());
    EXPECT_TRUE(Row(image, 20, Pen).empty());
}

TEST_F(VectorDeviceTest, WidePensLieOnThePixelGrid) {
    canvas_.Pen().SetWidth(3);
    Line(10, 60, 220, 60);
    canvas_.Pen().SetWidth(2);
    Line(10, 80, 220, 80);
    const QImage image = Paint(240, 100);
    // Width 3 covers p-1..p+1 across and includes the end point with its round cap (a true
    // circle, which also touches the corner pixels beside the end point).
    EXPECT_EQ(Row(image, 60, Pen), "9..221");
    EXPECT_TRUE(Row(image, 58, Pen).empty());
    EXPECT_TRUE(Row(image, 62, Pen).empty());
    // Width 2 covers p-1..p.
    EXPECT_FALSE(Row(image, 79, Pen).empty());
    EXPECT_FALSE(Row(image, 80, Pen).empty());
    EXPECT_TRUE(Row(image, 78, Pen).empty());
    EXPECT_TRUE(Row(image, 81, Pen).empty());
}

TEST_F(VectorDeviceTest, ThinRectangleOutlinesX1ToX2MinusOneAndFillsInside) {
    SolidBrush();
    canvas_.Rectangle(50, 30, 10, 10); // corners unsorted
    const QImage image = Paint(60, 40);
    EXPECT_EQ(Row(image, 10, Pen), "10..49");
    EXPECT_EQ(Row(image, 29, Pen), "10..49");
    EXPECT_EQ(Row(image, 20, Pen), "10 49");
    EXPECT_EQ(Row(image, 20, Brush), "11..48");
    EXPECT_TRUE(Row(image, 30, Pen).empty());
    EXPECT_EQ(image.pixel(50, 20), None);
}

TEST_F(VectorDeviceTest, WideRectangleIsCentredOnThePixelPath) {
    canvas_.Pen().SetWidth(3);
    canvas_.Rectangle(10, 10, 50, 30);
    const QImage image = Paint(60, 40);
    EXPECT_EQ(Row(image, 20, Pen), "9..11 48..50");
    EXPECT_EQ(Row(image, 11, Pen).substr(0, 3), "9..");
    EXPECT_TRUE(Row(image, 11, Pen).ends_with("..50"));
    EXPECT_TRUE(Row(image, 8, Pen).empty());
    EXPECT_TRUE(Row(image, 31, Pen).empty());
}

TEST_F(VectorDeviceTest, EllipseKeepsTheRectanglesBoundingPixels) {
    canvas_.Ellipse(105, 5, 115, 15);
    const QImage image = Paint(130, 30);
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != Pen)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 105);
    EXPECT_EQ(right, 114);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 14);
    // The inside stays clear with a clear brush.
    EXPECT_EQ(image.pixel(110, 10), None);
}

// A dashed line from far outside keeps its pattern in step, costs no more than a short one, and
// paints its gaps with a solid brush.
TEST_F(VectorDeviceTest, HugeDashedLineKeepsItsPhase) {
    constexpr int Start = INT_MIN + 7;
    canvas_.Pen().SetWidth(1);
    canvas_.Pen().SetStyle(psDash);
    Line(Start, 5, INT_MAX, 5);
    SolidBrush();
    Line(Start, 15, INT_MAX, 15);
    const QImage image = Paint(100, 20);
    for (int x = 0; x < image.width(); ++x) {
        const bool on = (int64_t{x} - Start) % 24 < 18;
        EXPECT_EQ(image.pixel(x, 5), on ? Pen : None) << x;
        EXPECT_EQ(image.pixel(x, 15), on ? Pen : Brush) << x;
    }
}

TEST_F(VectorDeviceTest, HugeShapesAreCutToTheSurface) {
    SolidBrush();
    canvas_.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    canvas_.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    canvas_.Pen().SetWidth(5);
    canvas_.Brush().SetStyle(bsClear);
    // Its left edge crosses the surface at x = 20 (19..23 at width 5).
    canvas_.Rectangle(21, -2000000000, 2000000000, 2000000000);
    const QImage image = Paint(50, 40);
    for (int y : {0, 20, 39}) {
        EXPECT_EQ(Row(image, y, Brush), "0..18 24..49") << y;
        EXPECT_EQ(Row(image, y, Pen), "19..23") << y;
    }
}

TEST_F(VectorDeviceTest, TextCellTakesASolidBrush) {
    canvas_.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
    canvas_.Font().SetSize(20);
    canvas_.Font().SetColor(0x0000FF); // red
    SolidBrush();
    canvas_.TextOut(10, 20, "ABC");
    canvas_.TextOut(10, 60, ""); // nothing
    const QImage image = Paint(80, 100);
    // IPAGothic at 27 pixels: "ABC" is 42 wide, the cell 29 high.
    EXPECT_EQ(image.pixel(10, 20), Brush);
    EXPECT_EQ(image.pixel(51, 48), Brush);
    EXPECT_EQ(image.pixel(52, 20), None);
    EXPECT_EQ(image.pixel(10, 49), None);
    int glyphPixels = 0;
    for (int y = 20; y < 49; ++y) {
        for (int x = 10; x < 52; ++x)
            glyphPixels += image.pixel(x, y) == 0xFFFF0000;
    }
    EXPECT_GT(glyphPixels, 50);
    EXPECT_EQ(recorder_.OperationCount(), 2u); // the cell, the glyphs
}

// Text beyond the font engine's largest em is kept as outlines cut to the surface: painted back,
// they cover the pixels the rasteriser fills from the same outlines, upright and turned.
TEST_F(VectorDeviceTest, HugeTextIsItsOutlineCutToTheSurface) {
    constexpr int side = 300;
    constexpr int points = 60000, em = 80000;
    const auto draw = [&](TCanvas &canvas) {
        canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
        canvas.Font().SetSize(points);
        canvas.Font().SetColor(0x0000FF); // red
        canvas.TextOut(-em / 10, -em * 27 / 100, EncodeCp932(u"印"));
        canvas.TextArc(EncodeCp932(u"印"), side / 2, side / 2, em / 2, 30, 30);
    };
    recorder_.Begin(side, side); // outlines are cut to the surface as they are recorded
    draw(canvas_);
    const QImage vectors = Paint(side, side);
    TImage raster;
    raster.SetWidth(side);
    raster.SetHeight(side);
    draw(raster.Canvas());
    int red = 0, differing = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool ink = ImageOf(raster.Picture()).pixel(x, y) == 0xFFFF0000;
            red += ink ? 1 : 0;
            differing += ink != (vectors.pixel(x, y) == 0xFFFF0000) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_LT(red, side * side); // an edge crosses the surface
    EXPECT_EQ(differing, 0);
    // Outlines, not text, and only where they reach the surface: the text's, and the ring
    // glyph's where the surface shows any of it.
    EXPECT_GE(recorder_.OperationCount(), 1u);
    EXPECT_LE(recorder_.OperationCount(), 2u);
}
