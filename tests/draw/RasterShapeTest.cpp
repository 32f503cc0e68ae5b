#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace korvena;

namespace {

using namespace raster_test;

enum class Kind { Rect, RoundRect, Ellipse };

QImage Draw(int width, int height, Kind kind, int x1, int y1, int x2, int y2, const RasterPen &pen,
            const RasterBrush &brush, int corner = 0) {
    QImage image = Blank(width, height);
    Rasterizer r(image);
    switch (kind) {
    case Kind::Rect:
        r.Rectangle(x1, y1, x2, y2, pen, brush);
        break;
    case Kind::RoundRect:
        r.RoundRect(x1, y1, x2, y2, corner, corner, pen, brush);
        break;
    case Kind::Ellipse:
        r.Ellipse(x1, y1, x2, y2, pen, brush);
        break;
    }
    return image;
}

void ExpectRows(const QImage &image, const std::vector<std::string> &rows, int firstRow,
                QRgb color = Red) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = firstRow + static_cast<int>(i);
        EXPECT_EQ(Row(image, y, color), rows[i]) << "row " << y;
    }
}

TEST(RasterRect, ThinOutlineExcludesRightAndBottomAndFillIsInset) {
    const QImage image = Draw(16, 12, Kind::Rect, 2, 2, 12, 8, Pen(1), Solid(Blue));
    ExpectRows(image, {"", "", "2..11", "2 11", "2 11", "2 11", "2 11", "2..11", "", ""}, 0);
    ExpectRows(image, {"", "3..10", "3..10", "3..10", "3..10", ""}, 2, Blue);
}

TEST(RasterRect, UnsortedCornersAreNormalised) {
    for (const int width : {1, 3}) {
        const QImage sorted = Draw(30, 30, Kind::Rect, 5, 6, 20, 25, Pen(width), Solid());
        EXPECT_EQ(Draw(30, 30, Kind::Rect, 20, 25, 5, 6, Pen(width), Solid()), sorted);
        EXPECT_EQ(Draw(30, 30, Kind::Rect, 5, 25, 20, 6, Pen(width), Solid()), sorted);
        EXPECT_EQ(Draw(30, 30, Kind::Rect, 20, 6, 5, 25, Pen(width), Solid()), sorted);
        EXPECT_EQ(Draw(30, 30, Kind::Ellipse, 20, 25, 5, 6, Pen(width), Solid()),
                  Draw(30, 30, Kind::Ellipse, 5, 6, 20, 25, Pen(width), Solid()));
    }
}

TEST(RasterRect, EmptyBoxesDrawNothing) {
    for (const Kind kind : {Kind::Rect, Kind::RoundRect, Kind::Ellipse}) {
        for (const int width : {1, 4}) {
            EXPECT_EQ(Count(Draw(20, 20, kind, 5, 5, 5, 15, Pen(width), Solid(), 6), White), 400);
            EXPECT_EQ(Count(Draw(20, 20, kind, 5, 9, 15, 9, Pen(width), Solid(), 6), White), 400);
        }
    }
}

// The pen is centred on the path x1..x2-1, y1..y2-1 and joins round: p - w/2 .. p + (w-1)/2.
TEST(RasterRect, WidePenCentredOnThePathWithRoundJoins) {
    const QImage w3 = Draw(60, 40, Kind::Rect, 10, 10, 50, 30, Pen(3), Clear());
    ExpectRows(w3, {"", "10..49", "9..50", "9..50", "9..11 48..50"}, 8);
    ExpectRows(w3, {"9..11 48..50", "9..50", "9..50", "10..49", ""}, 27);
    for (const int y : {9, 30}) {
        EXPECT_NE(w3.pixel(9, y), Red);
        EXPECT_NE(w3.pixel(50, y), Red);
    }

    const QImage w2 = Draw(60, 40, Kind::Rect, 10, 10, 50, 30, Pen(2), Clear());
    ExpectRows(w2, {"", "9..49", "9..49", "9..10 48..49"}, 8);
    ExpectRows(w2, {"9..10 48..49", "9..49", "9..49", ""}, 27);

    const QImage w4 = Draw(60, 40, Kind::Rect, 10, 10, 50, 30, Pen(4), Clear());
    ExpectRows(w4, {"", "9..49", "8..50", "8..50", "8..50", "8..11 47..50"}, 7);
    ExpectRows(w4, {"8..11 47..50", "8..50", "8..50", "8..50", "9..49", ""}, 26);
}

