#include "korvena/draw/Raster.h"

#include "korvena/draw/RasterSurface.h"

#include "korvena/draw/IntegerMath.h"
#include "korvena/draw/RasterPen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvena {

// Everything but glyphs is written straight into the image's scanlines: the rules below are
// stated per pixel, and spans clipped to the image keep huge coordinates cheap. Geometry runs in
// 64-bit integers (128-bit where products need it), so no 32-bit value wraps.

namespace {

// Pens up to this width paint their pieces as they come: a pixel painted twice costs less than
// merging spans. Wider ones merge, so a huge pen paints each pixel once.
constexpr int64_t DirectWidth = 64;

// Shapes are drawn a band of rows at a time, so that what is kept per row stays small however
// tall the picture. A wide pen's band is as tall as the pen (up to a limit): each band visits the
// path's points within a pen's reach of it.
constexpr int64_t BandRows = 4096;
constexpr int64_t MostBandRows = int64_t{1} << 20;

// Calls draw(first, last) for bands of at most `rows` rows covering first .. last.
template <typename Draw> void InBands(int64_t first, int64_t last, int64_t rows, const Draw &draw) {
    for (int64_t from = first; from <= last; from += rows)
        draw(from, std::min(last, from + rows - 1));
}

int64_t PenBandRows(int64_t width) {
    return std::clamp(width, BandRows, MostBandRows);
}

int64_t Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// How a thin pen paints pixel number i along its path: the dash pattern (one bit per pixel of
// a period of at most 32, starting "on") and, where asked, the gaps in their colour.
struct Stroke {
    uint32_t pen = 0, gap = 0;
    bool paintGaps = false;
    int period = 1;
    uint32_t on = 1;

    explicit Stroke(const DeviceStroke &d)
        : pen(Opaque(d.color)), gap(Opaque(d.gapColor)), paintGaps(d.paintGaps) {
        if (!d.Styled())
            return;
        period = 0;
        on = 0;
        bool drawn = true;
        for (const int length : d.dashes) {
            for (int i = 0; i < length && period < 32; ++i, ++period) {
                if (drawn)
                    on |= 1u << period;
            }
            drawn = !drawn;
        }
    }

    bool Styled() const { return period > 1; }

    void Put(const Surface &s, int64_t x, int64_t y, int64_t index) const {
        PutAt(s, x, y, static_cast<int>(index % period));
    }

    // The pixel at pattern position 0 .. period - 1, for callers that count positions along.
    void PutAt(const Surface &s, int64_t x, int64_t y, int position) const {
        if ((on >> position) & 1u)
            s.Pixel(x, y, pen);
        else if (paintGaps)
            s.Pixel(x, y, gap);
    }
};

// One row of the top half of a thin outline's corner: the run of outline pixels from its
// outermost pixel to its innermost one, as column offsets from the box's left edge (the right
// half mirrors them).
struct EllipseRow {
    int64_t outer;
    int64_t inner;
};

// A box of width x height pixels whose corner ellipse is ew x eh: corners too small to curve, or
// a box too thin for them, make its path the rectangle.
bool RectanglePath(int64_t width, int64_t height, int64_t ew, int64_t eh) {
    return width <= 2 || height <= 2 || ew <= 1 || eh <= 1;
}

// The corner of a thin outline, row by row from the box's top: the points of the ellipse
// quarter Q(ew, eh) mirrored into the top-left corner (row k holds the quarter's row eh - 1 - k),
// each row a run from its outermost point to its innermost one. Where the quarter stops short of
// the top row (tall narrow corners) the rows above its end are empty, and the straight top side
// runs along the row of its end. Small corners (ew or eh of 1, or a box 2 wide or high) make the
// box a rectangle: one row, the side itself.
class CornerRows {
public:
    CornerRows(int64_t ew, int64_t eh, bool rectangle)
        : ew_(ew), eh_(eh), rectangle_(rectangle),
          quarter_(std::max<int64_t>(ew, 2), std::max<int64_t>(eh, 2)) {
        if (rectangle_)
            return;
        int64_t endX = 0, endY = 0;
        quarter_.End(endX, endY);
        sideRow_ = eh_ - 1 - endY;
    }

    int64_t Width() const { return ew_; }
    int64_t Height() const { return eh_; }
    // Rows 0 .. HalfRows() - 1 run from the top row to the middle one.
    int64_t HalfRows() const { return rectangle_ ? 1 : eh_ - eh_ / 2; }
    // The row the straight top side runs along.
    int64_t SideRow() const { return sideRow_; }

    // Writes the rows first .. last (0 <= first <= last < HalfRows()) to out[0 .. last - first];
    // an empty row has inner = outer - 1.
    void Rows(int64_t first, int64_t last, EllipseRow *out) const {
        if (rectangle_) {
            out[0] = {0, 0};
            return;
        }
        const int64_t lowest = eh_ - 1 - last, highest = eh_ - 1 - first;
        quarter_.Runs(lowest, highest, runs_);
        for (int64_t k = first; k <= last; ++k) {
            const QuarterRun &r = runs_[static_cast<size_t>(eh_ - 1 - k - lowest)];
            out[k - first] =
                r.Empty() ? EllipseRow{0, -1} : EllipseRow{ew_ - 1 - r.maxX, ew_ - 1 - r.minX};
        }
    }

private:
    int64_t ew_, eh_;
    bool rectangle_;
    int64_t sideRow_ = 0;
    // Answers rows in the order asked, keeping its place: a drawing asks for them in bands.
    mutable EllipseQuarter quarter_;
    mutable std::vector<QuarterRun> runs_;
};

// A box of pixels left..right, top..bottom (inclusive, not empty) whose corners follow a
// corner ellipse.
struct RoundBox {
    int64_t left, top, right, bottom;
    CornerRows corner;

