#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace korvena;

namespace {

using namespace raster_test;

void Line(QImage &image, int x1, int y1, int x2, int y2, const RasterPen &pen,
          const RasterBrush &brush = Clear()) {
    Rasterizer r(image);
    r.MoveTo(x1, y1);
    r.LineTo(x2, y2, pen, brush);
}

TEST(RasterLine, ThinLinesPaintTheStartPixelButNotTheEnd) {
    struct Case {
        int x1, y1, x2, y2;
        bool horizontal; // read back along row `at` or column `at`
        int at;
        std::string runs;
    } const cases[] = {
        {10, 10, 220, 10, true, 10, "10..219"},
        {220, 10, 10, 10, true, 10, "11..220"},
        {5, 2, 5, 20, false, 5, "2..19"},
        {5, 20, 5, 2, false, 5, "3..20"},
    };
    for (const int width : {0, 1}) {
        for (const Case &c : cases) {
            QImage image = Blank(230, 25);
            Line(image, c.x1, c.y1, c.x2, c.y2, Pen(width));
            const std::string runs = c.horizontal ? Row(image, c.at) : Column(image, c.at);
            EXPECT_EQ(runs, c.runs)
                << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " width " << width;
            EXPECT_EQ(Count(image, Red),
                      static_cast<int>(std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1))));
        }
    }
}

TEST(RasterLine, ZeroLengthThinLinePaintsNothingButMovesThePosition) {
    QImage image = Blank(20, 20);
    Rasterizer r(image);
    r.MoveTo(5, 5);
    r.LineTo(5, 5, Pen(1), Solid());
    EXPECT_EQ(Count(image, White), 400);
    r.LineTo(9, 7, Pen(1), Clear());
    EXPECT_EQ(r.PenPos(), QPoint(9, 7));
}

// A wide pen's round ends still meet: what remains is the pen's dot.
TEST(RasterLine, ZeroLengthWideLineIsTheRoundDot) {
    QImage image = Blank(20, 20);
    Line(image, 10, 10, 10, 10, Pen(3));
    EXPECT_EQ(Row(image, 9), "10");
    EXPECT_EQ(Row(image, 10), "9..11");
    EXPECT_EQ(Row(image, 11), "10");
    EXPECT_EQ(Count(image, Red), 5);
}

