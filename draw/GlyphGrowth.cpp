/*
 * Turns a FreeType outline into straight edges in pixels, then reports, row by row, the runs of
 * pixels whose centres lie within a radius of any edge. FlattenOutline runs FreeType's decomposer
 * with the Flattener callbacks. These share a current point and add an edge for each move that
 * changes it, cutting curves into evenly spaced parameter steps. GrowthSpans first bounds the rows
 * each edge's capsule can reach, then works through bands of 256 rows. In each band, CapsuleRow
 * gives every edge's x interval on a row's centre line, and the sorted intervals become pixel
 * columns merged into runs for the sink.
 */
#include "korvena/draw/GlyphGrowth.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace korvena {

namespace {

// State shared by the decomposition callbacks: (x, y) is the current point in pixels, where each
// line or curve starts, and edges collects the output in path order.
struct Flattener {
    std::vector<OutlineEdge> edges;
    double scale;
    double x = 0, y = 0;

    void LineTo(double tx, double ty) {
        // A move that ends where it starts adds no edge, so a repeated point leaves no zero-length
        // edge behind.
        if (tx != x || ty != y)
            edges.push_back({x, y, tx, ty});
        x = tx;
        y = ty;
    }
    // Pieces enough that a curve bending `bend` pixels from its chord stays within a tenth of a
    // pixel of its flattening.
    static int Pieces(double bend) {
        // Pieces grow with the square root of the bend: a bend of 4 gives ceil(sqrt(10)) = 4
        // pieces, and 100 gives 16. A bend of 0 or less still gives 1 piece, and huge bends stop
        // at 256.
        const double n = std::ceil(std::sqrt(std::max(bend, 0.0) / 0.4));
        return static_cast<int>(std::clamp(n, 1.0, 256.0));
    }
    double X(const FT_Vector *v) const { return static_cast<double>(v->x) * scale; }
    // FreeType's y grows up and the edges' y grows down, hence the sign.
    double Y(const FT_Vector *v) const { return -static_cast<double>(v->y) * scale; }

    // Starts a contour: only the current point moves, so no edge joins one contour to the next.
    // Each callback returns 0 so decomposition goes on.
    static int Move(const FT_Vector *to, void *user) {
        auto *f = static_cast<Flattener *>(user);
        f->x = f->X(to);
        f->y = f->Y(to);
        return 0;
    }
    static int Line(const FT_Vector *to, void *user) {
        auto *f = static_cast<Flattener *>(user);
        f->LineTo(f->X(to), f->Y(to));
        return 0;
    }
    static int Conic(const FT_Vector *control, const FT_Vector *to, void *user) {
        auto *f = static_cast<Flattener *>(user);
        const double x0 = f->x, y0 = f->y, cx = f->X(control), cy = f->Y(control);
        const double x1 = f->X(to), y1 = f->Y(to);
        // x0 - 2cx + x1 is the second difference of the curve's three points; half its length is
        // the bend handed to Pieces.
        const int n = Pieces(std::hypot(x0 - 2 * cx + x1, y0 - 2 * cy + y1) / 2);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            // t runs over i / n for i = 1..n: t = 0 is the current point already, and at i = n u
            // is 0, so the last piece ends exactly on the end point.
            f->LineTo(u * u * x0 + 2 * u * t * cx + t * t * x1,
                      u * u * y0 + 2 * u * t * cy + t * t * y1);
        }
        return 0;
    }
    static int Cubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
        auto *f = static_cast<Flattener *>(user);
        const double x0 = f->x, y0 = f->y, ax = f->X(c1), ay = f->Y(c1);
        const double bx = f->X(c2), by = f->Y(c2), x1 = f->X(to), y1 = f->Y(to);
        // The larger second difference of the control polygon's two point triples measures the
        // bend; it is scaled by 0.75 before choosing pieces.
        const double bend = std::max(std::hypot(x0 - 2 * ax + bx, y0 - 2 * ay + by),
                                     std::hypot(ax - 2 * bx + x1, ay - 2 * by + y1));
        const int n = Pieces(bend * 0.75);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            f->LineTo(u * u * u * x0 + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x1,
                      u * u * u * y0 + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y1);
        }
        return 0;
    }
};

// Where the line y = yc meets the capsule of radius r around the edge: [lo, hi], or lo > hi.
std::pair<double, double> CapsuleRow(const OutlineEdge &e, double r, double yc) {
    // Starting with lo > hi means a row that touches neither the caps nor the body reports an
    // empty interval.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    const auto take = [&](double a, double b) {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    };
    // The end caps: a row meets the disc about an end point when |d| <= r. For example, r = 5 and
    // d = 3 give h = 4, so the cap covers [px - 4, px + 4].
    for (const auto &[px, py] : {std::pair{e.x0, e.y0}, {e.x1, e.y1}}) {
        const double d = yc - py;
        if (std::abs(d) <= r) {
            const double h = std::sqrt(r * r - d * d);
            take(px - h, px + h);
        }
    }
    const double ex = e.x1 - e.x0, ey = e.y1 - e.y0, length = std::hypot(ex, ey);
    // A zero-length edge's capsule is just its cap disc, already taken above.
    if (length > 0) {
        const double ux = ex / length, uy = ey / length;
        // Along the edge: (x - x0) ux + (yc - y0) uy in [0, length]; across it:
        // (x - x0) uy - (yc - y0) ux in [-r, r]. Each is linear in x.
        double from = -HUGE_VAL, to = HUGE_VAL;
        bool none = false;
        // Narrows [from, to] to the x for which slope * x + offset lies in [low, high]. With slope
        // 0 the value doesn't depend on x, so either every x passes or none does.
        const auto within = [&](double slope, double offset, double low, double high) {
            if (slope == 0) {
                none = none || offset < low || offset > high;
                return;
            }
            // Dividing by a negative slope reverses the bounds, hence the swap.
            double a = (low - offset) / slope, b = (high - offset) / slope;
            if (a > b)
                std::swap(a, b);
            from = std::max(from, a);
            to = std::min(to, b);
        };
        const double dy = yc - e.y0;
        within(ux, -e.x0 * ux + dy * uy, 0, length);
        within(uy, -e.x0 * uy - dy * ux, -r, r);
        // The capsule is convex, so a row cuts it in one interval, and the hull of the cap and
        // body intervals loses nothing.
        if (!none && from <= to)
            take(from, to);
    }
    return {lo, hi};
}

