#include "platform/qt/RasterEllipse.h"

#include <algorithm>
#include <cmath>

namespace korvena {

// The tracer this reproduces starts at the left and right ends of the middle row and walks to
// the top, keeping an error term of the implicit ellipse
//     F(X, Y) = b^2 X^2 + a^2 Y^2 - a^2 b^2
// (a, b: the box's width and height less one). Its choices reduce to two thresholds per row:
//     it leaves row Y upwards where F(X - 2, Y + 1) + a^2 <= 0, so at X <= T(Y);
//     it stays in its column from row Y - 2 only while F(X - 1, Y) + b^2 < 0, so at X <= U(Y),
// and with V = min(U, T) the outermost pixel of each row follows from the row below:
//     P(Y) = min(Xmax(Y), T(Y)),  Xmax(Y + 2) = max(min(P(Y), V(Y + 2)), P(Y) - 2),
// never going inside the middle column(s). P(Y) is where the row's run ends. The recursion is
// monotone, and V(Y) <= Xmax(Y) <= T(Y - 2), so running it from both bounds a few rows back
// gives the exact value at any row once the two runs meet, which they do within a few rows.

namespace {

__extension__ typedef __int128 Int128;

constexpr int64_t NegInf = -(int64_t{1} << 62);
constexpr int64_t PosInf = int64_t{1} << 62;

// floor(sqrt(v)) for 0 <= v < 2^126.
int64_t ISqrt(Int128 v) {
    auto r = static_cast<int64_t>(std::sqrt(static_cast<long double>(v)));
    while (r > 0 && Int128{r} * r > v)
        --r;
    while (Int128{r + 1} * (r + 1) <= v)
        ++r;
    return r;
}

// floor(floor(sqrt(limit)) / b), which is the largest s >= 0 with (s b)^2 <= limit, found from an
// earlier answer for a larger limit (-1 for none) by stepping down: rows a step apart need a step
// or two, often none. Where the root falls fast (the flat ends of wide ellipses) a few steps give
// way to the square root. Wide is a type that holds (s b)^2 for every s tried.
template <typename Wide> int64_t DescendingRoot(int64_t known, Wide limit, int64_t b) {
    constexpr int MaxSteps = 8;
    if (known >= 0) {
        for (int step = 0; step <= MaxSteps; ++step, --known) {
            const Wide sb = static_cast<Wide>(known * b);
            if (known == 0 || sb * sb <= limit)
                return known;
        }
    }
    return ISqrt(limit) / b;
}

// The largest X <= x with the parity of a (the tracer only visits those).
int64_t SameParity(int64_t x, int64_t a) {
    return ((x - a) & 1) != 0 ? x - 1 : x;
}

} // namespace

DigitalEllipse::DigitalEllipse(int64_t width, int64_t height)
    : a_(std::max<int64_t>(width, 1) - 1), b_(std::max<int64_t>(height, 1) - 1),
      exact_(a_ < (int64_t{1} << 31) && b_ < (int64_t{1} << 31)),
      small_(a_ < (int64_t{1} << 15) && b_ < (int64_t{1} << 15)) {}

// The largest X at which the tracer leaves row y upwards.
int64_t DigitalEllipse::T(int64_t y) const {
    if (b_ == 0)
        return a_ == 0 ? PosInf : NegInf;
    int64_t s;
    if (exact_) {
        const Int128 q = Int128{b_} * b_ - 1 - Int128{y + 1} * (y + 1);
        if (q < 0)
            return NegInf;
        s = ISqrt(Int128{a_} * a_ * q) / b_;
    } else {
        const long double a = a_, b = b_, q = b * b - 1 - (y + 1.0L) * (y + 1.0L);
        if (q < 0)
            return NegInf;
        s = static_cast<int64_t>(std::floor(a * std::sqrt(q) / b));
    }
    return SameParity(s + 2, a_);
}

// The same terms as T and U, in 64 bits where they fit, otherwise in 128.
int64_t DigitalEllipse::TRising(int64_t y, int64_t &root) const {
    if (!exact_ || b_ == 0)
        return T(y);
    if (small_) {
        const int64_t q = b_ * b_ - 1 - (y + 1) * (y + 1);
        if (q < 0)
            return NegInf;
        root = DescendingRoot<int64_t>(root, a_ * a_ * q, b_);
    } else {
        const Int128 q = Int128{b_} * b_ - 1 - Int128{y + 1} * (y + 1);
        if (q < 0)
            return NegInf;
        root = DescendingRoot<Int128>(root, Int128{a_} * a_ * q, b_);
    }
    return SameParity(root + 2, a_);
}

int64_t DigitalEllipse::URising(int64_t y, int64_t &root) const {
    if (!exact_ || b_ == 0)
        return U(y);
    if (small_) {
        const int64_t r = a_ * a_ * (b_ * b_ - y * y) - b_ * b_;
        if (r <= 0)
            return NegInf;
        root = DescendingRoot<int64_t>(root, r - 1, b_);
    } else {
        const Int128 r = Int128{a_} * a_ * (Int128{b_} * b_ - Int128{y} * y) - Int128{b_} * b_;
        if (r <= 0)
            return NegInf;
        root = DescendingRoot<Int128>(root, r - 1, b_);
    }
    return SameParity(root + 1, a_);
}

// The largest X at which the tracer keeps its column into row y.
int64_t DigitalEllipse::U(int64_t y) const {
    if (b_ == 0)
        return NegInf;
    int64_t s;
    if (exact_) {
        const Int128 r = Int128{a_} * a_ * (Int128{b_} * b_ - Int128{y} * y) - Int128{b_} * b_;
        if (r <= 0)
            return NegInf;
        s = ISqrt(r - 1) / b_;
    } else {
        const long double a = a_, b = b_;
        const long double r = a * a * (b * b - static_cast<long double>(y) * y) - b * b;
        if (r <= 0)
            return NegInf;
        s = static_cast<int64_t>(std::ceil(std::sqrt(r) / b)) - 1;
    }
    return SameParity(s + 1, a_);
}

// The outermost X of row y + 2, given that of row y.
int64_t DigitalEllipse::Step(int64_t xm, int64_t y) const {
    const int64_t p = std::min(xm, T(y));
    const int64_t v = std::min(U(y + 2), T(y + 2));
    return std::max(a_ & 1, std::max(std::min(p, v), p - 2));
}

// The outermost X of row y, found by running the recursion from a few rows below.
int64_t DigitalEllipse::OuterAt(int64_t y) const {
    const int64_t start = b_ & 1;
    for (int64_t margin = 8;; margin *= 4) {
        const int64_t y0 = std::max(start, y - 2 * margin);
        int64_t row = y0;
        if (y0 == start) {
            // The tracer starts at the box's edge in the middle row.
            int64_t xm = a_;
            for (; row < y; row += 2)
                xm = Step(xm, row);
            return xm;
        }
        int64_t lo = std::max(a_ & 1, std::min(U(y0), T(y0)));
        int64_t hi = std::max(a_ & 1, std::min(a_, T(y0 - 2)));
        for (; row < y && lo != hi; row += 2) {
            lo = Step(lo, row);
            hi = Step(hi, row);
        }
        if (lo == hi) {
            for (; row < y; row += 2)
                lo = Step(lo, row);
            return lo;
        }
        // Runs that fail to meet within a million rows would need an ellipse far beyond 32-bit
        // coordinates; the upper one is then as good as the tracer.
        if (margin > (int64_t{1} << 20))
            return hi;
    }
}

void DigitalEllipse::Rows(int64_t first, int64_t last, EllipseRow *out) const {
    const int64_t c = a_ & 1;
    int64_t y = b_ - 2 * last;
    const int64_t yEnd = b_ - 2 * first;
    int64_t xm = OuterAt(y);
    // y only rises from here: T and U step down from their last roots.
    int64_t tRoot = -1, uRoot = -1;
    int64_t t = TRising(y, tRoot);
    for (;;) {
        const int64_t p = std::min(xm, t);
        const int64_t xn = (y == b_ || p < c) ? c : p;
        out[(b_ - y) / 2 - first] = {(a_ - xm) / 2, (a_ - xn) / 2};
        if (y >= yEnd)
            break;
        const int64_t tNext = TRising(y + 2, tRoot);
        const int64_t v = std::min(URising(y + 2, uRoot), tNext);
        xm = std::max(c, std::max(std::min(p, v), p - 2));
        t = tNext;
        y += 2;
    }
}

} // namespace korvena