// One pixel per step of the major axis, the other coordinate rounded to nearest; an exact half
// goes to the upper (or left) pixel whichever way the line runs.
TEST(RasterLine, SlopedLinesRoundHalvesUpAndLeft) {
    struct Case {
        int x1, y1, x2, y2;
        std::string pixels; // "x,y" in drawing order
    } const cases[] = {
        {0, 0, 4, 1, "0,0 1,0 2,0 3,1"}, {4, 1, 0, 0, "4,1 3,1 2,0 1,0"},
        {0, 1, 4, 0, "0,1 1,1 2,0 3,0"}, {4, 0, 0, 1, "4,0 3,0 2,0 1,1"},
        {0, 0, 1, 4, "0,0 0,1 0,2 1,3"}, {1, 0, 0, 4, "1,0 1,1 0,2 0,3"},
        {0, 0, 3, 3, "0,0 1,1 2,2"},     {0, 0, 6, 2, "0,0 1,0 2,1 3,1 4,1 5,2"},
    };
    for (const Case &c : cases) {
        QImage image = Blank(8, 8);
        Line(image, c.x1, c.y1, c.x2, c.y2, Pen(1));
        std::string pixels;
        int found = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                found += image.pixel(x, y) == Red;
        }
        // Check each expected pixel, then that nothing else was painted.
        size_t pos = 0;
        int expected = 0;
        while (pos < c.pixels.size()) {
            const size_t comma = c.pixels.find(',', pos);
            size_t end = c.pixels.find(' ', comma);
            if (end == std::string::npos)
                end = c.pixels.size();
            const int x = std::stoi(c.pixels.substr(pos, comma - pos));
            const int y = std::stoi(c.pixels.substr(comma + 1, end - comma - 1));
            EXPECT_EQ(image.pixel(x, y), Red)
                << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " at " << x << "," << y;
            ++expected;
            pos = end + 1;
        }
        EXPECT_EQ(found, expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

// Patterns count pixels along the major axis from the start, which is "on".
TEST(RasterLine, DashPatternsInPixelsStartingOn) {
    struct Case {
        TPenStyle style;
        std::string on;
    } const cases[] = {
        {psSolid, "0..59"},
        {psDash, "0..17 24..41 48..59"},
        {psDot, "0..2 6..8 12..14 18..20 24..26 30..32 36..38 42..44 48..50 54..56"},
        {psDashDot, "0..8 15..17 24..32 39..41 48..56"},
        {psDashDotDot, "0..8 12..14 18..20 24..32 36..38 42..44 48..56"},
    };
    for (const Case &c : cases) {
        for (const int width : {0, 1}) {
            QImage clear = Blank(64, 3, Green);
            Line(clear, 0, 1, 60, 1, Pen(width, c.style), Clear());
            EXPECT_EQ(Row(clear, 1), c.on) << c.style;
            // Under a clear brush the gaps keep what was there.
            EXPECT_EQ(Count(clear, Red) + Count(clear, Green), 64 * 3);

            QImage solid = Blank(64, 3, Green);
            Line(solid, 0, 1, 60, 1, Pen(width, c.style), Solid(Blue));
            EXPECT_EQ(Row(solid, 1), c.on) << c.style;
            // Under a solid brush every gap pixel of the line takes the brush colour.
            EXPECT_EQ(Count(solid, Red) + Count(solid, Blue), 60) << c.style;
            EXPECT_EQ(Row(solid, 1, Green), "60..63");
        }
    }
}

TEST(RasterLine, PatternsFollowTheMajorAxisOfASteepLine) {
    QImage image = Blank(10, 40);
    Line(image, 2, 0, 5, 30, Pen(1, psDash), Solid(Blue));
    int on = 0, gap = 0;
    for (int y = 0; y < 30; ++y) {
        const std::string red = Row(image, y), blue = Row(image, y, Blue);
        // Exactly one pixel per row: "on" for the first 18 rows, then a 6-row gap.
        EXPECT_EQ(red.empty() + blue.empty(), 1) << y;
        (y % 24 < 18 ? on : gap) += !(y % 24 < 18 ? red : blue).empty();
    }
    EXPECT_EQ(on, 24);
    EXPECT_EQ(gap, 6);
}

TEST(RasterLine, EveryLineRestartsThePattern) {
    QImage image = Blank(40, 3);
    Rasterizer r(image);
    r.MoveTo(0, 1);
    r.LineTo(10, 1, Pen(1, psDot), Clear());
    r.LineTo(20, 1, Pen(1, psDot), Clear());
    EXPECT_EQ(Row(image, 1), "0..2 6..8 10..12 16..18");
}

TEST(RasterLine, StyledWidePensDrawSolid) {
    for (const TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
        QImage image = Blank(70, 6);
        Line(image, 2, 2, 62, 2, Pen(2, style), Solid(Blue));
        EXPECT_EQ(Row(image, 2), "1..62") << style;
        EXPECT_EQ(Count(image, Blue), 0) << style;
    }
}

TEST(RasterLine, WideLineIncludesItsEndPointAndRoundCaps) {
    QImage image = Blank(240, 70);
    Line(image, 10, 60, 220, 60, Pen(3));
    EXPECT_EQ(Row(image, 60), "9..221");
    EXPECT_EQ(Row(image, 59), "10..220");
    EXPECT_EQ(Row(image, 61), "10..220");
    EXPECT_EQ(Row(image, 58), "");
    EXPECT_EQ(Row(image, 62), "");
}

// Across an edge at p a pen of width w covers p - w/2 .. p + (w-1)/2, whichever way it runs.
TEST(RasterLine, WidePenCoverageAcrossTheLine) {
    struct Case {
        int width;
        std::string across;
    } const cases[] = {{2, "19..20"}, {3, "19..21"}, {4, "18..21"}, {5, "18..22"}};
    for (const Case &c : cases) {
        for (const bool reversed : {false, true}) {
            QImage h = Blank(60, 40), v = Blank(40, 60);
            Line(h, reversed ? 50 : 10, 20, reversed ? 10 : 50, 20, Pen(c.width));
            Line(v, 20, reversed ? 50 : 10, 20, reversed ? 10 : 50, Pen(c.width));
            EXPECT_EQ(Column(h, 30), c.across) << "width " << c.width;
            EXPECT_EQ(Row(v, 30), c.across) << "width " << c.width;
        }
    }
}

TEST(RasterLine, WideDiagonalLineIsThickAcrossItsDirection) {
    QImage image = Blank(60, 60);
    Line(image, 10, 10, 50, 50, Pen(4));
    // Offsets across a 45-degree segment of width 4: 4 / sqrt(2) = 2.83, so the narrow half is
    // R(1.41) = 1 and the wide one R(1.91) = 2: corners (9, 11), (12, 8), (52, 48), (49, 51). Row
    // 30 meets the left edge at 9 + 19 and the right one at 12 + 22, filling [28, 34).
    const std::string middle = Row(image, 30);
    EXPECT_EQ(middle, "28..33");
    EXPECT_EQ(Row(image, 29), "27..32");
}

TEST(RasterLine, HugeCoordinatesAreClippedNotWrapped) {
    QImage image = Blank(20, 20);
    Line(image, INT_MIN, 5, INT_MAX, 5, Pen(1));
    EXPECT_EQ(Row(image, 5), "0..19");

    image = Blank(20, 20);
    Line(image, INT_MIN, INT_MIN, INT_MAX, INT_MAX, Pen(1));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Row(image, i), std::to_string(i));

    // Entirely outside: nothing, however far it runs.
    image = Blank(20, 20);
    Line(image, INT_MIN, -1, INT_MAX, -1, Pen(1));
    Line(image, INT_MAX, INT_MIN, INT_MAX, INT_MAX, Pen(3));
    EXPECT_EQ(Count(image, White), 400);
}

// The pattern of a clipped line is where it would be had the whole line been drawn.
TEST(RasterLine, ClippedLinesKeepTheirPatternPhase) {
    for (const TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
        QImage whole = Blank(2100, 2);
        Line(whole, 0, 1, 2100, 1, Pen(1, style));
        QImage clipped = Blank(100, 2);
        Line(clipped, -2000, 1, 100, 1, Pen(1, style));
        EXPECT_EQ(Row(clipped, 1), Row(whole.copy(2000, 0, 100, 2), 1)) << style;
        // And from 32-bit extremes: the phase at x = 0 follows from the distance travelled.
        QImage far = Blank(24, 2);
        Line(far, INT_MIN, 1, 24, 1, Pen(1, style));
        QImage near = Blank(24, 2);
        const int shift = static_cast<int>((-int64_t{INT_MIN}) % 24);
        Line(near, -shift, 1, 24, 1, Pen(1, style));
        EXPECT_EQ(Row(far, 1), Row(near, 1)) << style;
    }
}

TEST(RasterLine, AnyPenWidthIsSafe) {
    QImage image = Blank(30, 30);
    Line(image, -1000000000, 15, 1000000000, 15, Pen(INT_MAX));
    EXPECT_EQ(Count(image, Red), 900);

    // A pen wider than everything, far from the image, still reaches it: half of 2^31 - 1
    // from x = -10^9 is past x = 7 * 10^7.
    image = Blank(30, 30);
    Line(image, -1000000000, INT_MIN, -1000000000, INT_MAX, Pen(INT_MAX));
    EXPECT_EQ(Count(image, Red), 900);
}

} // namespace
