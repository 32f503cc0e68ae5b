#pragma once

// The canvas's pixel engine: lines, rectangles, rounded rectangles, ellipses and text drawn
// onto a 32-bit QImage by the exact pixel rules scripts were measured against (which pixels an
// outline, a fill, a wide pen or a dash pattern covers, where a text cell and its baseline lie).

#include "platform/Graphics.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

namespace korvena {

// A pen as drawing sees it. Widths 0 and 1 draw the same thin line; a style other than solid
// shows only on a thin pen. Colours draw opaque (the alpha byte is ignored).
struct RasterPen {
    QRgb color = 0xFF000000;
    int width = 1;
    TPenStyle style = psSolid;
};

// A brush as drawing sees it: a solid brush fills shapes, text cells and dash gaps in its colour;
// a clear one leaves them untouched.
struct RasterBrush {
    TBrushStyle style = bsSolid;
    QRgb color = 0xFFFFFFFF;
};

// Draws onto one QImage (Format_RGB32, ARGB32 or ARGB32_Premultiplied; other formats are left
// untouched). Coordinates are any 32-bit values: drawing is clipped to the image and costs no
// more than the part inside it. Text needs a QGuiApplication; the rest does not. The image must
// outlive the rasterizer (or End() must be called first), and nothing else may paint on it
// while text has been drawn and End() not yet called.
class Rasterizer {
public:
    explicit Rasterizer(QImage &image);
    ~Rasterizer();
    Rasterizer(const Rasterizer &) = delete;
    Rasterizer &operator=(const Rasterizer &) = delete;

    // The current position, set by MoveTo, LineTo and TextOut.
    void MoveTo(int x, int y);
    QPoint PenPos() const { return {penX_, penY_}; }

    // A line from the current position to (x, y), which becomes the current position. A thin
    // pen paints the start pixel but not the end pixel (none for a zero-length line); a wide one
    // includes both, with round caps (a round dot for a zero-length line). Dash gaps take the
    // brush colour under a solid brush.
    void LineTo(int x, int y, const RasterPen &pen, const RasterBrush &brush);

    // Shapes in the box with corners (x1, y1) and (x2, y2), in any order; the right and bottom
    // edges are excluded (a thin outline lies on x1..x2-1, y1..y2-1). The brush fills the
    // inside first, then the pen draws the outline (a wide pen centred on it).
    void Rectangle(int x1, int y1, int x2, int y2, const RasterPen &pen, const RasterBrush &brush);
    // Corners are quarters of a cornerWidth x cornerHeight ellipse (sizes taken as magnitudes
    // and limited to the box); a size of 0 or 1 gives the rectangle.
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight,
                   const RasterPen &pen, const RasterBrush &brush);
    void Ellipse(int x1, int y1, int x2, int y2, const RasterPen &pen, const RasterBrush &brush);

    // Text with the top-left corner of its cell at (x, y), in the given colour, unantialiased.
    // A solid brush paints the cell (text width x ascent + descent) first. Afterwards the
    // current position is (x + text width, y). The font should carry a pixel size.
    void TextOut(int x, int y, const QString &text, const QFont &font, QRgb color,
                 const RasterBrush &brush);
    // The width and height of the text's cell in that font.
    QSize TextExtent(const QString &text, const QFont &font);

    // Ends the painter text drawing keeps open; the next text opens it again.
    void End();

private:
    class Impl;
    std::unique_ptr<Impl> d_;
    int penX_ = 0, penY_ = 0;
};

} // namespace korvena