TEST(RasterRect, FillIsDrawnFirstThenThePen) {
    const QImage image = Draw(60, 40, Kind::Rect, 10, 10, 50, 30, Pen(3), Solid(Blue));
    EXPECT_EQ(Row(image, 20), "9..11 48..50");
    EXPECT_EQ(Row(image, 20, Blue), "12..47");
    EXPECT_EQ(Row(image, 12, Blue), "12..47");
    EXPECT_EQ(Row(image, 11, Blue), "");
}

// One pattern runs round the rectangle from (x2-1, y1): left along the top, down the left side,
// right along the bottom, up the right side.
TEST(RasterRect, StyledOutlineStartsTopRightAndRunsAnticlockwise) {
    const QImage image = Draw(32, 12, Kind::Rect, 0, 0, 30, 10, Pen(1, psDot), Clear());
    EXPECT_EQ(Row(image, 0), "3..5 9..11 15..17 21..23 27..29");
    EXPECT_EQ(Column(image, 0), "1..3 7..9");
    EXPECT_EQ(Row(image, 9), "0 4..6 10..12 16..18 22..24 28..29");
    EXPECT_EQ(Column(image, 29), "0 2..4 8..9");
    EXPECT_EQ(Count(image, Red), 39);

    const QImage solid = Draw(32, 12, Kind::Rect, 0, 0, 30, 10, Pen(1, psDot), Solid(Blue));
    EXPECT_EQ(Count(solid, Red), 39);
    EXPECT_EQ(Count(solid, Red) + Count(solid, Blue), 30 * 10);
}

TEST(RasterRoundRect, CornerOfZeroOrOneGivesTheRectangle) {
    for (const int width : {0, 1, 2, 3, 4}) {
        for (const TPenStyle style : {psSolid, psDashDot}) {
            const QImage rect = Draw(40, 30, Kind::Rect, 4, 3, 33, 27, Pen(width, style), Solid());
            for (const int corner : {0, 1, -1})
                EXPECT_EQ(
                    Draw(40, 30, Kind::RoundRect, 4, 3, 33, 27, Pen(width, style), Solid(), corner),
                    rect)
                    << "width " << width << " corner " << corner;
        }
    }
}

// A 2 x 2 corner ellipse is a full square, so its styled outline must run exactly as the
// rectangle's: same pixels, same pattern, same start.
TEST(RasterRoundRect, StyledOutlineOfSquareCornersRunsAsTheRectangle) {
    for (const TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
        for (const RasterBrush &brush : {Clear(), Solid()}) {
            EXPECT_EQ(Draw(50, 40, Kind::RoundRect, 3, 2, 46, 37, Pen(1, style), brush, 2),
                      Draw(50, 40, Kind::Rect, 3, 2, 46, 37, Pen(1, style), brush))
                << style;
        }
    }
}

// The corners are quarters of the corner ellipse: here the 10 x 10 circle below.
TEST(RasterRoundRect, CornersAreQuartersOfTheCornerEllipse) {
    const QImage image = Draw(45, 35, Kind::RoundRect, 0, 0, 40, 30, Pen(1), Solid(Blue), 10);
    ExpectRows(image, {"3..36", "2 37", "1 38", "0 39", "0 39"}, 0);
    ExpectRows(image, {"0 39", "0 39", "1 38", "2 37", "3..36", ""}, 25);
    EXPECT_EQ(Row(image, 15), "0 39");
    EXPECT_EQ(Row(image, 1, Blue), "3..36");
    EXPECT_EQ(Row(image, 15, Blue), "1..38");
}

TEST(RasterEllipse, CircleExampleRowByRow) {
    const QImage image = Draw(120, 20, Kind::Ellipse, 105, 5, 115, 15, Pen(1), Clear());
    ExpectRows(image,
               {"", "108..111", "107 112", "106 113", "105 114", "105 114", "105 114", "105 114",
                "106 113", "107 112", "108..111", ""},
               4);
    EXPECT_EQ(Count(image, Red), 24);
}

