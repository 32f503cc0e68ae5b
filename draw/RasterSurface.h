#pragma once

// What the rasteriser's parts share while drawing: the picture's pixels during one call, with
// spans and pixels clipped to it, and the glyph drawing that lives beside the shapes.

#include "korvena/draw/CanvasDevice.h"

#include <algorithm>
#include <cstdint>

namespace korvena {

// A double bound turned into a pixel coordinate, kept far from int64 overflow.
inline int64_t ToPixel(double v) {
    constexpr double limit = 4.0e18;
    return static_cast<int64_t>(std::clamp(v, -limit, limit));
}

inline uint32_t Opaque(Argb color) {
    return color | 0xFF000000u;
}

// The picture's pixels during one drawing call.
struct Surface {
    unsigned char *bits = nullptr;
    int64_t stride = 0; // bytes
    int64_t width = 0, height = 0;

    void Span(int64_t y, int64_t x0, int64_t x1, uint32_t color) const {
        if (y < 0 || y >= height)
            return;
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min(x1, width - 1);
        if (x0 > x1)
            return;
        uint32_t *at = reinterpret_cast<uint32_t *>(bits + y * stride) + x0;
        int64_t n = x1 - x0 + 1;
        // Eight at a time, which the compiler makes a few wide stores at any optimisation level.
        for (; n >= 8; n -= 8, at += 8) {
            for (int i = 0; i < 8; ++i)
                at[i] = color;
        }
        for (; n > 0; --n)
            *at++ = color;
    }

    void Pixel(int64_t x, int64_t y, uint32_t color) const {
        if (x >= 0 && x < width && y >= 0 && y < height)
            reinterpret_cast<uint32_t *>(bits + y * stride)[x] = color;
    }
};

// Upright text's glyphs at their whole-pixel places (RasterGlyphs.cpp).
void DrawGlyphs(const Surface &s, const DeviceText &text);
// One glyph turned about its cell's centre.
void DrawTurnedGlyph(const Surface &s, const DeviceTurnedText &text, const TurnedGlyph &glyph);

} // namespace korvena
