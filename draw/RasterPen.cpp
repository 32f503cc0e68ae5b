#include "korvena/draw/RasterPen.h"

#include "korvena/draw/IntegerMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvena {

namespace {

__extension__ typedef unsigned __int128 UInt128;

UInt128 Wrap(int64_t v) {
    return static_cast<UInt128>(static_cast<Int128>(v));
}

// Rows the trace is restarted before a far row, so that it has settled onto its path there.
constexpr int64_t SettleRows = 256;

} // namespace

EllipseQuarter::EllipseQuarter(int64_t width, int64_t height, int64_t jumpRows)
    : w_(std::max<int64_t>(width, 2)), h_(std::max<int64_t>(height, 2)), a_(w_ - 1), b_(h_ - 1),
      jumpRows_(std::max<int64_t>(jumpRows, SettleRows)) {
    {
        const UInt128 a2 = UInt128(static_cast<uint64_t>(a_)) * static_cast<uint64_t>(a_);
        const UInt128 b2 = UInt128(static_cast<uint64_t>(b_)) * static_cast<uint64_t>(b_);
        const UInt128 odd = static_cast<UInt128>(b_ & 1);
        const UInt128 dx0 = 4 * b2 * Wrap(1 - a_), dy0 = 4 * a2 * (1 + odd);
        a2_ = static_cast<Int128>(a2);
        b2_ = static_cast<Int128>(b2);
        dx0_ = static_cast<Int128>(dx0);
        dy0_ = static_cast<Int128>(dy0);
        err0_ = static_cast<Int128>(dx0 + dy0 + a2 * odd);
    }
    Restart();
    if (w_ > TableSide || h_ > TableSide)
        return;
    // The trace as it runs, every value within 64 bits at these sizes.
    table_ = true;
    rows_.assign(static_cast<size_t>(h_ - h_ / 2), QuarterRun{});
    const int64_t a2 = a_ * a_, b2 = b_ * b_, odd = b_ & 1;
    int64_t dx = 4 * b2 * (1 - a_), dy = 4 * a2 * (1 + odd), err = dx + dy + a2 * odd;
    int64_t x = a_, y = h_ / 2;
    while (x >= w_ / 2) {
        QuarterRun &r = rows_[static_cast<size_t>(y - h_ / 2)];
        if (r.Empty())
            r.maxX = x;
        r.minX = x;
        endX_ = x;
        endY_ = y;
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
        if (y > b_)
            break;
    }
}

// The trace's error term depends on the point alone (each step adds the updated increment), so
// any point of the path can be picked up without tracing to it. Products near 2^128 cancel:
// wrapping arithmetic gives the exact value, which is far smaller.
EllipseQuarter::Int128 EllipseQuarter::Err(int64_t x, int64_t y) const {
    const auto a2 = static_cast<UInt128>(a2_), b2 = static_cast<UInt128>(b2_);
    const auto dx0 = static_cast<UInt128>(dx0_), dy0 = static_cast<UInt128>(dy0_);
    const UInt128 k = Wrap(a_ - x), m = Wrap(y - h_ / 2);
    const UInt128 err = static_cast<UInt128>(err0_) + k * dx0 + 4 * b2 * k * (k + 1) + m * dy0 +
                        4 * a2 * m * (m + 1);
    return static_cast<Int128>(err);
}

// Worked wrapping, like the error, though the values fit: no overflow check on the way.
EllipseQuarter::Int128 EllipseQuarter::Dx(int64_t x) const {
    return static_cast<Int128>(static_cast<UInt128>(dx0_) +
                               8 * static_cast<UInt128>(b2_) * Wrap(a_ - x));
}

EllipseQuarter::Int128 EllipseQuarter::Dy(int64_t y) const {
    return static_cast<Int128>(static_cast<UInt128>(dy0_) +
                               8 * static_cast<UInt128>(a2_) * Wrap(y - h_ / 2));
}

void EllipseQuarter::Restart() {
    x_ = a_;
    y_ = h_ / 2;
    done_ = false;
    columnEnd_ = 0;
}