// The thin outline of an ellipse or rounded rectangle is each step of its closed path drawn as a
// thin line, its start pixel in and its end pixel out: the corner quarters' points and the
// straight sides between them. The model here builds the path from the quarter's trace and the
// corner placement as written down for the platform, for every box from 3 x 3 to 40 x 40 and a
// few corner sizes; with a solid brush the outline stays the same and the brush keeps inside it.
std::set<std::pair<int, int>> ThinPathPixels(int x1, int y1, int x2, int y2, int ew, int eh) {
    const int w = x2 - x1, h = y2 - y1;
    std::vector<std::pair<int, int>> path;
    if (w <= 2 || h <= 2 || ew <= 1 || eh <= 1) {
        path = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}};
    } else {
        // The quarter Q(ew, eh), traced with 64-bit integers.
        std::vector<std::pair<int64_t, int64_t>> q;
        const int64_t a = ew - 1, b = eh - 1, a2 = a * a, b2 = b * b, odd = b % 2;
        int64_t dx = 4 * b2 * (1 - a), dy = 4 * a2 * (1 + odd), err = dx + dy + a2 * odd;
        for (int64_t x = a, y = eh / 2; x >= ew / 2;) {
            q.emplace_back(x, y);
            const int64_t e2 = 2 * err;
            const bool stepX = e2 >= dx, stepY = e2 <= dy;
            if (stepX) {
                --x;
                dx += 8 * b2;
                err += dx;
            }
            if (stepY) {
                ++y;
                dy += 8 * a2;
                err += dy;
            }
        }
        const auto place = [&](bool reverse, auto point) {
            for (size_t i = 0; i < q.size(); ++i) {
                const auto [qx, qy] = q[reverse ? q.size() - 1 - i : i];
                path.push_back(point(static_cast<int>(qx), static_cast<int>(qy)));
            }
        };
        place(false, [&](int qx, int qy) { return std::pair(x2 - ew + qx, y2 - eh + qy); });
        place(true, [&](int qx, int qy) { return std::pair(x1 + ew - 1 - qx, y2 - eh + qy); });
        place(false, [&](int qx, int qy) { return std::pair(x1 + ew - 1 - qx, y1 + eh - 1 - qy); });
        place(true, [&](int qx, int qy) { return std::pair(x2 - ew + qx, y1 + eh - 1 - qy); });
    }
    std::set<std::pair<int, int>> pixels;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto [fx, fy] = path[i];
        const auto [tx, ty] = path[(i + 1) % path.size()];
        // Steps are unit steps or runs along an axis: a run covers its start, not its end.
        const int n = std::max(std::abs(tx - fx), std::abs(ty - fy));
        for (int k = 0; k < n; ++k)
            pixels.emplace(fx + (tx - fx) * k / n, fy + (ty - fy) * k / n);
    }
    return pixels;
}

TEST(RasterEllipse, ThinOutlineIsThePathsSteps) {
    struct Shape {
        Kind kind;
        int corner;
    };
    for (const Shape shape :
         {Shape{Kind::Ellipse, 0}, Shape{Kind::RoundRect, 5}, Shape{Kind::RoundRect, 12}}) {
        for (int w = 3; w <= 40; ++w) {
            for (int h = 3; h <= 40; ++h) {
                const int ew = shape.kind == Kind::Ellipse ? w : std::min(w, shape.corner);
                const int eh = shape.kind == Kind::Ellipse ? h : std::min(h, shape.corner);
                const auto expected = ThinPathPixels(2, 2, 2 + w, 2 + h, ew, eh);
                for (const bool brushed : {false, true}) {
                    const QImage image = Draw(w + 4, h + 4, shape.kind, 2, 2, 2 + w, 2 + h, Pen(1),
                                              brushed ? Solid(Blue) : Clear(), shape.corner);
                    std::set<std::pair<int, int>> drawn;
                    for (int y = 0; y < image.height(); ++y) {
                        for (int x = 0; x < image.width(); ++x) {
                            if (image.pixel(x, y) == Red)
                                drawn.emplace(x, y);
                            // A brush pixel has the outline on both sides along its row.
                            if (image.pixel(x, y) == Blue) {
                                int left = x, right = x;
                                while (left >= 0 && image.pixel(left, y) != Red)
                                    --left;
                                while (right < image.width() && image.pixel(right, y) != Red)
                                    ++right;
                                ASSERT_TRUE(left >= 0 && right < image.width())
                                    << "brush outside the outline at " << x << "," << y << ", " << w
                                    << " x " << h << " corner " << shape.corner;
                            }
                        }
                    }
                    ASSERT_EQ(drawn, expected) << w << " x " << h << " corner " << shape.corner
                                               << (brushed ? ", brushed" : "");
                }
            }
        }
    }
}

TEST(RasterEllipse, BoundingPixelsAreThoseOfTheRectangle) {
    const QImage image = Draw(110, 60, Kind::Ellipse, 0, 0, 100, 50, Pen(1), Solid(Blue));
    EXPECT_EQ(Row(image, 24), "0 99");
    EXPECT_EQ(Row(image, 25), "0 99");
    EXPECT_EQ(Row(image, 25, Blue), "1..98");
    EXPECT_NE(Row(image, 0), "");
    EXPECT_NE(Row(image, 49), "");
    EXPECT_EQ(Row(image, 50), "");
    EXPECT_EQ(Column(image, 49), "0 49");
    EXPECT_EQ(Column(image, 100), "");
}