    RoundBox(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cornerWidth, int64_t cornerHeight)
        : left(l), top(t), right(r), bottom(b),
          corner(std::clamp<int64_t>(cornerWidth, 1, r - l + 1),
                 std::clamp<int64_t>(cornerHeight, 1, b - t + 1),
                 RectanglePath(r - l + 1, b - t + 1, cornerWidth, cornerHeight)) {}

    int64_t Width() const { return right - left + 1; }
    int64_t Height() const { return bottom - top + 1; }
    // Rows at the top, and likewise at the bottom, that follow the corner.
    int64_t ZoneRows() const { return corner.HalfRows(); }
};

// One row of a RoundBox: its extent, and its outline runs left..leftInner and
// rightInner..right (the whole row when full).
struct ShapeRow {
    int64_t left, right, leftInner, rightInner;
    bool full;
};

// The rows of a RoundBox within a band of image rows, computed once per drawing into buffers
// that are kept from call to call.
class BoxRows {
public:
    void Load(const RoundBox &box, int64_t first, int64_t last) {
        box_ = &box;
        const int64_t lastZoneRow = box.ZoneRows() - 1;
        LoadZone(box, std::max<int64_t>(0, first - box.top), std::min(lastZoneRow, last - box.top),
                 topFirst_, top_);
        LoadZone(box, std::max<int64_t>(0, box.bottom - last),
                 std::min(lastZoneRow, box.bottom - first), bottomFirst_, bottom_);
    }

    ShapeRow At(int64_t y) const {
        const RoundBox &b = *box_;
        const int64_t zone = b.ZoneRows();
        const EllipseRow *e = nullptr;
        int64_t k = 0;
        if (y - b.top < zone) {
            k = y - b.top;
            e = &top_[k - topFirst_];
        } else if (b.bottom - y < zone) {
            k = b.bottom - y;
            e = &bottom_[k - bottomFirst_];
        }
        ShapeRow r{b.left, b.right, b.left, b.right, false};
        if (e != nullptr && e->inner < e->outer)
            return {b.left, b.left - 1, b.left, b.left - 1, true}; // above the top side
        if (e != nullptr)
            r = {b.left + e->outer, b.right - e->outer, b.left + e->inner, b.right - e->inner,
                 k == b.corner.SideRow()};
        if (r.leftInner + 1 >= r.rightInner)
            r.full = true;
        return r;
    }

    // Corner rows of each zone that lie in the band: k from First to First + size - 1.
    int64_t TopFirst() const { return topFirst_; }
    const std::vector<EllipseRow> &Top() const { return top_; }
    int64_t BottomFirst() const { return bottomFirst_; }
    const std::vector<EllipseRow> &Bottom() const { return bottom_; }

private:
    static void LoadZone(const RoundBox &box, int64_t first, int64_t last, int64_t &zoneFirst,
                         std::vector<EllipseRow> &rows) {
        zoneFirst = first;
        rows.clear();
        if (first > last)
            return;
        rows.resize(static_cast<size_t>(last - first + 1));
        box.corner.Rows(first, last, rows.data());
    }

    const RoundBox *box_ = nullptr;
    int64_t topFirst_ = 0, bottomFirst_ = 0;
    std::vector<EllipseRow> top_, bottom_;
};

// A shape's closed path: its four corner arcs are the quarter of the corner ellipse placed in each
// corner of the box (mirrored), joined by straight sides; small corners make it the rectangle.
struct ShapePath {
    int64_t left, top, right, bottom;
    int64_t ew, eh;
    bool rectangle;
    // Corner arcs: x = rightOrigin + qx or leftOrigin - qx, y = bottomOrigin + qy or
    // topOrigin - qy for the quarter's points (qx, qy).
    int64_t rightOrigin, leftOrigin, bottomOrigin, topOrigin;

    ShapePath(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cornerWidth, int64_t cornerHeight)
        : left(l), top(t), right(r), bottom(b), ew(std::clamp<int64_t>(cornerWidth, 1, r - l + 1)),
          eh(std::clamp<int64_t>(cornerHeight, 1, b - t + 1)),
          rectangle(RectanglePath(r - l + 1, b - t + 1, ew, eh)), rightOrigin(r + 1 - ew),
          leftOrigin(l + ew - 1), bottomOrigin(b + 1 - eh), topOrigin(t + eh - 1) {}
};

} // namespace

class RasterDevice::Impl {
public:
    explicit Impl(PictureView picture) : picture_(picture) {}
    void SetPicture(PictureView picture) { picture_ = picture; }

    bool Begin(Surface &s);
    void ThinLine(const Surface &s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t phase,
                  const Stroke &stroke) const;
    void WideLine(const Surface &s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t width,
                  uint32_t color);
    void Rect(int64_t left, int64_t top, int64_t right, int64_t bottom, const DevicePen &pen,
              const DeviceBrush &brush);
    void Shape(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t cornerWidth,
               int64_t cornerHeight, const DevicePen &pen, const DeviceBrush &brush);

private:
    void Paint(const Surface &s, uint32_t color) const;
    void Dot(int64_t x, int64_t y, int64_t width);
    void PathBrush(const ShapePath &path);
    void PathPen(const ShapePath &path, int64_t width);
    void StyledOutline(const Surface &s, const RoundBox &box, const Stroke &stroke);

