#include "korvena/draw/GlyphFill.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

// Every double below must round exactly as Qt's own code rounded it: a fused multiply-add
// changes the last bit, and with it, now and then, a pixel.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace korvena {

namespace {

// ---- Qt's geometry, operation for operation ----

struct Vec {
    double x, y;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double c) {
    return {a.x * c, a.y * c};
}
Vec operator*(double c, Vec a) {
    return {a.x * c, a.y * c};
}
Vec operator/(Vec a, double c) {
    return {a.x / c, a.y / c};
}

double Abs(double v) {
    return v >= 0 ? v : -v;
}

bool FuzzyCompare(double a, double b) {
    return Abs(a - b) * 1000000000000. <= std::min(Abs(a), Abs(b));
}

bool FuzzyIsNull(double d) {
    return Abs(d) <= 0.000000000001;
}

// Points compare as Qt compares them: equal within a relative 1e-12.
bool Same(Vec a, Vec b) {
    const bool x = (a.x == 0 || b.x == 0) ? FuzzyIsNull(a.x - b.x) : FuzzyCompare(a.x, b.x);
    const bool y = (a.y == 0 || b.y == 0) ? FuzzyIsNull(a.y - b.y) : FuzzyCompare(a.y, b.y);
    return x && y;
}

// Half away from zero after adding the half, as Qt's rounding does on x86-64.
int64_t Round(double v) {
    return static_cast<int64_t>(v + std::copysign(0.5, v));
}

// A rectangle as Qt keeps one in doubles: origin and size.
struct RectF {
    double x, y, w, h;

    bool Contains(Vec p) const {
        double l = x, r = x;
        (w < 0 ? l : r) += w;
        if (l == r || p.x < l || p.x > r)
            return false;
        double t = y, b = y;
        (h < 0 ? t : b) += h;
        return t != b && p.y >= t && p.y <= b;
    }

    bool Intersects(const RectF &o) const {
        double l1 = x, r1 = x;
        (w < 0 ? l1 : r1) += w;
        if (l1 == r1)
            return false;
        double l2 = o.x, r2 = o.x;
        (o.w < 0 ? l2 : r2) += o.w;
        if (l2 == r2 || l1 >= r2 || l2 >= r1)
            return false;
        double t1 = y, b1 = y;
        (h < 0 ? t1 : b1) += h;
        if (t1 == b1)
            return false;
        double t2 = o.y, b2 = o.y;
        (o.h < 0 ? t2 : b2) += o.h;
        return t2 != b2 && t1 < b2 && t2 < b1;
    }
};

enum class Verb : uint8_t { Move, Line, Curve, CurveData };

struct Element {
    Vec p;
    Verb verb;
};

// A path built as a QPainterPath builds one: a repeated point dropped, a subpath closed with a
// line back to its start, a moveTo after a bare moveTo taking its place.
class Path {
public:
    std::vector<Element> elements;

    bool IsEmpty() const {
        return elements.empty() || (elements.size() == 1 && elements[0].verb == Verb::Move);
    }

    void MoveTo(Vec p) {
        EnsureData();
        requireMoveTo_ = false;
        if (elements.back().verb == Verb::Move)
            elements.back().p = p;
        else
            elements.push_back({p, Verb::Move});
        start_ = elements.size() - 1;
    }

    void LineTo(Vec p) {
        EnsureData();
        MaybeMoveTo();
        if (Same(p, elements.back().p))
            return;
        elements.push_back({p, Verb::Line});
    }

    void CubicTo(Vec c1, Vec c2, Vec e) {
        EnsureData();
        if (Same(elements.back().p, c1) && Same(c1, c2) && Same(c2, e))
            return;
        MaybeMoveTo();
        elements.push_back({c1, Verb::Curve});
        elements.push_back({c2, Verb::CurveData});
        elements.push_back({e, Verb::CurveData});
    }