TEST(RasterEllipse, WidePenIsCentredOnTheOutline) {
    struct Case {
        int width;
        std::string across; // the left side on a middle row, then the right side
    } const cases[] = {{2, "9..10 48..49"}, {3, "9..11 48..50"}, {4, "8..11 47..50"}};
    for (const Case &c : cases) {
        const QImage image = Draw(60, 60, Kind::Ellipse, 10, 10, 50, 50, Pen(c.width), Clear());
        EXPECT_EQ(Row(image, 29), c.across) << "width " << c.width;
        EXPECT_EQ(Column(image, 29), c.across) << "width " << c.width;
    }
}

TEST(RasterEllipse, WidePenLeavesNoHoleBetweenFillAndOutline) {
    for (const int width : {2, 3, 4, 7}) {
        for (const int size : {6, 11, 24, 37}) {
            const QImage image = Draw(60, 60, Kind::Ellipse, 10, 10, 10 + size, 10 + size / 2 + 3,
                                      Pen(width), Solid(Blue));
            // Every row is one unbroken run of pen and brush.
            for (int y = 0; y < 60; ++y) {
                int first = -1, last = -1, painted = 0;
                for (int x = 0; x < 60; ++x) {
                    if (image.pixel(x, y) == White)
                        continue;
                    first = first < 0 ? x : first;
                    last = x;
                    ++painted;
                }
                if (first >= 0) {
                    EXPECT_EQ(painted, last - first + 1)
                        << "width " << width << " size " << size << " row " << y;
                }
            }
        }
    }
}

// A styled outline of a curve runs one pattern over the outline's own pixels, each once: the
// count of "on" pixels is that of the pattern's first N positions, N the outline's length. Odd
// sizes make the corner arcs share their end pixels.
TEST(RasterEllipse, StyledOutlineVisitsEachOutlinePixelOnce) {
    struct Size {
        int width, height;
    } const sizes[] = {{35, 24}, {36, 25}, {35, 25}, {36, 24}, {14, 14}, {15, 15}};
    for (const Kind kind : {Kind::Ellipse, Kind::RoundRect}) {
        for (const Size size : sizes) {
            const int x2 = 2 + size.width, y2 = 3 + size.height;
            const QImage solid = Draw(45, 35, kind, 2, 3, x2, y2, Pen(1), Clear(), 14);
            const QImage dotted = Draw(45, 35, kind, 2, 3, x2, y2, Pen(1, psDot), Clear(), 14);
            const int outline = Count(solid, Red);
            int expected = 0;
            for (int i = 0; i < outline; ++i)
                expected += i % 6 < 3;
            EXPECT_EQ(Count(dotted, Red), expected) << size.width << " x " << size.height;
            for (int y = 0; y < 35; ++y) {
                for (int x = 0; x < 45; ++x) {
                    if (dotted.pixel(x, y) == Red) {
                        EXPECT_EQ(solid.pixel(x, y), Red) << x << "," << y;
                    }
                }
            }
            // The pattern starts "on" where the top-right arc leaves the right side: the
            // upper middle row of an ellipse, the end of the straight side of a 14-pixel
            // corner.
            const int zone = kind == Kind::Ellipse ? (size.height + 1) / 2 : 7;
            EXPECT_EQ(dotted.pixel(x2 - 1, 3 + zone - 1), Red)
                << size.width << " x " << size.height;
        }
    }
}

TEST(RasterEllipse, StyledOutlineGapsTakeTheBrushColour) {
    const QImage solid = Draw(40, 30, Kind::Ellipse, 2, 3, 37, 27, Pen(1), Solid(Blue));
    const QImage dotted = Draw(40, 30, Kind::Ellipse, 2, 3, 37, 27, Pen(1, psDot), Solid(Blue));
    EXPECT_EQ(Count(dotted, White), Count(solid, White));
    EXPECT_GT(Count(dotted, Red), 0);
}