    PictureView picture_;
    BoxRows thinRows_;
    std::vector<EllipseRow> quadrant_;
    // The bodies of the unit diagonal steps (0,0)-(1,1) and (0,0)-(1,-1) for one pen width, as
    // rows (dy, x0, x1): curved paths take one at nearly every other point.
    struct Piece {
        int64_t dy, x0, x1;
    };
    void LoadDiagonals(int64_t width);
    void Diagonal(int64_t x, int64_t y, int64_t rise, int64_t width);
    // What one corner arc's pen covers of each row of the band: one run, as the tips of its
    // points in a row are a chain of touching runs (each holds its point's column).
    struct ArcRows {
        std::vector<int64_t> lo, hi;
        void Reset(size_t rows) {
            lo.assign(rows, INT64_MAX);
            hi.assign(rows, INT64_MIN);
        }
        void Add(size_t row, int64_t x0, int64_t x1) {
            lo[row] = std::min(lo[row], x0);
            hi[row] = std::max(hi[row], x1);
        }
    };
    void Tips(int64_t x0, int64_t x1, int64_t y, size_t arc);
    void FlushTips();
    std::array<ArcRows, 4> arcRows_;
    // Wide pens: each arc's latest rows whose points are the same columns (a tall arc's sides),
    // whose tips are added together, a span a row, rather than a pen's height for every point.
    struct TipColumn {
        int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        bool Empty() const { return y0 > y1; }
    };
    std::array<TipColumn, 4> tipColumns_;
    int64_t diagonalWidth_ = 0;
    std::array<std::vector<Piece>, 2> diagonals_;
    RowSpans scratch_;
    RowSpans spans_;
    PenTip tip_;
    std::vector<QuarterRun> topRuns_, bottomRuns_;
};

bool RasterDevice::Impl::Begin(Surface &s) {
    if (picture_.Null())
        return false;
    s.bits = reinterpret_cast<unsigned char *>(picture_.bits);
    s.stride = picture_.stride * 4;
    s.width = picture_.width;
    s.height = picture_.height;
    return true;
}

// A thin line paints the pixels a sliding diamond picks: one per step along the major axis,
// the start included and the end excluded, with the minor coordinate rounded to nearest and
// halves going up or left. Pixel i along the line is pattern position phase + i, however much
// of the line is clipped away.
void RasterDevice::Impl::ThinLine(const Surface &s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                  int64_t phase, const Stroke &stroke) const {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
    const int64_t m = xMajor ? std::abs(dy) : std::abs(dx);
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t majorStep = Sign(xMajor ? dx : dy), minorStep = Sign(xMajor ? dy : dx);
    const int64_t majorLimit = xMajor ? s.width : s.height;
    const int64_t minorLimit = xMajor ? s.height : s.width;
    // The minor offset at step k is floor((2km + bias) / 2n).
    const int64_t bias = minorStep > 0 ? n - 1 : n;

    Int128 kLo = 0, kHi = n - 1;
    if (majorStep > 0) {
        kLo = std::max<Int128>(kLo, -major0);
        kHi = std::min<Int128>(kHi, majorLimit - 1 - major0);
    } else {
        kLo = std::max<Int128>(kLo, major0 - (majorLimit - 1));
        kHi = std::min<Int128>(kHi, major0);
    }
    if (minorStep == 0) {
        if (minor0 < 0 || minor0 >= minorLimit)
            return;
    } else {
        const Int128 offLo = minorStep > 0 ? -minor0 : minor0 - (minorLimit - 1);
        const Int128 offHi = minorStep > 0 ? minorLimit - 1 - minor0 : minor0;
        kLo = std::max(kLo, CeilDiv(Int128{2} * n * offLo - bias, Int128{2} * m));
        kHi = std::min(kHi, FloorDiv(Int128{2} * n * (offHi + 1) - bias - 1, Int128{2} * m));
    }
    if (kLo > kHi)
        return;

    const auto first = static_cast<int64_t>(kLo), last = static_cast<int64_t>(kHi);
    // A solid line along an axis is one run of pixels (the sides of most rectangles).
    if (m == 0 && !stroke.Styled()) {
        const int64_t from = major0 + majorStep * first, to = major0 + majorStep * last;
        if (xMajor) {
            s.Span(minor0, std::min(from, to), std::max(from, to), stroke.pen);
        } else {
            for (int64_t y = std::min(from, to); y <= std::max(from, to); ++y)
                s.Pixel(minor0, y, stroke.pen);
        }
        return;
    }
    const Int128 numerator = Int128{2} * first * m + bias;
    auto offset = static_cast<int64_t>(FloorDiv(numerator, Int128{2} * n));
    auto remainder = static_cast<int64_t>(numerator - Int128{offset} * 2 * n);
    // The pattern position is counted along rather than divided out for every pixel.
    int position = static_cast<int>((phase + first) % stroke.period);
    for (int64_t k = first; k <= last; ++k) {
        const int64_t major = major0 + majorStep * k, minor = minor0 + minorStep * offset;
        if (xMajor)
            stroke.PutAt(s, major, minor, position);
        else
            stroke.PutAt(s, minor, major, position);
        if (++position == stroke.period)
            position = 0;
        remainder += 2 * m;
        if (remainder >= 2 * n) {
            remainder -= 2 * n;
            ++offset;
        }
    }
}

