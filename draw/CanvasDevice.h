#pragma once

// The seam between the canvas and what it draws on, in types of our own. TCanvas keeps the pen,
// brush, font and current position and settles every geometry rule (which corners a box has,
// whether it is a rectangle, which pixels its edges take, when a pen is styled, where text's
// cell lies, where a turned glyph lands and how it turns); a device only puts the settled shapes
// somewhere: pixels (RasterDevice) or vectors (VectorDevice). Nothing here is decided twice, so
// pixels and vectors can't disagree on a rule.

#include "korvena/draw/Picture.h"
#include "korvena/draw/TextLayout.h"

#include <cstdint>
#include <span>
#include <string>

namespace korvena {

// A thin pen's look along its path: the pen colour on the "on" pixels of the dash pattern, the
// gap colour (when paintGaps) on the others. An empty pattern is solid.
struct DeviceStroke {
    Argb color = 0xFF000000;
    // Lengths in pixels, alternately on and off, starting on.
    std::span<const int> dashes;
    bool paintGaps = false;
    Argb gapColor = 0xFFFFFFFF;

    bool Styled() const { return !dashes.empty(); }
};

// A wide pen (width 2 and more): always solid, round ends and joins. Across an edge at p it
// covers p - width/2 .. p + (width - 1)/2.
struct DevicePen {
    Argb color = 0xFF000000;
    int width = 1; // 1: thin, drawn with `thin`
    DeviceStroke thin;

    bool Wide() const { return width > 1; }
};

struct DeviceBrush {
    bool solid = false;
    Argb color = 0xFFFFFFFF;
};

// A shape on the pixels left..right x top..bottom (inclusive, never empty). A rectangle, or a box
// whose corners are quarters of a cornerWidth x cornerHeight ellipse (each at least 2 and at most
// the box's side, on a box at least 3 pixels each way: smaller ones are rectangles, settled by the
// canvas). A styled thin outline runs one pattern around it, starting "on" where the top-right
// corner leaves the right side (the top-right pixel of a rectangle) and running anticlockwise on
// screen: left along the top, down the left side, right along the bottom, up the right side.
struct DeviceShape {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool rectangle = true;
    int64_t cornerWidth = 1, cornerHeight = 1; // 1 x 1 for a rectangle

    int64_t Width() const { return right - left + 1; }
    int64_t Height() const { return bottom - top + 1; }
};

// Text laid out by the canvas: the cell's top-left (x, y), its width and the font's ascent and
// descent, and each glyph's place from the cell's left in whole pixels. Not empty. `text` is what
// the glyphs stand for, for devices that write characters.
struct DeviceText {
    int64_t x = 0, y = 0;
    int64_t width = 0, ascent = 0, descent = 0;
    std::u16string_view text;
    const TextLayout *layout = nullptr; // the font and the faces the glyphs refer to
    std::span<const PlacedGlyph> glyphs;
    Argb color = 0xFF000000;
};

// A map from a glyph cell's coordinates (from its top-left, y down) to the surface:
// (x, y) -> (xx x + xy y + dx, yx x + yy y + dy).
struct Affine {
    double xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
};

// One glyph placed on its own: its upright cell (cellWidth wide, the font's ascent + descent
// high, pen origin at penX from the cell's left on the baseline) turned clockwise by `angle`
// degrees about the cell's centre, which lands at (centreX, centreY); `toSurface` is that turn.
// Angles are in [0, 360); a quarter turn is exactly 0, 90, 180 or 270 with exact sines, and then
// the glyph's pixels are the upright glyph's, turned. `character` is the text the glyph stands
// for, empty where the glyph is a vertical form or the second glyph of a character.
struct TurnedGlyph {
    int face = 0; // index into TextLayout::Faces(), or PlacedGlyph::NoFace
    uint32_t glyph = 0;
    int64_t penX = 0;
    int64_t cellWidth = 0;
    double centreX = 0, centreY = 0;
    double angle = 0;
    Affine toSurface;
    std::u16string character;
};

// Glyphs placed one by one, in one font and colour, unantialiased, never with a cell background.
struct DeviceTurnedText {
    int64_t ascent = 0, descent = 0;
    const TextLayout *layout = nullptr;
    std::span<const TurnedGlyph> glyphs;
    Argb color = 0xFF000000;
};

// What a canvas draws on. Coordinates are surface pixels and may lie anywhere in 64 bits (the
// canvas hands on 32-bit script values and what follows from them); a device clips them to its
// surface and spends no more on a huge shape than on its visible part.
class CanvasDevice {
public:
    virtual ~CanvasDevice() = default;

    // The surface drawn on was made at this size (pixels); called before any drawing.
    virtual void Begin(int width, int height) {
        (void)width;
        (void)height;
    }

    // A thin line: one pixel a step along the major axis, from (x0, y0) included to (x1, y1)
    // excluded; never of zero length. Pixel i along it is pattern position i.
    virtual void ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                          const DeviceStroke &stroke) = 0;
    // A wide line, both ends included with round caps; a zero-length one is one round dot.
    virtual void WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) = 0;
    // The brush inside the shape first, then the pen on its outline.
    virtual void Shape(const DeviceShape &shape, const DevicePen &pen,
                       const DeviceBrush &brush) = 0;
    // The pixels left..right x top..bottom (inclusive) in one colour: a text cell's background.
    virtual void FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb color) = 0;
    // The glyphs of laid-out text in its colour, unantialiased, baseline at y + ascent.
    virtual void Glyphs(const DeviceText &text) = 0;
    // Glyphs each at its own place and turn; those far outside the surface cost nothing.
    virtual void TurnedGlyphs(const DeviceTurnedText &text) = 0;
};

// Two devices drawn on at once, from one run of a script: pixels and vectors of the same drawing.
class DeviceTee : public CanvasDevice {
public:
    DeviceTee(CanvasDevice &first, CanvasDevice &second) : first_(first), second_(second) {}

    void Begin(int width, int height) override {
        first_.Begin(width, height);
        second_.Begin(width, height);
    }
    void ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const DeviceStroke &stroke) override {
        first_.ThinLine(x0, y0, x1, y1, stroke);
        second_.ThinLine(x0, y0, x1, y1, stroke);
    }
    void WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) override {
        first_.WideLine(x0, y0, x1, y1, pen);
        second_.WideLine(x0, y0, x1, y1, pen);
    }
    void Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) override {
        first_.Shape(shape, pen, brush);
        second_.Shape(shape, pen, brush);
    }
    void FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb color) override {
        first_.FillBox(left, top, right, bottom, color);
        second_.FillBox(left, top, right, bottom, color);
    }
    void Glyphs(const DeviceText &text) override {
        first_.Glyphs(text);
        second_.Glyphs(text);
    }
    void TurnedGlyphs(const DeviceTurnedText &text) override {
        first_.TurnedGlyphs(text);
        second_.TurnedGlyphs(text);
    }

private:
    CanvasDevice &first_;
    CanvasDevice &second_;
};

} // namespace korvena
