#pragma once

// The pieces wide pens and shape fills are built from: the integer ellipse quarter that round pen
// tips and curved paths follow, and the polygon rule that fills pen bodies and brushes. Both are
// answered row by row, so a shape far larger than the surface costs only the rows drawn.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvena {

// One row of an ellipse quarter: its points run from maxX down to minX (minX > maxX: none).
struct QuarterRun {
    int64_t minX = 1, maxX = 0;

    bool Empty() const { return minX > maxX; }
};

// The lower-right quarter of the integer ellipse in a width x height box (centres 0 .. width - 1,
// 0 .. height - 1; both at least 2), traced from (width - 1, height div 2) downwards and leftwards
// until x falls below width div 2. For tall narrow boxes it stops before the bottom row.
class EllipseQuarter {
public:
    // Rows further ahead than jumpRows are reached by starting again near the ideal curve rather
    // than tracing every step on the way (quarters too large for the table only). Starting again
    // traces a few hundred rows to settle, so tracing much further than that costs more.
    EllipseQuarter(int64_t width, int64_t height, int64_t jumpRows = int64_t{1} << 10);

    int64_t FirstRow() const { return h_ / 2; }
    int64_t LastRow() const { return h_ - 1; }

    // The runs of rows first .. last (rising; rows outside the quarter come back empty). Asking
    // for rows at or after the last answered one continues where that stopped.
    void Runs(int64_t first, int64_t last, std::vector<QuarterRun> &out);
    // The quarter's last point (where it meets the box's middle column).
    void End(int64_t &x, int64_t &y);
    // Where the ideal ellipse through the same box crosses the top edge of row y (y - 1/2): the
    // points of row y lie between IdealX(y + 1) and IdealX(y), give or take a pixel. Picking the
    // trace up far along relies on that closeness too.
    long double IdealX(int64_t y) const;

private:
    __extension__ typedef __int128 Int128;

    Int128 Err(int64_t x, int64_t y) const;
    Int128 Dx(int64_t x) const;
    Int128 Dy(int64_t y) const;
    void Restart();
    void JumpTo(int64_t row);
    // The run of the cursor's row; moves the cursor to the next row's first point.
    QuarterRun TakeRow();

    // Quarters of boxes up to this size are traced once, whole, in 64 bits.
    static constexpr int64_t TableSide = int64_t{1} << 13;

    int64_t w_, h_, a_, b_;
    // The error term's factors, worked out once (wrapping 128-bit values): a^2, b^2, the first
    // increments along x and y, and the error at the start.
    Int128 a2_ = 0, b2_ = 0, dx0_ = 0, dy0_ = 0, err0_ = 0;
    int64_t jumpRows_;
    bool table_ = false;
    std::vector<QuarterRun> rows_; // rows FirstRow() .. LastRow() when table_
    int64_t endX_ = 0, endY_ = 0;
    // The cursor: the first point of row y_ (done_ once the trace has ended).
    int64_t x_ = 0, y_ = 0;
    bool done_ = false;
    // Column runs: rows y_ .. columnEnd_ - 1 all hold the single point x_ (columnEnd_ <= y_: not
    // known).
    int64_t columnEnd_ = 0;
};

// Per-row pixel spans in a band of rows, merged as they come, to be painted once each.
class RowSpans {
public:
    // Rows first .. last; spans are clipped to columns 0 .. width - 1.
    void Reset(int64_t first, int64_t last, int64_t width);
    // Spans are written straight into 32-bit rows instead (bits of row 0, bytes per row): for
    // pens narrow enough that painting a pixel twice costs less than merging.
    void Direct(unsigned char *bits, int64_t stride, uint32_t color) {
        bits_ = bits;
        stride_ = stride;
        color_ = color;
    }
    int64_t First() const { return first_; }
    int64_t Last() const { return last_; }
    int64_t Width() const { return width_; }
    // Every row of the band already holds all its columns, so nothing more can be added: callers
    // stop early (a pen far wider than the surface covers it with its first tip). Merged spans
    // only; spans written straight through never say so.
    bool Full() const { return bits_ == nullptr && fullRows_ == used_; }
    void Add(int64_t y, int64_t x0, int64_t x1) {
        if (y < first_ || y > last_)
            return;
        x0 = x0 < 0 ? 0 : x0;
        x1 = x1 >= width_ ? width_ - 1 : x1;
        if (x0 > x1)
            return;
        if (bits_ == nullptr) {
            Merge(y, x0, x1);
            return;
        }
        auto *row = reinterpret_cast<uint32_t *>(bits_ + y * stride_);
        for (int64_t x = x0; x <= x1; ++x)
            row[x] = color_;
    }
    template <typename Paint> void ForEach(Paint paint) const {
        for (size_t i = 0; i < used_; ++i) {
            for (const Span &s : rows_[i])
                paint(first_ + static_cast<int64_t>(i), s.x0, s.x1);
        }
    }

private:
    struct Span {
        int64_t x0, x1;
    };
    void Merge(int64_t y, int64_t x0, int64_t x1);
    int64_t first_ = 0, last_ = -1, width_ = 0;
    size_t used_ = 0;
    size_t fullRows_ = 0;
    unsigned char *bits_ = nullptr;
    int64_t stride_ = 0;
    uint32_t color_ = 0;
    std::vector<std::vector<Span>> rows_;
};

// A polygon with integer vertices filled by the top-left rule: pixel (x, y) is in when its
// top-left corner is inside, points on left and top edges counting as inside. Adds the pixels of
// rows spans.First() .. spans.Last() to spans.
struct PolygonPoint {
    int64_t x, y;
};
void FillPolygon(const PolygonPoint *points, size_t count, RowSpans &spans);

// The body of a wide pen's segment between two points (no caps), by the same rule.
void SegmentBody(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, RowSpans &spans);

// The pen tip of a width (at least 2): per row dy = -(width div 2) .. (width - 1) / 2 about the
// point, the columns left[i] .. right[i] about it (i = dy + width div 2), for the rows asked.
class PenTip {
public:
    // Rows i = first .. last of the tip (0 <= first <= last < width).
    void Load(int64_t width, int64_t first, int64_t last);
    int64_t Width() const { return width_; }
    int64_t First() const { return first_; }
    int64_t Last() const { return last_; }
    int64_t Left(int64_t i) const { return rows_[static_cast<size_t>(i - first_)].x0; }
    int64_t Right(int64_t i) const { return rows_[static_cast<size_t>(i - first_)].x1; }

private:
    struct Row {
        int64_t x0, x1;
    };
    int64_t width_ = 0, first_ = 0, last_ = -1;
    std::vector<Row> rows_;
    std::vector<QuarterRun> runs_;
};

// The tips of a pen at the points x0 .. x1 of row y (their union), added to spans.
void TipsAlong(const PenTip &tip, int64_t x0, int64_t x1, int64_t y, RowSpans &spans);
// The tips of a pen at the points x0 .. x1 of every row y0 .. y1 (their union), added to spans:
// one span per row of spans, however many rows the points take. The tip must hold every row that
// reaches spans' band.
void TipsDown(const PenTip &tip, int64_t x0, int64_t x1, int64_t y0, int64_t y1, RowSpans &spans);

} // namespace korvena