void RasterDevice::Impl::Paint(const Surface &s, uint32_t color) const {
    spans_.ForEach([&](int64_t y, int64_t x0, int64_t x1) { s.Span(y, x0, x1, color); });
}

// The pen tip about (x, y), into the spans' band.
void RasterDevice::Impl::Dot(int64_t x, int64_t y, int64_t width) {
    const int64_t top = y - width / 2;
    const int64_t first = std::max<int64_t>(0, spans_.First() - top);
    const int64_t last = std::min(width - 1, spans_.Last() - top);
    if (first > last)
        return;
    tip_.Load(width, first, last);
    TipsAlong(tip_, x, x, y, spans_);
}

// A wide line is its segment's body with a pen tip on both ends.
void RasterDevice::Impl::WideLine(const Surface &s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                  int64_t width, uint32_t color) {
    const int64_t reach = width;
    const int64_t first = std::max<int64_t>(0, std::min(y0, y1) - reach);
    const int64_t last = std::min(s.height - 1, std::max(y0, y1) + reach);
    if (first > last)
        return;
    InBands(first, last, PenBandRows(width), [&](int64_t from, int64_t to) {
        spans_.Reset(from, to, s.width);
        if (width <= DirectWidth)
            spans_.Direct(s.bits, s.stride, color);
        SegmentBody(x0, y0, x1, y1, width, spans_);
        Dot(x0, y0, width);
        Dot(x1, y1, width);
        Paint(s, color);
    });
}

void RasterDevice::Impl::Rect(int64_t left, int64_t top, int64_t right, int64_t bottom,
                              const DevicePen &pen, const DeviceBrush &brush) {
    if (pen.Wide()) {
        Shape(left, top, right, bottom, 1, 1, pen, brush);
        return;
    }
    Surface s;
    if (!Begin(s))
        return;
    if (brush.solid) {
        const int64_t first = std::max<int64_t>(top + 1, 0);
        const int64_t last = std::min(bottom - 1, s.height - 1);
        for (int64_t y = first; y <= last; ++y)
            s.Span(y, left + 1, right - 1, Opaque(brush.color));
    }
    const Stroke stroke(pen.thin);
    if (left == right && top == bottom) {
        stroke.Put(s, left, top, 0);
        return;
    }
    // One closed path from the top-right corner, leftwards first, the pattern running on.
    int64_t phase = 0;
    ThinLine(s, right, top, left, top, phase, stroke);
    phase += right - left;
    ThinLine(s, left, top, left, bottom, phase, stroke);
    phase += bottom - top;
    ThinLine(s, left, bottom, right, bottom, phase, stroke);
    phase += right - left;
    ThinLine(s, right, bottom, right, top, phase, stroke);
}

// The brush covers the inside of the shape's path by the polygon rule. Each row of a corner arc
// meets the next by one step, so a row's crossings are where the arcs leave it: the innermost
// point of a lower arc's row, the outermost of the row above for an upper arc.
void RasterDevice::Impl::PathBrush(const ShapePath &path) {
    if (path.rectangle) {
        const PolygonPoint quad[4] = {{path.left, path.top},
                                      {path.right, path.top},
                                      {path.right, path.bottom},
                                      {path.left, path.bottom}};
        FillPolygon(quad, 4, spans_);
        return;
    }
    EllipseQuarter quarter(path.ew, path.eh);
    int64_t endX = 0, endY = 0;
    quarter.End(endX, endY);
    const int64_t start = quarter.FirstRow();
    const int64_t first = spans_.First(), last = spans_.Last();
    const int64_t bottomLo = std::max(first - path.bottomOrigin, start);
    const int64_t bottomHi = std::min(last - path.bottomOrigin, endY - 1);
    quarter.Runs(bottomLo, bottomHi, bottomRuns_);
    const int64_t topLo = std::max(path.topOrigin - last, start + 1);
    const int64_t topHi = std::min(path.topOrigin - first, endY);
    quarter.Runs(topLo, topHi, topRuns_);
    for (int64_t y = first; y <= last; ++y) {
        std::array<int64_t, 6> crossings{};
        size_t n = 0;
        if (path.topOrigin - start <= y && y < path.bottomOrigin + start) {
            crossings[n++] = path.left;
            crossings[n++] = path.right;
        }
        if (const int64_t r = y - path.bottomOrigin; r >= bottomLo && r <= bottomHi) {
            const int64_t x = bottomRuns_[static_cast<size_t>(r - bottomLo)].minX;
            crossings[n++] = path.leftOrigin - x;
            crossings[n++] = path.rightOrigin + x;
        }
        if (const int64_t r = path.topOrigin - y; r >= topLo && r <= topHi) {
            const int64_t x = topRuns_[static_cast<size_t>(r - topLo)].maxX;
            crossings[n++] = path.leftOrigin - x;
            crossings[n++] = path.rightOrigin + x;
        }
        // At most six crossings: sorted in place.
        for (size_t i = 1; i < n; ++i) {
            for (size_t j = i; j > 0 && crossings[j - 1] > crossings[j]; --j)
                std::swap(crossings[j - 1], crossings[j]);
        }
        for (size_t i = 0; i + 1 < n; i += 2)
            spans_.Add(y, crossings[i], crossings[i + 1] - 1);
    }
}