TEST(RasterHuge, ShapesOnHugeBoxesDrawTheirVisiblePart) {
    // The image lies deep inside the box: all fill, no outline.
    for (const Kind kind : {Kind::Rect, Kind::RoundRect, Kind::Ellipse}) {
        const QImage image =
            Draw(30, 30, kind, INT_MIN, INT_MIN, INT_MAX, INT_MAX, Pen(1), Solid(Blue), INT_MAX);
        EXPECT_EQ(Count(image, Blue), 900);
    }
    // The left side of a vast ellipse, near its middle rows, is a straight column.
    QImage image =
        Draw(20, 20, Kind::Ellipse, 5, -1000000000, 2000000005, 1000000000, Pen(1), Clear());
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(Row(image, y), "5") << y;
    image = Draw(20, 20, Kind::Ellipse, 5, -1000000000, 2000000005, 1000000000, Pen(5), Clear());
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(Row(image, y), "3..7") << y;
    // Rectangle edges far apart: only the ones crossing the image show.
    image = Draw(20, 20, Kind::Rect, INT_MIN, 5, INT_MAX, 10, Pen(1), Solid(Blue));
    ExpectRows(image, {"", "0..19", "", "", "", "0..19", ""}, 4);
    EXPECT_EQ(Row(image, 7, Blue), "0..19");
}

TEST(RasterHuge, HugeCornersAreLimitedToTheBox) {
    EXPECT_EQ(Draw(25, 25, Kind::RoundRect, 0, 0, 20, 20, Pen(1), Solid(), INT_MAX),
              Draw(25, 25, Kind::Ellipse, 0, 0, 20, 20, Pen(1), Solid()));
    EXPECT_EQ(Draw(25, 25, Kind::RoundRect, 0, 0, 20, 20, Pen(3), Solid(), INT_MIN),
              Draw(25, 25, Kind::Ellipse, 0, 0, 20, 20, Pen(3), Solid()));
    // A box 2^32 wide with corners 2^31 wide: the image sees the straight top and bottom.
    const QImage image =
        Draw(30, 30, Kind::RoundRect, INT_MIN, 0, INT_MAX, 20, Pen(1), Clear(), INT_MAX);
    EXPECT_EQ(Row(image, 0), "0..29");
    EXPECT_EQ(Row(image, 19), "0..29");
    EXPECT_EQ(Count(image, Red), 60);
}

TEST(RasterHuge, StyledOutlinesOfHugeCurvesKeepTheirPattern) {
    const QImage image = Draw(20, 40, Kind::Ellipse, 5, -1000000000, 2000000005, 1000000000,
                              Pen(1, psDot), Solid(Blue));
    // The visible side is one pixel a row, dotted three on, three off.
    std::string column;
    for (int y = 0; y < 40; ++y)
        column += image.pixel(5, y) == Red ? 'R' : image.pixel(5, y) == Blue ? 'B' : '.';
    EXPECT_EQ(column.find('.'), std::string::npos) << column;
    for (size_t i = 0; i < column.size();) {
        size_t j = i;
        while (j < column.size() && column[j] == column[i])
            ++j;
        if (i > 0 && j < column.size())
            EXPECT_EQ(j - i, 3u) << column;
        else
            EXPECT_LE(j - i, 3u) << column;
        i = j;
    }
}

TEST(RasterHuge, AnyPenWidthIsSafeForShapes) {
    for (const Kind kind : {Kind::Rect, Kind::RoundRect, Kind::Ellipse}) {
        EXPECT_EQ(Count(Draw(30, 30, kind, 0, 0, 10, 10, Pen(INT_MAX), Clear(), 4), Red), 900);
        // Half of 2^31 - 1 reaches the image from edges 10^9 away, not from edges 2^31 away.
        EXPECT_EQ(Count(Draw(30, 30, kind, -1000000000, -1000000000, 1000000000, 1000000000,
                             Pen(INT_MAX), Solid(), 4),
                        Red),
                  900);
        EXPECT_EQ(
            Count(Draw(30, 30, kind, INT_MIN, INT_MIN, INT_MAX, INT_MAX, Pen(INT_MAX), Solid(), 4),
                  Blue),
            900);
    }
}

TEST(RasterSurface, TransparentSurfacesGetOpaquePixels) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Rasterizer r(image);
    r.Rectangle(2, 2, 18, 18, Pen(1), Solid(Blue));
    EXPECT_EQ(image.pixel(2, 2), Red);
    EXPECT_EQ(image.pixel(10, 10), Blue);
    EXPECT_EQ(image.pixel(0, 0), 0u);
}

TEST(RasterSurface, OtherFormatsAreLeftUntouched) {
    QImage image(10, 10, QImage::Format_Grayscale8);
    image.fill(200);
    Rasterizer r(image);
    r.Rectangle(0, 0, 10, 10, Pen(1), Solid());
    r.MoveTo(0, 0);
    r.LineTo(9, 9, Pen(3), Solid());
    EXPECT_EQ(image.pixelColor(5, 5).red(), 200);
    EXPECT_EQ(image.pixelColor(0, 0).red(), 200);
}

} // namespace
