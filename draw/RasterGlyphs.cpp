#include "korvena/draw/RasterSurface.h"

#include <cmath>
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
    const int64_t margin = 2 * layout.Em() + 16;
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

// Each pixel of the tile takes the upright ink under its centre, turned back; `inked` answers
// for cell pixels.
template <typename Inked>
void SampleTurned(const Surface &s, const Turn &turn, const PixelBox &tile, uint32_t color,
                  const Inked &inked) {
    for (int64_t y = tile.y0; y < tile.y1; ++y) {
        for (int64_t x = tile.x0; x < tile.x1; ++x) {
            double cx = 0, cy = 0;
            turn.ToCell(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5, cx, cy);
            if (inked(ToPixel(std::floor(cx)), ToPixel(std::floor(cy))))
                s.Pixel(x, y, color);
        }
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
    // Ink may reach past the cell (italic overhangs, marks above the ascent).
    const int64_t margin = layout.Em() / 2 + 2;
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
        SampleTurned(s, turn, reach, color, [&](int64_t x, int64_t y) {
            if (x < cell.x0 || y < cell.y0 || x >= cell.x1 || y >= cell.y1)
                return false;
            x -= left;
            y -= top;
            return x >= 0 && y >= 0 && x < mask->width && y < mask->height && mask->At(x, y);
        });
        return;
    }

    constexpr int64_t tile = 128;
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
            layout.FillGlyph(
                glyph.face, glyph.glyph, glyph.penX - upright.x0, text.ascent - upright.y0, w, h,
                [&](int64_t y, int64_t x0, int64_t x1) {
                    std::fill(ink.begin() + y * w + x0, ink.begin() + y * w + x1 + 1, uint8_t{1});
                });
            SampleTurned(s, turn, part, color, [&](int64_t x, int64_t y) {
                x -= upright.x0;
                y -= upright.y0;
                return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<size_t>(y * w + x)];
            });
        }
    }
}

} // namespace korvena