void RasterDevice::Impl::LoadDiagonals(int64_t width) {
    if (diagonalWidth_ == width)
        return;
    diagonalWidth_ = width;
    const int64_t origin = 2 * width + 4;
    for (const int64_t rise : {1, -1}) {
        std::vector<Piece> &pieces = diagonals_[rise > 0 ? 0 : 1];
        pieces.clear();
        scratch_.Reset(0, 2 * origin, 2 * origin);
        SegmentBody(origin, origin, origin + 1, origin + rise, width, scratch_);
        scratch_.ForEach([&](int64_t y, int64_t x0, int64_t x1) {
            pieces.push_back({y - origin, x0 - origin, x1 - origin});
        });
    }
}

// The body of the step from (x, y) to (x + 1, y + rise), straight to the spans: it may lie a pixel
// apart from the tips beside it on a row, so it is no part of the arc's one run per row.
void RasterDevice::Impl::Diagonal(int64_t x, int64_t y, int64_t rise, int64_t width) {
    if (width > DirectWidth) {
        SegmentBody(x, y, x + 1, y + rise, width, spans_);
        return;
    }
    LoadDiagonals(width);
    for (const Piece &p : diagonals_[rise > 0 ? 0 : 1])
        spans_.Add(y + p.dy, x + p.x0, x + p.x1);
}

// The pen tips at x0 .. x1 of row y, to the arc's rows (narrow pens) or straight to the spans.
void RasterDevice::Impl::Tips(int64_t x0, int64_t x1, int64_t y, size_t arc) {
    if (tip_.Width() > DirectWidth) {
        TipColumn &c = tipColumns_[arc];
        if (!c.Empty() && c.x0 == x0 && c.x1 == x1 && (y == c.y1 + 1 || y == c.y0 - 1)) {
            c.y0 = std::min(c.y0, y);
            c.y1 = std::max(c.y1, y);
            return;
        }
        if (!c.Empty())
            TipsDown(tip_, c.x0, c.x1, c.y0, c.y1, spans_);
        c = {x0, x1, y, y};
        return;
    }
    const int64_t top = y - tip_.Width() / 2;
    const int64_t first = std::max(tip_.First(), spans_.First() - top);
    const int64_t last = std::min(tip_.Last(), spans_.Last() - top);
    ArcRows &rows = arcRows_[arc];
    for (int64_t i = first; i <= last; ++i) {
        if (tip_.Left(i) <= tip_.Right(i))
            rows.Add(static_cast<size_t>(top + i - spans_.First()), x0 + tip_.Left(i),
                     x1 + tip_.Right(i));
    }
}

void RasterDevice::Impl::FlushTips() {
    for (TipColumn &c : tipColumns_) {
        if (!c.Empty() && !spans_.Full())
            TipsDown(tip_, c.x0, c.x1, c.y0, c.y1, spans_);
        c = {};
    }
}

