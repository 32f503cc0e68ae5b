#pragma once

// The digital ellipse behind ellipses, rounded corners and round pen ends: the outline the
// classic incremental "ellipse in a rectangle" tracer lays, answered row by row in closed form
// so that a huge ellipse costs only the rows asked for.

#include <cstdint>

namespace korvena {

// One row of the top half of an ellipse's outline: the run of outline pixels from its outermost
// pixel to its innermost one, as column offsets from the box's left edge (outer <= inner). The
// right half mirrors them (width - 1 - offset). A run whose inner end reaches the middle joins
// its mirror image.
struct EllipseRow {
    int64_t outer;
    int64_t inner;
};

// The ellipse inscribed in a box of width x height pixels (each at least 1, at most about 2^40).
// Rows are numbered from the top; the bottom half mirrors the top half, so row k from the
// bottom equals row k from the top.
class DigitalEllipse {
public:
    DigitalEllipse(int64_t width, int64_t height);

    int64_t Width() const { return a_ + 1; }
    int64_t Height() const { return b_ + 1; }

    // Rows 0 .. HalfRows() - 1 run from the top row to the middle one (the middle row included
    // when the height is odd).
    int64_t HalfRows() const { return (b_ + 2) / 2; }

    // Writes the rows first .. last (0 <= first <= last < HalfRows()) to out[0 .. last - first].
    void Rows(int64_t first, int64_t last, EllipseRow *out) const;

private:
    // The tracer works in doubled coordinates about the centre: X = 2 * column distance from the
    // centre (X = a at the left and right edges), Y likewise for rows (Y = b at the top row).
    int64_t T(int64_t y) const;
    int64_t U(int64_t y) const;
    // T and U for rows met with y rising, given the root behind the previous answer (-1 before
    // the first): the roots only shrink as y rises, so each is stepped down from the last.
    int64_t TRising(int64_t y, int64_t &root) const;
    int64_t URising(int64_t y, int64_t &root) const;
    int64_t Step(int64_t xm, int64_t y) const;
    int64_t OuterAt(int64_t y) const;

    int64_t a_, b_;
    bool exact_; // small enough for exact 128-bit arithmetic
    bool small_; // small enough for exact 64-bit arithmetic in TRising and URising
};

} // namespace korvena