    void CloseSubpath() {
        if (IsEmpty())
            return;
        requireMoveTo_ = true;
        const Vec first = elements[start_].p;
        Vec &last = elements.back().p;
        if (first.x != last.x || first.y != last.y) {
            if (FuzzyCompare(first.x, last.x) && FuzzyCompare(first.y, last.y))
                last = first;
            else
                elements.push_back({first, Verb::Line});
        }
    }

    void AddPolygon(const std::vector<Vec> &polygon) {
        if (polygon.empty())
            return;
        EnsureData();
        MoveTo(polygon.front());
        for (size_t i = 1; i < polygon.size(); ++i)
            elements.push_back({polygon[i], Verb::Line});
    }

private:
    void EnsureData() {
        if (elements.empty())
            elements.push_back({{0, 0}, Verb::Move});
    }

    void MaybeMoveTo() {
        if (requireMoveTo_) {
            elements.push_back({elements.back().p, Verb::Move});
            requireMoveTo_ = false;
        }
    }

    size_t start_ = 0;
    bool requireMoveTo_ = false;
};

struct Cubic {
    Vec p0, p1, p2, p3;
};

// Halves at t = 1/2 (de Casteljau).
void Halve(const Cubic &c, Cubic &first, Cubic &second) {
    const Vec a = (c.p0 + c.p1) * .5, b = (c.p1 + c.p2) * .5, e = (c.p2 + c.p3) * .5;
    const Vec f = (a + b) * .5, g = (b + e) * .5;
    const Vec middle = (f + g) * .5;
    first = {c.p0, a, f, middle};
    second = {middle, g, e, c.p3};
}

RectF BoundsOf(const Cubic &c) {
    const double left = std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
    const double right = std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
    const double top = std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
    const double bottom = std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
    return {left, top, right - left, bottom - top};
}

// Qt's test: the control points' cross products with the chord, summed, against the tolerance
// times the chord's Manhattan length; under a pixel of chord, their Manhattan distances from
// the start against the tolerance alone.
bool FlatEnough(const Cubic &c, double tolerance) {
    const Vec chord = c.p3 - c.p0;
    double length = Abs(chord.x) + Abs(chord.y);
    double off;
    if (length > 1.) {
        off = Abs(chord.x * (c.p0.y - c.p1.y) - chord.y * (c.p0.x - c.p1.x)) +
              Abs(chord.x * (c.p0.y - c.p2.y) - chord.y * (c.p0.x - c.p2.x));
    } else {
        off = Abs(c.p0.x - c.p1.x) + Abs(c.p0.y - c.p1.y) + Abs(c.p0.x - c.p2.x) +
              Abs(c.p0.y - c.p2.y);
        length = 1.;
    }
    return off < tolerance * length;
}

// Appends the ends of the pieces the curve is halved into, nine halvings at most.
void Flatten(const Cubic &c, int halvings, double tolerance, std::vector<Vec> &out) {
    if (halvings == 0 || FlatEnough(c, tolerance)) {
        out.push_back(c.p3);
        return;
    }
    Cubic first, second;
    Halve(c, first, second);
    Flatten(first, halvings - 1, tolerance, out);
    Flatten(second, halvings - 1, tolerance, out);
}

// ---- the glyph's path, as Qt's FreeType engine builds it ----

// Conics become cubics whose control points lie two thirds of the way to the conic's, with an
// on-curve point implied midway between two conic controls. Points are placed at the pen before
// any of this averaging, as Qt placed them, so that every rounding falls the same way.
void AddGlyphPath(const std::vector<Vec> &points, const std::vector<uint8_t> &tags,
                  const std::vector<int32_t> &ends, Vec pen, Path &path) {
    size_t first = 0;
    for (const int32_t end : ends) {
        const auto last = static_cast<size_t>(end);
        const auto onCurve = [&](size_t k) { return (tags[k] & 1) != 0; };
        // A contour starting at a control point starts at its last point instead, or midway
        // between the two, and takes its first point as a control.
        size_t next = first + 1;
        Vec start = points[first];
        if (!onCurve(first)) {
            start = onCurve(last) ? points[last] : (points[last] + start) / 2.0;
            next = first;
        }
        start = start + pen;
        path.MoveTo(start);

        Vec current = start;
        std::array<Vec, 2> controls{};
        size_t pending = 0;
        const auto conicTo = [&](Vec control, Vec to) {
            path.CubicTo((2 * control + current) / 3, (2 * control + to) / 3, to);
            current = to;
        };
        const auto cubicTo = [&](Vec to) {
            path.CubicTo(controls[0], controls[1], to);
            current = to;
        };
        for (size_t k = next; k <= last; ++k) {
            const Vec p = pen + points[k];
            switch (tags[k] & 3) {
            case 0: // a conic control
                if (pending == 2) {
                    conicTo(controls[0], (controls[0] + controls[1]) / 2);
                    pending = 0;
                } else if (pending == 1) {
                    conicTo(controls[0], (controls[0] + p) / 2);
                    pending = 0;
                }
                controls[pending++] = p;
                break;
            case 2: // a cubic control
                if (pending == 2) {
                    cubicTo((p + controls[1]) / 2);
                    pending = 0;
                }
                controls[pending++] = p;
                break;
            default: // on the curve
                if (pending == 0) {
                    path.LineTo(p);
                    current = p;
                } else if (pending == 1) {
                    conicTo(controls[0], p);
                } else {
                    cubicTo(p);
                }
                pending = 0;
                break;
            }
        }
        if (pending == 0)
            path.CloseSubpath();
        else if (pending == 1)
            conicTo(controls[0], start);
        else
            cubicTo(start);
        first = last + 1;
    }
}

// ---- past the quantised ems: the design outline cut to a window ----

// How far a flattened piece may stray from its curve, in device pixels.
constexpr double CutTolerance = 1.0 / 32;
// Halving a curve this often leaves pieces far below a pixel, whatever the em.
constexpr int CutMaxDepth = 48;

// Cuts an outline to a window a pixel wider than the clip: each point is pressed onto the
// window (coordinates clamped), which is affine inside each of the nine regions the window's
// edges divide the plane into, so a piece beyond an edge lands on it and winds nothing inside.
// Flattening happens only inside, to 1/32 pixel, so the work follows what the window shows.
class WindowCut {
public:
    WindowCut(double left, double top, double right, double bottom, Path &out)
        : left_(left), top_(top), right_(right), bottom_(bottom), out_(out) {}