// A wide pen on a path: the bodies of its steps and a pen tip on every point. Tips along a row
// of an arc merge into one span per tip row; steps within a row or a column lie inside the tips,
// so only diagonal steps and the straight sides add bodies.
void RasterDevice::Impl::PathPen(const ShapePath &path, int64_t width) {
    const int64_t first = spans_.First(), last = spans_.Last();
    if (path.rectangle) {
        const std::array<PolygonPoint, 4> corners{{{path.left, path.top},
                                                   {path.right, path.top},
                                                   {path.right, path.bottom},
                                                   {path.left, path.bottom}}};
        for (size_t i = 0; i < corners.size(); ++i) {
            const PolygonPoint p = corners[i], q = corners[(i + 1) % corners.size()];
            SegmentBody(p.x, p.y, q.x, q.y, width, spans_);
            Dot(p.x, p.y, width);
        }
        return;
    }
    EllipseQuarter quarter(path.ew, path.eh);
    int64_t endX = 0, endY = 0;
    quarter.End(endX, endY);
    const int64_t start = quarter.FirstRow();
    // Points whose tips or steps can reach the band, one row to spare for the steps.
    const int64_t above = width / 2, below = (width - 1) / 2;
    const int64_t yLo = std::max(first - below - 1, path.top);
    const int64_t yHi = std::min(last + above + 1, path.bottom);
    if (yLo > yHi)
        return;
    // Pens far wider than any surface can reach it from more arc rows than are worth visiting:
    // those visit an even sample of them, each tip loaded for the band alone.
    constexpr int64_t budget = int64_t{1} << 16, samples = int64_t{1} << 12;
    const bool sampled = width > budget && yHi - yLo > budget;
    if (!sampled)
        tip_.Load(width, std::max<int64_t>(0, first - yHi + above),
                  std::min(width - 1, last - yLo + above));

    // Points whose tips and steps lie wholly left or right of the surface add nothing; once the
    // band is covered whole, nothing more can be added.
    const int64_t reach = above + 2;
    const auto reaches = [&](int64_t x0, int64_t x1) {
        return x1 + reach >= 0 && x0 - reach < spans_.Width();
    };
    const auto arcs = [&](int64_t lo, int64_t hi, std::vector<QuarterRun> &runs, int64_t origin,
                          int64_t dir, size_t rightArc, size_t leftArc) {
        lo = std::max(lo, start);
        hi = std::min(hi, endY);
        if (lo > hi)
            return;
        constexpr int64_t chunk = 4096;
        if (sampled) {
            for (int64_t r = lo; r <= hi && !spans_.Full(); r += (hi - lo) / samples + 1) {
                // The row's points lie within a pixel or two of the ideal ellipse: a sample whose
                // pens miss the surface by far more than that is passed without tracing it.
                const long double slack = 256 + static_cast<long double>(path.ew + path.eh) / 256;
                const auto x0 = static_cast<int64_t>(std::floor(quarter.IdealX(r + 1) - slack));
                const auto x1 = static_cast<int64_t>(std::ceil(quarter.IdealX(r) + slack));
                if (!reaches(path.rightOrigin + x0, path.rightOrigin + x1) &&
                    !reaches(path.leftOrigin - x1, path.leftOrigin - x0))
                    continue;
                quarter.Runs(r, r, runs);
                const int64_t y = origin + dir * r;
                const int64_t tipTop = y - above;
                const int64_t tipFirst = std::max<int64_t>(0, first - tipTop);
                const int64_t tipLast = std::min(width - 1, last - tipTop);
                if (tipFirst > tipLast || runs[0].Empty())
                    continue;
                const int64_t rightX0 = path.rightOrigin + runs[0].minX;
                const int64_t rightX1 = path.rightOrigin + runs[0].maxX;
                const int64_t leftX0 = path.leftOrigin - runs[0].maxX;
                const int64_t leftX1 = path.leftOrigin - runs[0].minX;
                const bool right = reaches(rightX0, rightX1), left = reaches(leftX0, leftX1);
                if (!right && !left)
                    continue;
                tip_.Load(width, tipFirst, tipLast);
                if (right)
                    TipsAlong(tip_, rightX0, rightX1, y, spans_);
                if (left)
                    TipsAlong(tip_, leftX0, leftX1, y, spans_);
            }
            return;
        }
        // Rows in chunks, each overlapping the next by one for the step between them.
        for (int64_t from = lo; from <= hi; from += chunk) {
            const int64_t to = std::min(hi, from + chunk);
            quarter.Runs(from, to, runs);
            for (int64_t r = from; r <= std::min(to, from + chunk - 1); ++r) {
                if (spans_.Full())
                    return;
                const QuarterRun &run = runs[static_cast<size_t>(r - from)];
                const int64_t y = origin + dir * r;
                const bool right =
                    reaches(path.rightOrigin + run.minX - 1, path.rightOrigin + run.maxX);
                const bool left = reaches(path.leftOrigin - run.maxX, path.leftOrigin - run.minX);
                if (right)
                    Tips(path.rightOrigin + run.minX, path.rightOrigin + run.maxX, y, rightArc);
                if (left)
                    Tips(path.leftOrigin - run.maxX, path.leftOrigin - run.minX, y, leftArc);
                if (r == to || runs[static_cast<size_t>(r + 1 - from)].maxX != run.minX - 1)
                    continue;
                if (right)
                    Diagonal(path.rightOrigin + run.minX - 1, y + dir, -dir, width);
                if (left)
                    Diagonal(path.leftOrigin - run.minX, y, dir, width);
            }
        }
    };
    const auto rows = static_cast<size_t>(last - first + 1);
    const bool narrow = width <= DirectWidth;
    if (narrow) {
        for (ArcRows &a : arcRows_)
            a.Reset(rows);
    }
    arcs(yLo - path.bottomOrigin, yHi - path.bottomOrigin, bottomRuns_, path.bottomOrigin, 1, 0, 1);
    arcs(path.topOrigin - yHi, path.topOrigin - yLo, topRuns_, path.topOrigin, -1, 2, 3);
    FlushTips();
    if (narrow) {
        for (const ArcRows &a : arcRows_) {
            for (size_t i = 0; i < rows; ++i) {
                if (a.lo[i] <= a.hi[i])
                    spans_.Add(first + static_cast<int64_t>(i), a.lo[i], a.hi[i]);
            }
        }
    }

    const int64_t rightX = path.right, leftX = path.left;
    SegmentBody(rightX, path.topOrigin - start, rightX, path.bottomOrigin + start, width, spans_);
    SegmentBody(leftX, path.bottomOrigin + start, leftX, path.topOrigin - start, width, spans_);
    SegmentBody(path.rightOrigin + endX, path.bottomOrigin + endY, path.leftOrigin - endX,
                path.bottomOrigin + endY, width, spans_);
    SegmentBody(path.leftOrigin - endX, path.topOrigin - endY, path.rightOrigin + endX,
                path.topOrigin - endY, width, spans_);
}

