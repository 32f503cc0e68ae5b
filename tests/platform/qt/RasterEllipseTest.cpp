#include "platform/qt/RasterEllipse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace korvena;

namespace {

// The incremental tracer the closed form reproduces, run pixel by pixel over the whole outline
// (with its tip loop carried to the top row, so thin ellipses close). Returns each top-half
// row's run of the left half as {outer, inner}.
std::vector<EllipseRow> Traced(int64_t width, int64_t height) {
    const int64_t a = width - 1, b = height - 1;
    __extension__ typedef __int128 Int128;
    int64_t b1 = b & 1;
    Int128 dx = Int128{4} * (1 - a) * b * b, dy = Int128{4} * (b1 + 1) * a * a;
    Int128 err = dx + dy + Int128{b1} * a * a;
    const Int128 stepA = Int128{8} * a * a, stepB = Int128{8} * b * b;
    int64_t x0 = 0, x1 = a, yDown = (b + 1) / 2, yUp = yDown - b1;
    const int64_t half = (height + 1) / 2;
    std::vector<EllipseRow> rows(static_cast<size_t>(half), EllipseRow{-1, -1});
    const auto plot = [&](int64_t x, int64_t y) {
        if (y >= half || x > a / 2)
            return;
        EllipseRow &r = rows[static_cast<size_t>(y)];
        r.outer = r.outer < 0 ? x : std::min(r.outer, x);
        r.inner = std::max(r.inner, x);
    };
    do {
        plot(x0, yUp);
        const Int128 e2 = 2 * err;
        if (e2 <= dy) {
            ++yDown;
            --yUp;
            err += dy += stepA;
        }
        if (e2 >= dx || 2 * err > dy) {
            ++x0;
            --x1;
            err += dx += stepB;
        }
    } while (x0 <= x1);
    while (yDown - yUp <= b) {
        plot(x0 - 1, yUp);
        ++yDown;
        --yUp;
    }
    return rows;
}

void ExpectRowsMatch(const DigitalEllipse &e, int64_t first, int64_t last,
                     const std::vector<EllipseRow> &expected) {
    std::vector<EllipseRow> got(static_cast<size_t>(last - first + 1));
    e.Rows(first, last, got.data());
    const int64_t middle = (e.Width() - 1) / 2;
    for (int64_t k = first; k <= last; ++k) {
        const EllipseRow want = expected[static_cast<size_t>(k)];
        const EllipseRow have = got[static_cast<size_t>(k - first)];
        ASSERT_EQ(have.outer, want.outer)
            << e.Width() << " x " << e.Height() << " row " << k << " from " << first;
        ASSERT_EQ(std::min(have.inner, middle), want.inner)
            << e.Width() << " x " << e.Height() << " row " << k << " from " << first;
    }
}

TEST(RasterEllipse, EveryRowMatchesTheTracerForSmallBoxes) {
    for (int64_t w = 1; w <= 48; ++w) {
        for (int64_t h = 1; h <= 48; ++h) {
            const DigitalEllipse e(w, h);
            ASSERT_EQ(e.HalfRows(), (h + 1) / 2);
            ExpectRowsMatch(e, 0, e.HalfRows() - 1, Traced(w, h));
        }
    }
}

// Rows asked for from the middle of a large ellipse start from the recursion's bounds a few
// rows back; they must still be the tracer's, for flat, tall and round boxes alike.
TEST(RasterEllipse, RowsStartedAnywhereMatchTheTracer) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 300; ++i) {
        int64_t w = 1 + static_cast<int64_t>(random() % 3000);
        int64_t h = 1 + static_cast<int64_t>(random() % 3000);
        if (i % 3 == 1)
            h = 1 + static_cast<int64_t>(random() % 12);
        if (i % 3 == 2)
            w = 1 + static_cast<int64_t>(random() % 12);
        const DigitalEllipse e(w, h);
        const int64_t half = e.HalfRows();
        const int64_t first = static_cast<int64_t>(random() % static_cast<uint64_t>(half));
        const int64_t last =
            first + static_cast<int64_t>(random() % static_cast<uint64_t>(half - first));
        ExpectRowsMatch(e, first, last, Traced(w, h));
    }
}

TEST(RasterEllipse, HugeEllipsesAnswerRowsNearTheirEdges) {
    const int64_t size = (int64_t{1} << 32) - 1;
    const DigitalEllipse e(size, size);
    std::vector<EllipseRow> rows(3);
    // The middle rows of a round ellipse touch the box's edge.
    e.Rows(e.HalfRows() - 3, e.HalfRows() - 1, rows.data());
    for (const EllipseRow &r : rows)
        EXPECT_EQ(r.outer, 0);
    // The top row is one run from its left end to the middle.
    e.Rows(0, 0, rows.data());
    EXPECT_GT(rows[0].outer, 0);
    EXPECT_EQ(rows[0].inner, (size - 1) / 2);
    // Rows move outwards monotonically going down from the top.
    e.Rows(1000, 1002, rows.data());
    EXPECT_GE(rows[0].outer, rows[1].outer);
    EXPECT_GE(rows[1].outer, rows[2].outer);
    EXPECT_GT(rows[2].outer, 0);
}

} // namespace
