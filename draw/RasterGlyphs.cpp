#include "korvena/draw/RasterSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace korvena {

namespace {

// Writes a glyph's mask with its top-left pixel at (left, top), clipped to the surface.
void BlitMask(const Surface &s, const GlyphMask &mask, int64_t left, int64_t top, uint32_t color) {
    const int64_t y0 = std::max<int64_t>(0, -top), y1 = std::min(mask.height, s.height - top);
    const int64_t x0 = std::max<int64_t>(0, -left), x1 = std::min(mask.width, s.width - left);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t x = x0;
        while (x < x1) {
            if (!mask.At(x, y)) {
                ++x;
                continue;
            }
            const int64_t start = x;
            while (x < x1 && mask.At(x, y))
                ++x;
            s.Span(top + y, left + start, left + x - 1, color);
        }
    }
}

} // namespace

// Glyphs up to TextLayout::MaxMaskEm are FreeType's hinted masks at whole-pixel pen positions;
// larger ones are filled from their outlines. Glyphs far from the surface cost nothing.
void DrawGlyphs(const Surface &s, const DeviceText &text) {
    const TextLayout &layout = *text.layout;
    const int64_t baseline = text.y + text.ascent;
    const uint32_t color = Opaque(text.color);
    const int64_t margin = 2 * layout.Em() + layout.Request().thicken + 16;
    if (baseline + margin < 0 || baseline - margin >= s.height)
        return;
    for (const PlacedGlyph &g : text.glyphs) {
        const int64_t gx = text.x + g.x;
        if (gx + margin < 0 || gx - margin >= s.width)
            continue;
        if (layout.Em() <= TextLayout::MaxMaskEm) {
            if (const GlyphMask *mask = layout.Mask(g.face, g.glyph))
                BlitMask(s, *mask, gx + mask->left, baseline - mask->top, color);
            continue;
        }
        layout.FillGlyph(g.face, g.glyph, gx, baseline, s.width, s.height,
                         [&](int64_t y, int64_t x0, int64_t x1) { s.Span(y, x0, x1, color); });
    }
}

namespace {

// A turn about a point, as the canvas settled it: cell coordinates (from the cell's top-left) to
// the surface and back. Quarter turns carry exact sines, so that pixel centres map to pixel
// centres and nearest sampling is an exact rotation.
struct Turn {
    double cos = 1, sin = 0;
    double cellX = 0, cellY = 0;     // the centre in cell coordinates
    double centreX = 0, centreY = 0; // where it lands

    Turn(const TurnedGlyph &g, double height)
        : cos(g.toSurface.xx), sin(g.toSurface.yx), cellX(static_cast<double>(g.cellWidth) / 2),
          cellY(height / 2), centreX(g.centreX), centreY(g.centreY) {}