// Rounded rectangles and ellipses, on the inclusive box left..right, top..bottom: the brush by
// the shape's path, then the pen. A thin outline is the corner ellipse's digital outline joined
// by straight edges; a wide pen follows the path.
void RasterDevice::Impl::Shape(int64_t left, int64_t top, int64_t right, int64_t bottom,
                               int64_t cornerWidth, int64_t cornerHeight, const DevicePen &pen,
                               const DeviceBrush &brush) {
    Surface s;
    if (!Begin(s))
        return;
    const ShapePath path(left, top, right, bottom, cornerWidth, cornerHeight);
    if (brush.solid) {
        const uint32_t fill = Opaque(brush.color);
        InBands(std::max<int64_t>(top, 0), std::min(bottom, s.height - 1), BandRows,
                [&](int64_t from, int64_t to) {
                    spans_.Reset(from, to, s.width);
                    spans_.Direct(s.bits, s.stride, fill);
                    PathBrush(path);
                    Paint(s, fill);
                });
    }
    const uint32_t ink = Opaque(pen.color);
    if (pen.Wide()) {
        const int64_t w = pen.width;
        InBands(std::max<int64_t>(top - w, 0), std::min(bottom + w, s.height - 1), PenBandRows(w),
                [&](int64_t from, int64_t to) {
                    spans_.Reset(from, to, s.width);
                    if (w <= DirectWidth)
                        spans_.Direct(s.bits, s.stride, ink);
                    PathPen(path, w);
                    Paint(s, ink);
                });
        return;
    }

    const RoundBox thin(left, top, right, bottom, cornerWidth, cornerHeight);
    const int64_t first = std::max<int64_t>(top, 0), last = std::min(bottom, s.height - 1);
    if (first > last)
        return;
    const Stroke stroke(pen.thin);
    if (stroke.Styled()) {
        StyledOutline(s, thin, stroke);
        return;
    }
    InBands(first, last, BandRows, [&](int64_t from, int64_t to) {
        thinRows_.Load(thin, from, to);
        for (int64_t y = from; y <= to; ++y) {
            const ShapeRow r = thinRows_.At(y);
            if (r.full) {
                s.Span(y, r.left, r.right, ink);
            } else {
                s.Span(y, r.left, r.leftInner, ink);
                s.Span(y, r.rightInner, r.right, ink);
            }
        }
    });
}

// A dashed or dotted thin outline of a rounded box runs one pattern around it, anticlockwise
// on screen from where the top-right corner leaves the right edge: up and round that corner,
// left along the top, down the left side, right along the bottom, up the right side. Only the
// pixels inside the image are visited; the pattern position of the first of them comes from
// counting the corner's outline pixels (estimated for corners far larger than the image).
void RasterDevice::Impl::StyledOutline(const Surface &s, const RoundBox &box,
                                       const Stroke &stroke) {
    const CornerRows &e = box.corner;
    const int64_t zone = e.HalfRows();
    const int64_t a = e.Width() - 1, b = e.Height() - 1;
    const auto count = [](const EllipseRow &r) { return r.inner - r.outer + 1; };

    // The corner's rows k = first .. last, visited from the last (where the arc meets the
    // straight side) towards the top, a chunk at a time: nothing is kept per row.
    const auto zoneRows = [&](int64_t first, int64_t last, const auto &visit) {
        constexpr int64_t chunk = 4096;
        for (int64_t hi = last; hi >= first; hi -= chunk) {
            const int64_t lo = std::max(first, hi - chunk + 1);
            quadrant_.resize(static_cast<size_t>(hi - lo + 1));
            e.Rows(lo, hi, quadrant_.data());
            for (int64_t k = hi; k >= lo; --k)
                visit(k, quadrant_[static_cast<size_t>(k - lo)]);
        }
    };

    // Pixels of a corner quadrant before row k, counted from the row where the arc meets the
    // straight side (k = zone - 1) towards its top (k = 0).
    const bool exact = zone <= 4 * (s.width + s.height) + 4096;
    int64_t quadrant = 0;
    // The row the top side runs along (the top row but for tall narrow corners).
    const int64_t sideRow = e.SideRow();
    EllipseRow row0{};
    const long double diagonal =
        std::sqrt(static_cast<long double>(a) * a + static_cast<long double>(b) * b);
    const auto estimate = [&](int64_t k, const EllipseRow &r) -> int64_t {
        // Steep part: a pixel a row; flat part: a pixel a column, meeting at the 45-degree point.
        const long double y = b - 2 * k, x = a - 2 * r.outer, start = b & 1;
        const long double y45 = diagonal > 0 ? b * static_cast<long double>(b) / diagonal : 0;
        const long double x45 = diagonal > 0 ? a * static_cast<long double>(a) / diagonal : 0;
        const long double pixels =
            y <= y45 ? (y - start) / 2 : (y45 - start) / 2 + std::max(x45 - x, 0.0L) / 2;
        return static_cast<int64_t>(std::max(pixels, 0.0L));
    };
    if (exact) {
        zoneRows(0, zone - 1, [&](int64_t k, const EllipseRow &r) {
            quadrant += count(r);
            if (k == sideRow)
                row0 = r;
        });
    } else {
        e.Rows(sideRow, sideRow, &row0);
        EllipseRow top{};
        e.Rows(0, 0, &top);
        quadrant = estimate(0, top) + count(top);
    }
    // Rows first .. last of a zone with the pixels before each: exact sums over the quadrant,
    // or, for corners far larger than the image, counted on from an estimate at the last row.
    const auto zoneInView = [&](int64_t first, int64_t last, const auto &draw) {
        if (first > last)
            return;
        int64_t before = 0, previous = 0;
        bool started = false;
        zoneRows(first, exact ? zone - 1 : last, [&](int64_t k, const EllipseRow &r) {
            if (exact)
                before += previous;
            else
                before = started ? before + previous : estimate(k, r);
            started = true;
            previous = count(r);
            if (k <= last)
                draw(k, r, before);
        });
    };
    // Straight edges between the corners; -1 when two corner arcs share their end pixel.
    const int64_t across = box.Width() - 2 * row0.inner - 2;
    const int64_t down = box.Height() - 2 * (zone - 1) - 2;
    const int64_t topArc = 0, topEdge = quadrant;
    const int64_t leftTopArc = topEdge + std::max<int64_t>(across, 0) - (across < 0);
    const int64_t leftEdge = leftTopArc + quadrant;
    const int64_t leftBottomArc = leftEdge + std::max<int64_t>(down, 0) - (down < 0);
    const int64_t bottomEdge = leftBottomArc + quadrant;
    const int64_t rightBottomArc = bottomEdge + std::max<int64_t>(across, 0) - (across < 0);
    const int64_t rightEdge = rightBottomArc + quadrant;

    // A run of pixels x0, x0 + step, ... on row y numbered from index, clipped to the image.
    const auto run = [&](int64_t y, int64_t x0, int64_t step, int64_t pixels, int64_t index,
                         int64_t skip1, int64_t skip2) {
        if (y < 0 || y >= s.height || pixels <= 0)
            return;
        int64_t from = 0, to = pixels - 1;
        if (step > 0) {
            from = std::max(from, -x0);
            to = std::min(to, s.width - 1 - x0);
        } else {
            from = std::max(from, x0 - (s.width - 1));
            to = std::min(to, x0);
        }
        for (int64_t i = from; i <= to; ++i) {
            if (index + i != skip1 && index + i != skip2)
                stroke.Put(s, x0 + step * i, y, index + i);
        }
    };
    const auto column = [&](int64_t x, int64_t y0, int64_t step, int64_t pixels, int64_t index) {
        if (x < 0 || x >= s.width || pixels <= 0)
            return;
        int64_t from = 0, to = pixels - 1;
        if (step > 0) {
            from = std::max(from, -y0);
            to = std::min(to, s.height - 1 - y0);
        } else {
            from = std::max(from, y0 - (s.height - 1));
            to = std::min(to, y0);
        }
        for (int64_t i = from; i <= to; ++i)
            stroke.Put(s, x, y0 + step * i, index + i);
    };
    constexpr int64_t none = -1;

    zoneInView(std::max<int64_t>(0, -box.top), std::min(zone - 1, s.height - 1 - box.top),
               [&](int64_t k, const EllipseRow &r, int64_t before) {
                   const int64_t y = box.top + k, n = count(r);
                   // Top-right corner, traced from its side towards the top, moving left along
                   // a row.
                   run(y, box.right - r.outer, -1, n, topArc + before, none, none);
                   // Top-left corner, traced backwards: from the top down, moving left along a
                   // row.
                   const int64_t back = quadrant - before - n;
                   run(y, box.left + r.inner, -1, n, leftTopArc + back,
                       across < 0 ? leftTopArc : none, none);
               });
    zoneInView(std::max<int64_t>(0, box.bottom - (s.height - 1)), std::min(zone - 1, box.bottom),
               [&](int64_t k, const EllipseRow &r, int64_t before) {
                   const int64_t y = box.bottom - k, n = count(r);
                   run(y, box.left + r.outer, 1, n, leftBottomArc + before,
                       down < 0 ? leftBottomArc : none, none);
                   // Bottom-right corner, traced backwards; where the sides have no length its
                   // first pixel ends the bottom-left arc and its last one is the start.
                   const int64_t back = quadrant - before - n;
                   run(y, box.right - r.inner, 1, n, rightBottomArc + back,
                       across < 0 ? rightBottomArc : none,
                       down < 0 ? rightBottomArc + quadrant - 1 : none);
               });
    run(box.top + sideRow, box.right - row0.inner - 1, -1, across, topEdge, none, none);
    column(box.left, box.top + zone, 1, down, leftEdge);
    run(box.bottom - sideRow, box.left + row0.inner + 1, 1, across, bottomEdge, none, none);
    column(box.right, box.bottom - zone, -1, down, rightEdge);
}

