#pragma once

// Drawing values shared by the canvas and the rasteriser: colours as scripts encode them, and
// pen, brush and pen-mode styles. No Qt here, so the names read like the scripts' own.

#include <cstdint>

namespace korvena {

// A colour value 0x00BBGGRR (red in the lowest byte). Scripts can produce any 32-bit value;
// only 0x000000-0xFFFFFF are plain colours (see ResolveColor).
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
// The system's window-text colour: a system-colour value (high bit set) that draws black.
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

// The 0xAARRGGBB pixel a colour value draws as: plain colours as they are; every value outside
// 0x000000-0xFFFFFF (system colours, carries from out-of-range components) as opaque black, so
// no script value ever draws garbage.
constexpr uint32_t ResolveColor(TColor color) {
    if (color < 0 || color > 0xFFFFFF)
        return 0xFF000000u;
    const auto value = static_cast<uint32_t>(color);
    const uint32_t red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot };
enum TPenMode { pmCopy };
enum TBrushStyle { bsSolid, bsClear };

} // namespace korvena