    void ToSurface(double x, double y, double &sx, double &sy) const {
        const double dx = x - cellX, dy = y - cellY;
        sx = centreX + dx * cos - dy * sin;
        sy = centreY + dx * sin + dy * cos;
    }
    void ToCell(double x, double y, double &cx, double &cy) const {
        const double dx = x - centreX, dy = y - centreY;
        cx = cellX + dx * cos + dy * sin;
        cy = cellY - dx * sin + dy * cos;
    }
};

// The whole pixels covering some points, as [x0, x1) x [y0, y1).
struct PixelBox {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static PixelBox Around(std::initializer_list<std::pair<double, double>> points) {
        double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        for (const auto &[x, y] : points) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        return {ToPixel(std::floor(left)), ToPixel(std::floor(top)), ToPixel(std::ceil(right)),
                ToPixel(std::ceil(bottom))};
    }
    PixelBox Within(const PixelBox &o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBox CellBoxOf(const Turn &turn, const PixelBox &surface) {
    const auto x0 = static_cast<double>(surface.x0), x1 = static_cast<double>(surface.x1);
    const auto y0 = static_cast<double>(surface.y0), y1 = static_cast<double>(surface.y1);
    std::pair<double, double> c[4];
    turn.ToCell(x0, y0, c[0].first, c[0].second);
    turn.ToCell(x1, y0, c[1].first, c[1].second);
    turn.ToCell(x0, y1, c[2].first, c[2].second);
    turn.ToCell(x1, y1, c[3].first, c[3].second);
    return PixelBox::Around({c[0], c[1], c[2], c[3]});
}

// ToPixel(std::floor(v)), without the library's floor where a truncation says the same.
inline int64_t FloorPixel(double v) {
    if (v > -4.0e18 && v < 4.0e18) {
        const auto i = static_cast<int64_t>(v);
        return i - (v < static_cast<double>(i) ? 1 : 0);
    }
    return ToPixel(std::floor(v));
}

// A line of surface pixels, a row (k = x) or a column (k = y), through the other coordinate
// `fixed`: where pixel k's centre lands in the cell, and how far that moves per pixel.
struct BackLine {
    const Turn &turn;
    bool row;
    double fixed; // the other coordinate of the centres

    void At(int64_t k, int64_t &ix, int64_t &iy) const {
        double cx = 0, cy = 0;
        const double along = static_cast<double>(k) + 0.5;
        if (row)
            turn.ToCell(along, fixed, cx, cy);
        else
            turn.ToCell(fixed, along, cx, cy);
        ix = FloorPixel(cx);
        iy = FloorPixel(cy);
    }
    void Cell(int64_t k, double &cx, double &cy) const {
        const double along = static_cast<double>(k) + 0.5;
        if (row)
            turn.ToCell(along, fixed, cx, cy);
        else
            turn.ToCell(fixed, along, cx, cy);
    }
    double StepX() const { return row ? turn.cos : turn.sin; }
    double StepY() const { return row ? -turn.sin : turn.cos; }

    // The pixels k of the line whose centres may land in the cell box: a little more than
    // exact, as each is tested on its own.
    bool Reach(const PixelBox &box, int64_t &from, int64_t &to) const {
        double x0 = 0, y0 = 0;
        Cell(0, x0, y0);
        double lo = -HUGE_VAL, hi = HUGE_VAL;
        bool none = false;
        const auto limit = [&](double start, double slope, int64_t low, int64_t high) {
            constexpr double slack = 2;
            const double a = static_cast<double>(low) - slack - start;
            const double b = static_cast<double>(high) + slack - start;
            if (std::abs(slope) < 1e-12) {
                none = none || a > 0 || b < 0;
                return;
            }
            lo = std::max(lo, std::min(a / slope, b / slope));
            hi = std::min(hi, std::max(a / slope, b / slope));
        };
        limit(x0, StepX(), box.x0, box.x1);
        limit(y0, StepY(), box.y0, box.y1);
        if (none || lo > hi)
            return false;
        from = ToPixel(std::floor(lo)) - 1;
        to = ToPixel(std::ceil(hi)) + 1;
        return true;
    }
};

// Walks pixels from .. to of a line, calling paint(k0, k1) for each stretch whose centres turn
// back onto ink. The line moves less than a cell row per pixel (|StepY| < 1): it stays on one
// row of the upright glyph for a while, and along that row in one direction, so it goes from
// one change to the next (leaving the row, or reaching a column whose ink differs) rather than
// pixel by pixel. Each change is found by testing pixels as they are tested one by one (the
// cell coordinates only grow, or only shrink, along the line), so the pixels are the same.
template <typename Inked, typename Paint>
void WalkLine(const BackLine &line, const PixelBox &ink, int64_t from, int64_t to,
              const Inked &inked, const Paint &paint) {
    const auto inBox = [&](int64_t ix, int64_t iy) {
        return ix >= ink.x0 && iy >= ink.y0 && ix < ink.x1 && iy < ink.y1;
    };
    const double stepX = line.StepX(), stepY = line.StepY();
    const int64_t dir = stepX >= 0 ? 1 : -1; // along the cell row as k grows
    const int64_t end = to + 1;
    int64_t k = from;
    while (k <= to) {
        int64_t ix = 0, iy = 0;
        line.At(k, ix, iy);
        if (!inBox(ix, iy)) {
            ++k;
            continue;
        }
        double cx = 0, cy = 0;
        line.Cell(k, cx, cy);
        // Pixels until the line leaves the row, roughly; the columns it passes on the way.
        double rows = HUGE_VAL;
        if (stepY > 0)
            rows = (static_cast<double>(iy + 1) - cy) / stepY;
        else if (stepY < 0)
            rows = (cy - static_cast<double>(iy)) / -stepY;
        const double reach = std::min(rows * std::abs(stepX), 1e15) + 2;
        const bool on = inked(ix, iy);
        int64_t last = ix; // the stretch of the row with the same ink: ix .. last
        for (int64_t n = 0; n < reach && inBox(last + dir, iy) && inked(last + dir, iy) == on; ++n)
            last += dir;
        const auto changed = [&](int64_t at) {
            if (at >= end)
                return true;
            int64_t jx = 0, jy = 0;
            line.At(at, jx, jy);
            return jy != iy || (dir > 0 ? jx > last : jx < last);
        };
        // The first pixel after k where it changes: near the estimate, then by halving.
        double cols = HUGE_VAL;
        if (stepX != 0)
            cols = (dir > 0 ? static_cast<double>(last + 1) - cx : cx - static_cast<double>(last)) /
                   std::abs(stepX);
        const double guess = std::clamp(std::ceil(std::min(rows, cols)), 1.0, 1e15);
        int64_t hi = std::min(end, k + static_cast<int64_t>(guess));
        int64_t lo = k;
        if (!changed(hi)) {
            int64_t stride = 1;
            lo = hi;
            hi = std::min(end, lo + stride);
            while (!changed(hi)) {
                lo = hi;
                stride *= 2;
                hi = std::min(end, lo + stride);
            }
        } else {
            int64_t stride = 1, probe = std::max(k, hi - stride);
            while (probe > k && changed(probe)) {
                hi = probe;
                stride *= 2;
                probe = std::max(k, hi - stride);
            }
            lo = probe;
        }
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (changed(mid) ? hi : lo) = mid;
        }
        if (on)
            paint(k, hi - 1);
        k = hi;
    }
}

// What each square of the upright ink holds, Side cell pixels a side from the ink's top-left:
// nothing, only ink, or both. A line of the surface passes a square that holds only one of them
// in one step, so a large glyph turned costs about its edges rather than its box. Without
// squares (small glyphs) every pixel is tested.
class InkSquares {
public:
    static constexpr int64_t Side = 16;
    enum State : uint8_t { Mixed, Empty, Full };