int64_t ToPixel(double v) {
    // The clamp keeps the cast within int64_t's range, which a double far outside it would leave.
    constexpr double limit = 4.0e18;
    return static_cast<int64_t>(std::clamp(v, -limit, limit));
}

} // namespace

std::vector<OutlineEdge> FlattenOutline(const FT_Outline &outline, double scale) {
    Flattener flattener{{}, scale};
    // The trailing shift and delta are 0, so points reach the callbacks unchanged and the scale is
    // applied there.
    const FT_Outline_Funcs funcs{
        &Flattener::Move, &Flattener::Line, &Flattener::Conic, &Flattener::Cubic, 0, 0};
    // Decomposing closes each contour with an edge back to its start.
    if (outline.n_contours <= 0 ||
        FT_Outline_Decompose(const_cast<FT_Outline *>(&outline), &funcs, &flattener) != 0)
        return {};
    return std::move(flattener.edges);
}

void GrowthSpans(const std::vector<OutlineEdge> &edges, double radius, double dx, double dy,
                 int64_t left, int64_t top, int64_t right, int64_t bottom, const GrowthSink &sink) {
    // !(radius > 0) also turns away a NaN radius.
    if (edges.empty() || !(radius > 0) || left >= right || top >= bottom)
        return;
    // The rows each edge's capsule reaches.
    struct Reach {
        int64_t from, to; // rows, inclusive
    };
    std::vector<Reach> reach(edges.size());
    int64_t first = std::numeric_limits<int64_t>::max(), last = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < edges.size(); ++i) {
        const OutlineEdge &e = edges[i];
        const double y0 = std::min(e.y0, e.y1) + dy - radius,
                     y1 = std::max(e.y0, e.y1) + dy + radius;
        // These are the rows whose centre y + 0.5 may lie in [y0, y1], with a row to spare at
        // most. For y0 = 3.2, floor(2.7) = 2; row 2's centre 2.5 is outside, and CapsuleRow
        // returns an empty interval for it. An edge wholly outside the surface gets from > to and
        // adds nothing.
        reach[i] = {std::max(top, ToPixel(std::floor(y0 - 0.5))),
                    std::min(bottom - 1, ToPixel(std::ceil(y1 - 0.5)))};
        first = std::min(first, reach[i].from);
        last = std::max(last, reach[i].to);
    }
    // A band of rows at a time, so that a glyph as tall as the surface holds no more than that.
    constexpr int64_t Band = 256;
    std::vector<std::vector<std::pair<double, double>>> rows(Band);
    for (int64_t bandTop = first; bandTop <= last; bandTop += Band) {
        const int64_t bandEnd = std::min(last, bandTop + Band - 1);
        // The row vectors are cleared, not freed, so their storage carries over from band to band.
        for (auto &row : rows)
            row.clear();
        for (size_t i = 0; i < edges.size(); ++i) {
            const int64_t from = std::max(reach[i].from, bandTop);
            const int64_t to = std::min(reach[i].to, bandEnd);
            OutlineEdge e = edges[i];
            // The offset is applied to a copy, so edges stays as given; reach already included dy.
            e.x0 += dx, e.x1 += dx, e.y0 += dy, e.y1 += dy;
            for (int64_t y = from; y <= to; ++y) {
                const auto [lo, hi] = CapsuleRow(e, radius, static_cast<double>(y) + 0.5);
                if (lo <= hi)
                    rows[static_cast<size_t>(y - bandTop)].emplace_back(lo, hi);
            }
        }
        for (int64_t y = bandTop; y <= bandEnd; ++y) {
            auto &row = rows[static_cast<size_t>(y - bandTop)];
            // Sorting by lo lets one pass merge: each interval either extends the open run or
            // closes it and starts the next.
            std::sort(row.begin(), row.end());
            int64_t runStart = 0, runEnd = -1;
            bool open = false;
            for (const auto &[lo, hi] : row) {
                // The pixels whose centres lie in [lo, hi].
                const int64_t x0 = std::max(left, ToPixel(std::ceil(lo - 0.5)));
                const int64_t x1 = std::min(right - 1, ToPixel(std::floor(hi - 0.5)));
                if (x0 > x1)
                    continue;
                // Touching runs merge as well as overlapping ones: 2..5 followed by 6..9 becomes
                // 2..9.
                if (open && x0 <= runEnd + 1) {
                    runEnd = std::max(runEnd, x1);
                    continue;
                }
                if (open)
                    sink(y, runStart, runEnd);
                runStart = x0;
                runEnd = x1;
                open = true;
            }
            // Emits the run still open at the row's end.
            if (open)
                sink(y, runStart, runEnd);
        }
    }
}

} // namespace korvena