    void Start(Vec p) {
        Close();
        start_ = p;
        last_ = p;
        open_ = true;
        Emit(p);
    }

    void Line(Vec a, Vec b) {
        std::array<double, 4> cuts{};
        size_t n = 0;
        const auto cross = [&](double from, double to, double at) {
            if ((from < at && to > at) || (from > at && to < at))
                cuts[n++] = (at - from) / (to - from);
        };
        cross(a.x, b.x, left_);
        cross(a.x, b.x, right_);
        cross(a.y, b.y, top_);
        cross(a.y, b.y, bottom_);
        for (size_t i = 1; i < n; ++i) {
            for (size_t j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
                std::swap(cuts[j], cuts[j - 1]);
        }
        double from = 0;
        for (size_t i = 0; i <= n; ++i) {
            const double to = i < n ? cuts[i] : 1;
            const Vec middle = a + (b - a) * ((from + to) / 2);
            inside_ = inside_ || (middle.x > left_ && middle.x < right_ && middle.y > top_ &&
                                  middle.y < bottom_);
            Emit(i < n ? a + (b - a) * to : b);
            from = to;
        }
        last_ = b;
    }

    void Curve(Vec p0, Vec p1, Vec p2, Vec p3, int depth = 0) {
        const double minX = std::min({p0.x, p1.x, p2.x, p3.x});
        const double maxX = std::max({p0.x, p1.x, p2.x, p3.x});
        const double minY = std::min({p0.y, p1.y, p2.y, p3.y});
        const double maxY = std::max({p0.y, p1.y, p2.y, p3.y});
        if (maxX <= left_ || minX >= right_ || maxY <= top_ || minY >= bottom_) {
            Emit(p3);
            last_ = p3;
            return;
        }
        if (depth >= CutMaxDepth || Flat(p0, p1, p2, p3)) {
            Line(p0, p3);
            return;
        }
        const Vec a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
        const Vec d = (a + b) / 2, e = (b + c) / 2;
        const Vec m = (d + e) / 2;
        Curve(p0, a, d, m, depth + 1);
        Curve(m, e, c, p3, depth + 1);
    }

    Vec Current() const { return last_; }

    void Finish() { Close(); }

private:
    static bool Flat(Vec p0, Vec p1, Vec p2, Vec p3) {
        const Vec chord = p3 - p0;
        const double length = std::hypot(chord.x, chord.y);
        const auto distance = [&](Vec p) {
            const Vec d = p - p0;
            if (length == 0)
                return std::hypot(d.x, d.y);
            return std::abs(d.x * chord.y - d.y * chord.x) / length;
        };
        return distance(p1) <= CutTolerance && distance(p2) <= CutTolerance;
    }

    void Emit(Vec p) {
        const Vec pressed{std::clamp(p.x, left_, right_), std::clamp(p.y, top_, bottom_)};
        if (!polygon_.empty() && Same(pressed, polygon_.back()))
            return;
        polygon_.push_back(pressed);
    }

    // A subpath that never passes inside lies on the edge and winds every point inside as often
    // as it goes round (its area over the window's): left out where that is no time at all.
    void Close() {
        if (!open_)
            return;
        if (!Same(last_, start_))
            Line(last_, start_);
        if (inside_ || std::abs(Area()) > (right_ - left_) * (bottom_ - top_) / 2) {
            out_.AddPolygon(polygon_);
            out_.CloseSubpath();
        }
        polygon_.clear();
        open_ = inside_ = false;
    }

    double Area() const {
        double twice = 0;
        for (size_t i = 0; i < polygon_.size(); ++i) {
            const Vec a = polygon_[i], b = polygon_[(i + 1) % polygon_.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        return twice / 2;
    }

    double left_, top_, right_, bottom_;
    Path &out_;
    Vec start_{}, last_{};
    std::vector<Vec> polygon_;
    bool open_ = false, inside_ = false;
};

// ---- Qt's aliased scan converter ----

// 16.16 fixed point as the converter keeps x; the product rounds down.
int64_t Mul16(int64_t a, int64_t b) {
    __extension__ using Wide = __int128;
    return static_cast<int64_t>((static_cast<Wide>(a) * b) >> 16);
}

// Qt's scan conversion of straight edges, the device being the clip. An edge covers the rows
// whose pixel centre lies in (top, bottom] of it; its x at a row is kept in 16.16 with half a
// pixel added, found at its first row by one rounded-down product and then stepped row by row
// by a slope truncated to 16.16; a pixel is inside where the windings of the edges whose x
// floors to its column or less sum to nonzero. Parts of edges beyond the device's sides run on
// along the sides, vertically, where they still wind the rows inside.
class ScanConverter {
public:
    struct Point {
        int64_t x, y; // 26.6
    };

    // Rows top .. bottom and columns left .. right, all inclusive.
    ScanConverter(int64_t top, int64_t bottom, int64_t left, int64_t right)
        : top_(top), bottom_(bottom), left_(left * 65536), right_((right + 1) * 65536) {}

    void AddLine(Point a, Point b) {
        int winding = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            winding = -1;
        }
        Edge edge{0, 0, std::max(top_, (a.y + 32) >> 6), std::min(bottom_, (b.y - 32) >> 6),
                  winding};
        if (edge.first > edge.last)
            return;
        const int64_t startX = 32768 + a.x * 1024;
        if (a.x == b.x) {
            edge.x = std::clamp(startX, left_, right_);
            edges_.push_back(edge);
            return;
        }
        edge.step = static_cast<int64_t>(static_cast<double>(b.x - a.x) /
                                         static_cast<double>(b.y - a.y) * 65536.);
        edge.x = startX + Mul16(edge.step, edge.first * 65536 + 32768 - a.y * 1024);
        if (CutAt(left_, edge) && CutAt(right_, edge))
            edges_.push_back(edge);
    }

    // Emits the runs, rows top down, moved by the shift.
    void End(int64_t shiftX, int64_t shiftY, SpanCallback callback, void *context) {
        if (edges_.empty())
            return;
        std::sort(edges_.begin(), edges_.end(),
                  [](const Edge &a, const Edge &b) { return a.first < b.first; });
        std::vector<Edge *> active;
        std::vector<std::pair<int64_t, int>> crossings; // column, winding
        size_t next = 0;
        int64_t y = edges_.front().first;
        while (next < edges_.size() || !active.empty()) {
            if (active.empty())
                y = std::max(y, edges_[next].first);
            if (y > bottom_)
                break;
            for (; next < edges_.size() && edges_[next].first == y; ++next)
                active.push_back(&edges_[next]);
            crossings.clear();
            for (const Edge *e : active)
                crossings.emplace_back(e->x >> 16, e->winding);
            std::sort(crossings.begin(), crossings.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
            int winding = 0;
            bool inside = false;
            int64_t runStart = 0;
            for (size_t i = 0; i < crossings.size();) {
                const int64_t column = crossings[i].first;
                for (; i < crossings.size() && crossings[i].first == column; ++i)
                    winding += crossings[i].second;
                if (winding != 0 && !inside) {
                    runStart = column;
                    inside = true;
                } else if (winding == 0 && inside) {
                    callback(context, y + shiftY, runStart + shiftX, column - 1 + shiftX);
                    inside = false;
                }
            }
            size_t kept = 0;
            for (Edge *e : active) {
                if (e->last == y)
                    continue;
                e->x += e->step;
                active[kept++] = e;
            }
            active.resize(kept);
            ++y;
        }
    }

private:
    struct Edge {
        int64_t x, step;     // 16.16 at the first row, and per row
        int64_t first, last; // rows
        int winding;
    };

    // Cuts the edge where it passes the side (left_ or right_), with Qt's roundings: the rows
    // where it lies beyond become a vertical edge on the side. False where none of it is left.
    bool CutAt(int64_t side, Edge &edge) {
        const bool rightSide = side == right_;
        const auto along = [&](int64_t first, int64_t last) {
            edges_.push_back({side, 0, first, last, edge.winding});
        };
        if (edge.x == side) {
            if ((edge.step > 0) != rightSide)
                return true;
            along(edge.first, edge.last);
            return false;
        }
        const int64_t lastX = edge.x + edge.step * (edge.last - edge.first);
        if (lastX == side) {
            if ((edge.step < 0) != rightSide)
                return true;
            along(edge.first, edge.last);
            return false;
        }
        const bool startsBeyond = (edge.x < side) != rightSide;
        if ((lastX < side) == (edge.x < side)) {
            if (!startsBeyond)
                return true;
            along(edge.first, edge.last);
            return false;
        }
        // Rows to the crossing, in 16.16, truncated.
        const auto toSide = static_cast<int64_t>(static_cast<double>(side - edge.x) /
                                                 (static_cast<double>(edge.step) * (1. / 65536.)));
        if (startsBeyond) {
            const int64_t rows = (toSide + 1) >> 16;
            along(edge.first, edge.first + rows);
            if (edge.first + rows == edge.last)
                return false;
            edge.x += edge.step * (rows + 1);
            edge.first += rows + 1;
        } else {
            const int64_t middle = edge.first + (toSide >> 16);
            if (middle != edge.last) {
                along(middle + 1, edge.last);
                edge.last = middle;
            }
        }
        return true;
    }

    int64_t top_, bottom_, left_, right_;
    std::vector<Edge> edges_;
};

// Qt caps the rectangle its path converter tests curves against.
constexpr int64_t RasterCoordLimit = (1 << 23) - 1;

// A clip within this is taken as the device Qt drew on and worked on in its own coordinates, so
// that every rounding falls as Qt's did; further out the work moves next to the pen.
constexpr int64_t NearLimit = int64_t{1} << 30;
constexpr int64_t ShiftGrain = int64_t{1} << 20;

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

// A double pixel offset as an int64, clamped well inside the type.
int64_t ClampedPixels(double v) {
    constexpr double limit = 4.0e18;
    return static_cast<int64_t>(std::clamp(v, -limit, limit));
}

} // namespace

class OutlineFiller {
public:
    static void Fill(const GlyphOutline &o, int64_t originX, int64_t originY, int64_t clipLeft,
                     int64_t clipTop, int64_t clipRight, int64_t clipBottom, SpanCallback callback,
                     void *context) {
        if (o.Empty() || clipLeft >= clipRight || clipTop >= clipBottom || callback == nullptr)
            return;
        const bool design = o.unitsPerEm_ > 0;
        const double scale =
            design ? static_cast<double>(o.em_) / static_cast<double>(o.unitsPerEm_) : 1.0;

        // What the glyph can reach: its control points, with a margin of two pixels.
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (size_t i = 0; i < o.points_.size(); ++i) {
            const double x = static_cast<double>(o.points_[i].x) / 64 * scale;
            const double y = -static_cast<double>(o.points_[i].y) / 64 * scale;
            minX = i == 0 ? x : std::min(minX, x);
            maxX = i == 0 ? x : std::max(maxX, x);
            minY = i == 0 ? y : std::min(minY, y);
            maxY = i == 0 ? y : std::max(maxY, y);
        }
        const int64_t reachLeft = SaturatingAdd(originX, ClampedPixels(std::floor(minX)) - 2);
        const int64_t reachRight = SaturatingAdd(originX, ClampedPixels(std::ceil(maxX)) + 3);
        const int64_t reachTop = SaturatingAdd(originY, ClampedPixels(std::floor(minY)) - 2);
        const int64_t reachBottom = SaturatingAdd(originY, ClampedPixels(std::ceil(maxY)) + 3);
        if (reachRight <= clipLeft || reachLeft >= clipRight || reachBottom <= clipTop ||
            reachTop >= clipBottom)
            return;

        int64_t shiftX = 0, shiftY = 0;
        const auto near = [](int64_t v) { return v >= -NearLimit && v <= NearLimit; };
        if (!near(clipLeft) || !near(clipRight) || !near(clipTop) || !near(clipBottom)) {
            // Far out, or vast: only the part the glyph reaches counts, worked on next to the
            // pen. The shift keeps the pen's place on a 2^20 grid, so that moving pen and clip
            // together by whole grid steps moves the pixels and changes nothing else.
            clipLeft = std::max(clipLeft, reachLeft);
            clipRight = std::min(clipRight, reachRight);
            clipTop = std::max(clipTop, reachTop);
            clipBottom = std::min(clipBottom, reachBottom);
            shiftX = originX & ~(ShiftGrain - 1);
            shiftY = originY & ~(ShiftGrain - 1);
        }
        const int64_t left = clipLeft - shiftX, right = clipRight - shiftX;
        const int64_t top = clipTop - shiftY, bottom = clipBottom - shiftY;
        const double penX = static_cast<double>(originX - shiftX);
        const double penY = static_cast<double>(originY - shiftY);

        std::vector<Vec> points(o.points_.size());
        for (size_t i = 0; i < points.size(); ++i) {
            points[i] = {static_cast<double>(o.points_[i].x) * (1 / 64.),
                         static_cast<double>(-o.points_[i].y) * (1 / 64.)};
        }
        Path path;
        if (!design) {
            AddGlyphPath(points, o.tags_, o.ends_, {penX, penY}, path);
        } else {
            Path outline;
            AddGlyphPath(points, o.tags_, o.ends_, {0, 0}, outline);
            const auto place = [&](Vec p) { return Vec{scale * p.x + 0.0, scale * p.y + 0.0}; };
            const auto toDevice = [&](Vec p) { return Vec{p.x + penX, p.y + penY}; };
            WindowCut cut(static_cast<double>(left) - 1, static_cast<double>(top) - 1,
                          static_cast<double>(right) + 1, static_cast<double>(bottom) + 1, path);
            const std::vector<Element> &e = outline.elements;
            for (size_t i = 0; i < e.size(); ++i) {
                const Vec p = toDevice(place(e[i].p));
                if (e[i].verb == Verb::Move) {
                    cut.Start(p);
                } else if (e[i].verb == Verb::Line) {
                    cut.Line(cut.Current(), p);
                } else if (e[i].verb == Verb::Curve && i + 2 < e.size()) {
                    cut.Curve(cut.Current(), p, toDevice(place(e[i + 1].p)),
                              toDevice(place(e[i + 2].p)));
                    i += 2;
                }
            }
            cut.Finish();
        }
        if (path.IsEmpty())
            return;
        Rasterize(path, left, top, right, bottom, shiftX, shiftY, callback, context);
    }

private:
    // Qt's path converter (curves flattened to a quarter pixel unless they miss the device
    // entirely, subpaths closed, points rounded to 26.6), then its scan converter.
    static void Rasterize(const Path &path, int64_t left, int64_t top, int64_t right,
                          int64_t bottom, int64_t shiftX, int64_t shiftY, SpanCallback callback,
                          void *context) {
        const RectF device{static_cast<double>(left), static_cast<double>(top),
                           static_cast<double>(std::min(right - left, RasterCoordLimit)),
                           static_cast<double>(std::min(bottom - top, RasterCoordLimit))};
        std::vector<Vec> flat;
        std::vector<size_t> starts; // where each subpath begins in `flat`
        const auto closeSubpath = [&] {
            if (!flat.empty() && !Same(flat.back(), flat[starts.back()]))
                flat.push_back(flat[starts.back()]);
        };
        const std::vector<Element> &e = path.elements;
        for (size_t i = 0; i < e.size(); ++i) {
            switch (e[i].verb) {
            case Verb::Move:
                if (i == e.size() - 1)
                    continue;
                closeSubpath();
                starts.push_back(flat.size());
                flat.push_back(e[i].p);
                break;
            case Verb::Line:
                flat.push_back(e[i].p);
                break;
            case Verb::Curve: {
                if (flat.empty() || i + 2 >= e.size())
                    break;
                const Cubic curve{flat.back(), e[i].p, e[i + 1].p, e[i + 2].p};
                if (!device.Contains(curve.p3) && !BoundsOf(curve).Intersects(device))
                    flat.push_back(curve.p3);
                else
                    Flatten(curve, 9, 0.25, flat);
                i += 2;
                break;
            }
            case Verb::CurveData:
                break;
            }
        }
        closeSubpath();
        if (flat.size() < 3 || starts.empty())
            return;

        std::vector<ScanConverter::Point> fixed(flat.size());
        int64_t minY = 0, maxY = 0;
        for (size_t i = 0; i < flat.size(); ++i) {
            fixed[i] = {Round(flat[i].x * 64), Round(flat[i].y * 64)};
            minY = i == 0 ? fixed[i].y : std::min(minY, fixed[i].y);
            maxY = i == 0 ? fixed[i].y : std::max(maxY, fixed[i].y);
        }
        const int64_t topRow = std::max(top, (minY + 32) >> 6);
        const int64_t bottomRow = std::min(bottom - 1, (maxY - 32) >> 6);
        if (topRow > bottomRow)
            return;
        ScanConverter converter(topRow, bottomRow, left, right - 1);
        for (size_t s = 0; s < starts.size(); ++s) {
            const size_t end = s + 1 < starts.size() ? starts[s + 1] : fixed.size();
            for (size_t j = starts[s]; j + 1 < end; ++j)
                converter.AddLine(fixed[j], fixed[j + 1]);
        }
        converter.End(shiftX, shiftY, callback, context);
    }
};

GlyphOutline LoadGlyphOutline(FT_Face face, unsigned glyph, int64_t em) {
    GlyphOutline outline;
    if (face == nullptr || em < 1 || em > std::numeric_limits<int32_t>::max() ||
        !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return outline;

    // Loaded as Qt loads outlines: at one pixel per design unit, hinting as the face defaults,
    // then scaled. A size of our own leaves the face's current one alone.
    FT_Size previous = face->size;
    FT_Size own = nullptr;
    if (FT_New_Size(face, &own) != 0)
        return outline;
    FT_Activate_Size(own);
    FT_Matrix matrix;
    FT_Vector delta;
    FT_Get_Transform(face, &matrix, &delta);
    FT_Set_Transform(face, nullptr, nullptr);

    const FT_Long unitsPerEm = face->units_per_EM;
    if (FT_Set_Char_Size(face, unitsPerEm << 6, unitsPerEm << 6, 0, 0) == 0 &&
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0) {
        const FT_Outline &source = face->glyph->outline;
        const bool quantised = em <= MaxQuantisedEm;
        // The engine's 26.6 em, then its 16.16 factor from design 26.6 to pixel 26.6.
        const FT_Long size = static_cast<FT_Long>(em) * 64;
        const FT_Long factor = quantised ? FT_MulDiv(size, 1 << 10, unitsPerEm) : 0;
        const auto count = static_cast<size_t>(source.n_points);
        outline.points_.resize(count);
        outline.tags_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const FT_Vector p = source.points[i];
            outline.points_[i] =
                quantised ? GlyphOutline::Point{FT_MulFix(p.x, factor), FT_MulFix(p.y, factor)}
                          : GlyphOutline::Point{p.x, p.y};
            outline.tags_[i] = static_cast<uint8_t>(source.tags[i]);
        }
        bool valid = true;
        int32_t first = 0;
        for (int c = 0; c < source.n_contours; ++c) {
            const int32_t last = source.contours[c];
            valid = valid && last >= first && last < source.n_points;
            outline.ends_.push_back(last);
            first = last + 1;
        }
        if (valid) {
            outline.em_ = em;
            outline.unitsPerEm_ = quantised ? 0 : unitsPerEm;
        } else {
            outline = GlyphOutline();
        }
    }

    FT_Set_Transform(face, &matrix, &delta);
    FT_Activate_Size(previous);
    FT_Done_Size(own);
    return outline;
}

std::vector<OutlineEdge> OutlineEdges(const GlyphOutline &outline) {
    constexpr size_t MaxCount = std::numeric_limits<short>::max();
    if (outline.Empty() || outline.points_.size() > MaxCount || outline.ends_.size() > MaxCount)
        return {};
    std::vector<FT_Vector> points(outline.points_.size());
    std::vector<char> tags(outline.tags_.size());
    std::vector<short> contours(outline.ends_.size());
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].x = static_cast<FT_Pos>(outline.points_[i].x);
        points[i].y = static_cast<FT_Pos>(outline.points_[i].y);
        tags[i] = static_cast<char>(outline.tags_[i]);
    }
    for (size_t i = 0; i < contours.size(); ++i)
        contours[i] = static_cast<short>(outline.ends_[i]);
    FT_Outline source{};
    source.n_points = static_cast<short>(points.size());
    source.n_contours = static_cast<short>(contours.size());
    source.points = points.data();
    source.tags = tags.data();
    source.contours = contours.data();
    // 26.6 pixels, or 26.6 design units still to be scaled to the em.
    const double scale =
        outline.unitsPerEm_ == 0
            ? 1.0 / 64
            : static_cast<double>(outline.em_) / (64.0 * static_cast<double>(outline.unitsPerEm_));
    return FlattenOutline(source, scale);
}

void FillOutline(const GlyphOutline &outline, int64_t originX, int64_t originY, int64_t clipLeft,
                 int64_t clipTop, int64_t clipRight, int64_t clipBottom, SpanCallback callback,
                 void *context) {
    OutlineFiller::Fill(outline, originX, originY, clipLeft, clipTop, clipRight, clipBottom,
                        callback, context);
}

} // namespace korvena