    InkSquares() = default;
    // Squares over w x h cell pixels whose top-left is cell pixel (left, top), with no ink yet.
    // An outline's fill gives each pixel once; a thickened glyph's growth lies over its fill
    // (`overlapping`), so there only pixels not inked before count.
    InkSquares(int64_t w, int64_t h, int64_t left, int64_t top, bool overlapping)
        : overlapping_(overlapping), left_(left), top_(top), w_(w), h_(h),
          across_((w + Side - 1) / Side),
          counts_(static_cast<size_t>(across_ * ((h + Side - 1) / Side)), 0) {}

    // Inks pixels x0 .. x1 of row y (from the top-left) of `row`, that row of the ink.
    void Ink(uint8_t *row, int64_t y, int64_t x0, int64_t x1) {
        int32_t *counts = counts_.data() + (y / Side) * across_;
        for (int64_t b = x0 / Side; b <= x1 / Side; ++b) {
            const int64_t from = std::max(x0, b * Side), to = std::min(x1 + 1, (b + 1) * Side);
            counts[b] += static_cast<int32_t>(
                overlapping_ ? std::count(row + from, row + to, uint8_t{0}) : to - from);
        }
        std::fill(row + x0, row + x1 + 1, uint8_t{1});
    }

    // Once every span is in.
    void Settle() {
        states_.resize(counts_.size());
        for (size_t i = 0; i < counts_.size(); ++i) {
            const auto b = static_cast<int64_t>(i) % across_,
                       y0 = static_cast<int64_t>(i) / across_ * Side;
            const int64_t area =
                (std::min(w_, (b + 1) * Side) - b * Side) * (std::min(h_, y0 + Side) - y0);
            states_[i] = counts_[i] == 0 ? Empty : counts_[i] == area ? Full : Mixed;
        }
    }

    // The state of the square under cell pixel (ix, iy).
    State At(int64_t ix, int64_t iy) const {
        const int64_t x = ix - left_, y = iy - top_;
        if (states_.empty() || x < 0 || y < 0 || x >= w_ || y >= h_)
            return Mixed;
        return states_[static_cast<size_t>((y / Side) * across_ + x / Side)];
    }