// Starts again at row `row` near the ideal ellipse through the same box; the trace settles onto
// its own path within a few rows, well before the rows asked for.
long double EllipseQuarter::IdealX(int64_t y) const {
    const long double cx = a_ / 2.0L, cy = b_ / 2.0L;
    const long double t = (y - 0.5L - cy) / cy;
    return cx + cx * std::sqrt(std::max(0.0L, 1.0L - t * t));
}

void EllipseQuarter::JumpTo(int64_t row) {
    const long double x = IdealX(row);
    x_ = std::clamp<int64_t>(static_cast<int64_t>(std::floor(x + 0.5L)), w_ / 2, a_);
    y_ = row;
    done_ = false;
    columnEnd_ = 0;
}

QuarterRun EllipseQuarter::TakeRow() {
    if (columnEnd_ > y_) {
        ++y_;
        return {x_, x_};
    }
    const int64_t start = x_, y = y_;
    const auto stepX = [&](int64_t x) { return 2 * Err(x, y) >= Dx(x); };
    const auto stepY = [&](int64_t x) { return 2 * Err(x, y) <= Dy(y); };
    if (!stepX(start)) {
        // A column: the point keeps its x until the error reaches the x step, which it does
        // once (the error only grows as y does).
        const auto stepsX = [&](int64_t yy) { return 2 * Err(start, yy) >= Dx(start); };
        int64_t lo = y, hi = y + 1, span = 1;
        while (!stepsX(hi) && hi <= b_ + 1) {
            lo = hi;
            span *= 2;
            hi = y + span;
        }
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (stepsX(mid) ? hi : lo) = mid;
        }
        columnEnd_ = hi;
        ++y_;
        return {start, start};
    }
    // A run along the row: it ends at the first x where the trace steps down. Where the error
    // falls with every step left that x is found by halving, after stepping out from the run's
    // start in doubling strides (most runs are a few pixels long, however large the quarter).
    int64_t x = start;
    const int64_t half = w_ / 2;
    const int64_t steady = std::max(half, a_ - (a_ - 1) / 2);
    if (!stepY(x) && x - 1 > steady) {
        int64_t hi = x, lo = x - 1, stride = 1; // !stepY(hi)
        while (lo > steady && !stepY(lo)) {
            hi = lo;
            stride *= 2;
            lo = std::max(steady, x - stride);
        }
        if (stepY(lo)) {
            while (hi - lo > 1) {
                const int64_t mid = lo + (hi - lo) / 2;
                (stepY(mid) ? lo : hi) = mid;
            }
            x = lo;
        } else {
            x = steady;
        }
    }
    while (!stepY(x)) {
        if (--x < half) {
            done_ = true;
            y_ = y + 1;
            return {half, start};
        }
    }
    const int64_t next = x - (stepX(x) ? 1 : 0);
    y_ = y + 1;
    x_ = next;
    if (next < half)
        done_ = true;
    return {x, start};
}

void EllipseQuarter::Runs(int64_t first, int64_t last, std::vector<QuarterRun> &out) {
    out.assign(static_cast<size_t>(std::max<int64_t>(last - first + 1, 0)), QuarterRun{});
    if (first > last)
        return;
    if (table_) {
        for (int64_t row = std::max(first, FirstRow()); row <= std::min(last, b_); ++row)
            out[static_cast<size_t>(row - first)] = rows_[static_cast<size_t>(row - FirstRow())];
        return;
    }
    if (first < y_)
        Restart();
    const int64_t from = std::max(first, FirstRow());
    if (!done_ && from - y_ > jumpRows_)
        JumpTo(from - SettleRows);
    while (!done_ && y_ < from) {
        if (columnEnd_ > y_) {
            y_ = std::min(columnEnd_, from);
            continue;
        }
        TakeRow();
    }
    for (int64_t row = from; row <= last && !done_ && row <= b_; ++row)
        out[static_cast<size_t>(row - first)] = TakeRow();
}