RasterDevice::RasterDevice(PictureView picture) : d_(std::make_unique<Impl>(picture)) {}

RasterDevice::~RasterDevice() = default;

void RasterDevice::SetPicture(PictureView picture) {
    d_->SetPicture(picture);
}

void RasterDevice::ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                            const DeviceStroke &stroke) {
    Surface s;
    if (d_->Begin(s))
        d_->ThinLine(s, x0, y0, x1, y1, 0, Stroke(stroke));
}

void RasterDevice::WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) {
    Surface s;
    if (d_->Begin(s))
        d_->WideLine(s, x0, y0, x1, y1, pen.width, Opaque(pen.color));
}

void RasterDevice::Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) {
    if (shape.rectangle)
        d_->Rect(shape.left, shape.top, shape.right, shape.bottom, pen, brush);
    else
        d_->Shape(shape.left, shape.top, shape.right, shape.bottom, shape.cornerWidth,
                  shape.cornerHeight, pen, brush);
}

void RasterDevice::FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb color) {
    Surface s;
    if (!d_->Begin(s))
        return;
    const int64_t first = std::max<int64_t>(top, 0), last = std::min(bottom, s.height - 1);
    for (int64_t row = first; row <= last; ++row)
        s.Span(row, left, right, Opaque(color));
}

void RasterDevice::Glyphs(const DeviceText &text) {
    Surface s;
    if (d_->Begin(s))
        DrawGlyphs(s, text);
}

void RasterDevice::TurnedGlyphs(const DeviceTurnedText &text) {
    Surface s;
    if (!d_->Begin(s))
        return;
    for (const TurnedGlyph &glyph : text.glyphs)
        DrawTurnedGlyph(s, text, glyph);
}

} // namespace korvena