    // How many more pixels of a line whose centres move (stepX, stepY) per pixel from (cx, cy),
    // in the square under (ix, iy), surely stay in it: the square's edges are kept at a margin
    // far wider than the rounding of the turn.
    int64_t More(int64_t ix, int64_t iy, double cx, double cy, double stepX, double stepY) const {
        if (std::abs(cx) > 1e9 || std::abs(cy) > 1e9)
            return 0;
        constexpr double margin = 1.0 / 256;
        const auto room = [](double at, double step, double low, double high) {
            if (step > 0)
                return (high - margin - at) / step;
            if (step < 0)
                return (at - low - margin) / -step;
            return HUGE_VAL;
        };
        const auto x0 = static_cast<double>(left_ + (ix - left_) / Side * Side);
        const auto y0 = static_cast<double>(top_ + (iy - top_) / Side * Side);
        const double x1 = std::min(x0 + Side, static_cast<double>(left_ + w_));
        const double y1 = std::min(y0 + Side, static_cast<double>(top_ + h_));
        const double steps = std::min(room(cx, stepX, x0, x1), room(cy, stepY, y0, y1));
        return steps >= 1 ? static_cast<int64_t>(std::min(steps, 1e9)) : 0;
    }

private:
    bool overlapping_ = false;
    int64_t left_ = 0, top_ = 0, w_ = 0, h_ = 0, across_ = 0;
    std::vector<int32_t> counts_;
    std::vector<State> states_;
};

// Each pixel of the tile takes the upright ink under its centre, turned back; `inked` answers
// for the cell pixels of `ink`, outside which there is none. Lines of the surface are walked
// across the way that stays longest on a row of the glyph (rows for turns near upright, columns
// near a quarter turn), and only where they turn back into the ink's box.
template <typename Inked>
void SampleTurned(const Surface &s, const Turn &turn, const PixelBox &tile, const PixelBox &ink,
                  uint32_t color, const Inked &inked, const InkSquares &squares = {}) {
    if (ink.Empty())
        return;
    // Far from a quarter turn the line changes rows of the glyph every few pixels, and testing
    // each pixel costs less than finding each change; squares of one kind are passed whole.
    const double slant = std::min(std::abs(turn.sin), std::abs(turn.cos));
    if (slant > 0.2) {
        for (int64_t y = tile.y0; y < tile.y1; ++y) {
            const BackLine line{turn, true, static_cast<double>(y) + 0.5};
            int64_t from = 0, to = 0;
            if (!line.Reach(ink, from, to))
                continue;
            from = std::max(from, tile.x0);
            to = std::min(to, tile.x1 - 1);
            const double stepX = line.StepX(), stepY = line.StepY();
            int64_t run = -1;
            for (int64_t x = from; x <= to;) {
                double cx = 0, cy = 0;
                line.Cell(x, cx, cy);
                const int64_t ix = FloorPixel(cx), iy = FloorPixel(cy);
                const InkSquares::State state = squares.At(ix, iy);
                int64_t more = 0;
                bool on = state == InkSquares::Full;
                if (state == InkSquares::Mixed)
                    on =
                        ix >= ink.x0 && iy >= ink.y0 && ix < ink.x1 && iy < ink.y1 && inked(ix, iy);
                else
                    more = squares.More(ix, iy, cx, cy, stepX, stepY);
                if (on && run < 0) {
                    run = x;
                } else if (!on && run >= 0) {
                    s.Span(y, run, x - 1, color);
                    run = -1;
                }
                x += 1 + std::min(more, to - x);
            }
            if (run >= 0)
                s.Span(y, run, to, color);
        }
        return;
    }
    const bool rows = std::abs(turn.sin) <= std::abs(turn.cos);
    const int64_t first = rows ? tile.y0 : tile.x0, last = rows ? tile.y1 : tile.x1;
    for (int64_t fixed = first; fixed < last; ++fixed) {
        const BackLine line{turn, rows, static_cast<double>(fixed) + 0.5};
        int64_t from = 0, to = 0;
        if (!line.Reach(ink, from, to))
            continue;
        from = std::max(from, rows ? tile.x0 : tile.y0);
        to = std::min(to, (rows ? tile.x1 : tile.y1) - 1);
        WalkLine(line, ink, from, to, inked, [&](int64_t k0, int64_t k1) {
            if (rows) {
                s.Span(fixed, k0, k1, color);
            } else {
                for (int64_t k = k0; k <= k1; ++k)
                    s.Pixel(fixed, k, color);
            }
        });
    }
}

} // namespace

// Each surface pixel the glyph may cover takes the upright glyph's pixel under its centre,
// turned back. A large glyph is filled a tile at a time, only where it lands on the surface, so
// neither a huge font nor a place far away costs more than the pixels it touches.
void DrawTurnedGlyph(const Surface &s, const DeviceTurnedText &text, const TurnedGlyph &glyph) {
    const TextLayout &layout = *text.layout;
    if (layout.Face(glyph.face) == nullptr)
        return;
    const double height = static_cast<double>(text.ascent + text.descent);
    const Turn turn(glyph, height);
    // Ink may reach past the cell (italic overhangs, marks above the ascent, thickening).
    const int64_t margin = layout.Em() / 2 + layout.Request().thicken + 2;
    const PixelBox cell{-margin, -margin, glyph.cellWidth + margin,
                        text.ascent + text.descent + margin};
    std::pair<double, double> c[4];
    const auto cx0 = static_cast<double>(cell.x0), cy0 = static_cast<double>(cell.y0);
    const auto cx1 = static_cast<double>(cell.x1), cy1 = static_cast<double>(cell.y1);
    turn.ToSurface(cx0, cy0, c[0].first, c[0].second);
    turn.ToSurface(cx1, cy0, c[1].first, c[1].second);
    turn.ToSurface(cx0, cy1, c[2].first, c[2].second);
    turn.ToSurface(cx1, cy1, c[3].first, c[3].second);
    const PixelBox reach =
        PixelBox::Around({c[0], c[1], c[2], c[3]}).Within({0, 0, s.width, s.height});
    if (reach.Empty())
        return;
    const uint32_t color = Opaque(text.color);

    if (layout.Em() <= TextLayout::MaxMaskEm) {
        const GlyphMask *mask = layout.Mask(glyph.face, glyph.glyph);
        if (mask == nullptr || mask->width == 0)
            return;
        const int64_t left = glyph.penX + mask->left, top = text.ascent - mask->top;
        const PixelBox box =
            PixelBox{left, top, left + mask->width, top + mask->height}.Within(cell);
        SampleTurned(s, turn, reach, box, color,
                     [&](int64_t x, int64_t y) { return mask->At(x - left, y - top); });
        return;
    }

    // The ink is filled from the outline once per tile of the surface, into the cell box that
    // tile turns back to; its bounds narrow the rows walked to where the ink is.
    constexpr int64_t tile = 512;
    std::vector<uint8_t> ink;
    for (int64_t top = reach.y0; top < reach.y1; top += tile) {
        for (int64_t left = reach.x0; left < reach.x1; left += tile) {
            const PixelBox part{left, top, std::min(left + tile, reach.x1),
                                std::min(top + tile, reach.y1)};
            const PixelBox upright = CellBoxOf(turn, part).Within(cell);
            if (upright.Empty())
                continue;
            const int64_t w = upright.x1 - upright.x0, h = upright.y1 - upright.y0;
            ink.assign(static_cast<size_t>(w * h), 0);
            PixelBox inked{w, h, 0, 0};
            InkSquares squares(w, h, upright.x0, upright.y0, layout.Request().thicken > 0);
            layout.FillGlyph(glyph.face, glyph.glyph, glyph.penX - upright.x0,
                             text.ascent - upright.y0, w, h,
                             [&](int64_t y, int64_t x0, int64_t x1) {
                                 squares.Ink(ink.data() + y * w, y, x0, x1);
                                 inked = {std::min(inked.x0, x0), std::min(inked.y0, y),
                                          std::max(inked.x1, x1 + 1), std::max(inked.y1, y + 1)};
                             });
            const PixelBox box{upright.x0 + inked.x0, upright.y0 + inked.y0, upright.x0 + inked.x1,
                               upright.y0 + inked.y1};
            squares.Settle();
            SampleTurned(
                s, turn, part, box, color,
                [&](int64_t x, int64_t y) {
                    return ink[static_cast<size_t>((y - upright.y0) * w + (x - upright.x0))] != 0;
                },
                squares);
        }
    }
}

} // namespace korvena
