#pragma once

// Sees every drawing operation of a canvas, with the canvas in the state it drew with, so that
// the same drawing can also be written as vectors (SVG, PDF) or checked, without the drawing
// code knowing of either. Coordinates are exactly those the canvas was given.

#include "platform/AnsiString.h"

namespace korvena {

class TCanvas;

class CanvasObserver {
public:
    virtual ~CanvasObserver() = default;

    // A line from the current position (x1, y1) to (x2, y2), with the pen (and the brush in the
    // gaps of a styled pen).
    virtual void LineDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) = 0;
    virtual void RectangleDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) = 0;
    virtual void RoundRectDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2,
                                int cornerWidth, int cornerHeight) = 0;
    virtual void EllipseDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) = 0;
    // Text (CP932 bytes) with the top-left of its cell at (x, y), in the canvas's font.
    virtual void TextDrawn(const TCanvas &canvas, int x, int y, const AnsiString &text) = 0;
};

} // namespace korvena