void EllipseQuarter::End(int64_t &x, int64_t &y) {
    if (table_) {
        x = endX_;
        y = endY_;
        return;
    }
    // The rows the trace reaches are the first ones up to its end; picked up near the box's
    // bottom, it would run on past where a tall narrow quarter really stops. So the last row
    // reached is found by halving, each row asked for as Runs answers it.
    std::vector<QuarterRun> run;
    const auto reached = [&](int64_t row) {
        Runs(row, row, run);
        return !run[0].Empty();
    };
    int64_t lo = FirstRow(), hi = b_ + 1; // reached(lo); hi: past the last row reached
    if (reached(b_)) {
        lo = b_;
    } else {
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (reached(mid) ? lo : hi) = mid;
        }
    }
    reached(lo);
    x = run[0].minX;
    y = lo;
    Restart();
}

void RowSpans::Reset(int64_t first, int64_t last, int64_t width) {
    first_ = first;
    last_ = std::max(last, first - 1);
    width_ = width;
    used_ = static_cast<size_t>(last_ - first_ + 1);
    fullRows_ = 0;
    bits_ = nullptr;
    // Row buffers are kept from band to band.
    if (rows_.size() < used_)
        rows_.resize(used_);
    for (size_t i = 0; i < used_; ++i)
        rows_[i].clear();
}

void RowSpans::Merge(int64_t y, int64_t x0, int64_t x1) {
    std::vector<Span> &row = rows_[static_cast<size_t>(y - first_)];
    const auto full = [&] { return row.size() == 1 && row[0].x0 == 0 && row[0].x1 == width_ - 1; };
    if (full())
        return;
    // Keep the row sorted and disjoint: drop the spans the new one touches into it.
    auto it = std::lower_bound(row.begin(), row.end(), x0,
                               [](const Span &s, int64_t v) { return s.x1 + 1 < v; });
    auto end = it;
    while (end != row.end() && end->x0 <= x1 + 1) {
        x0 = std::min(x0, end->x0);
        x1 = std::max(x1, end->x1);
        ++end;
    }
    if (it == end) {
        row.insert(it, Span{x0, x1});
    } else {
        *it = Span{x0, x1};
        row.erase(it + 1, end);
    }
    if (full())
        ++fullRows_;
}

void FillPolygon(const PolygonPoint *points, size_t count, RowSpans &spans) {
    if (count < 3)
        return;
    int64_t top = points[0].y, bottom = points[0].y;
    for (size_t i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    const int64_t first = std::max(top, spans.First()), last = std::min(bottom - 1, spans.Last());
    thread_local std::vector<int64_t> crossings;
    for (int64_t y = first; y <= last; ++y) {
        crossings.clear();
        for (size_t i = 0; i < count; ++i) {
            PolygonPoint p = points[i], q = points[(i + 1) % count];
            if (p.y == q.y)
                continue;
            if (p.y > q.y)
                std::swap(p, q);
            if (y < p.y || y >= q.y)
                continue;
            const int64_t run = q.x - p.x, rise = q.y - p.y, down = y - p.y;
            if (std::abs(run) < (int64_t{1} << 31) && down < (int64_t{1} << 31)) {
                // Small enough for 64 bits.
                const int64_t n = run * down;
                crossings.push_back(p.x + n / rise + (n % rise > 0 ? 1 : 0));
            } else {
                crossings.push_back(p.x + static_cast<int64_t>(CeilDiv(Int128{run} * down, rise)));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            spans.Add(y, crossings[i], crossings[i + 1] - 1);
    }
}

void SegmentBody(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, RowSpans &spans) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0)
        return;
    if (dy == 0) {
        const int64_t top = y1 - width / 2;
        const int64_t first = std::max(top, spans.First());
        const int64_t last = std::min(top + width - 1, spans.Last());
        for (int64_t y = first; y <= last; ++y)
            spans.Add(y, std::min(x1, x2), std::max(x1, x2) - 1);
        return;
    }
    if (dx == 0) {
        const int64_t left = x1 - width / 2;
        const int64_t first = std::max(std::min(y1, y2), spans.First());
        const int64_t last = std::min(std::max(y1, y2) - 1, spans.Last());
        for (int64_t y = first; y <= last; ++y)
            spans.Add(y, left, left + width - 1);
        return;
    }
    const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
    const double length = std::sqrt(fx * fx + fy * fy);
    const double w = static_cast<double>(width);
    const double ex = w * std::abs(fy) / length, ey = w * std::abs(fx) / length;
    const auto round = [](double v) { return static_cast<int64_t>(std::floor(v + 0.5)); };
    const int64_t nx = round(ex / 2), ny = round(ey / 2);
    const int64_t wx = round((ex + 1) / 2), wy = round((ey + 1) / 2);
    // The side towards +x takes the wider half.
    const bool falling = (dx > 0) == (dy > 0);
    const PolygonPoint right{wx, falling ? -wy : wy}, left{-nx, falling ? ny : -ny};
    const PolygonPoint quad[4] = {{x1 + left.x, y1 + left.y},
                                  {x1 + right.x, y1 + right.y},
                                  {x2 + right.x, y2 + right.y},
                                  {x2 + left.x, y2 + left.y}};
    FillPolygon(quad, 4, spans);
}

void PenTip::Load(int64_t width, int64_t first, int64_t last) {
    if (width == width_ && first >= first_ && last <= last_)
        return;
    width_ = width;
    first_ = first;
    last_ = last;
    rows_.assign(static_cast<size_t>(std::max<int64_t>(last - first + 1, 0)), Row{1, 0});
    if (first > last)
        return;
    // Row i of the tip's box is quarter row i in the lower half, width - 1 - i in the upper.
    const int64_t half = width / 2;
    const auto quarterRow = [&](int64_t i) { return i >= half ? i : width - 1 - i; };
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (const int64_t i :
         {first, last, std::clamp(half, first, last), std::clamp(half - 1, first, last)}) {
        lo = std::min(lo, quarterRow(i));
        hi = std::max(hi, quarterRow(i));
    }
    EllipseQuarter quarter(width, width);
    quarter.Runs(lo, hi, runs_);
    for (int64_t i = first; i <= last; ++i) {
        const QuarterRun &r = runs_[static_cast<size_t>(quarterRow(i) - lo)];
        if (r.Empty())
            continue;
        rows_[static_cast<size_t>(i - first)] = {width - 1 - r.maxX - half, r.maxX - half};
    }
}

void TipsAlong(const PenTip &tip, int64_t x0, int64_t x1, int64_t y, RowSpans &spans) {
    const int64_t top = y - tip.Width() / 2;
    const int64_t first = std::max(tip.First(), spans.First() - top);
    const int64_t last = std::min(tip.Last(), spans.Last() - top);
    for (int64_t i = first; i <= last; ++i) {
        if (tip.Left(i) <= tip.Right(i))
            spans.Add(top + i, x0 + tip.Left(i), x1 + tip.Right(i));
    }
}

// The tip's rows are nested, the widest in the middle (row width div 2) and narrowing towards
// both ends, so of the tip rows that meet a row of the surface the one nearest the middle covers
// all the others.
void TipsDown(const PenTip &tip, int64_t x0, int64_t x1, int64_t y0, int64_t y1, RowSpans &spans) {
    const int64_t half = tip.Width() / 2;
    const int64_t first = std::max(spans.First(), y0 - half);
    const int64_t last = std::min(spans.Last(), y1 + tip.Width() - 1 - half);
    for (int64_t y = first; y <= last; ++y) {
        const int64_t lo = std::max(tip.First(), y - y1 + half);
        const int64_t hi = std::min(tip.Last(), y - y0 + half);
        if (lo > hi)
            continue;
        const int64_t i = hi < half ? hi : lo > half ? lo : half;
        if (tip.Left(i) <= tip.Right(i))
            spans.Add(y, x0 + tip.Left(i), x1 + tip.Right(i));
    }
}

} // namespace korvena
