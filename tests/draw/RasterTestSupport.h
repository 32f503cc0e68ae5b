#pragma once

// Tiny surfaces and pixel readers for the rasteriser's tests: rows and columns are read back as
// runs ("9..11 48..50") so a failure shows which pixels differ.

#include "korvena/draw/Canvas.h"
#include "korvena/draw/Raster.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/qt/Codepage.h"
#include "tests/support/Pixels.h"

#include <QFont>
#include <QImage>

#include <climits>
#include <string>

using namespace korvena;

namespace raster_test {

using namespace pixels;

// A pen and a brush as the tests give them: colours as pixels.
struct RasterPen {
    QRgb color = Red;
    int width = 1;
    TPenStyle style = psSolid;
};

struct RasterBrush {
    TBrushStyle style = bsSolid;
    QRgb color = White;
};

inline RasterPen Pen(int width, TPenStyle style = psSolid, QRgb color = Red) {
    return {color, width, style};
}

inline RasterBrush Clear() {
    return {bsClear, White};
}

inline RasterBrush Solid(QRgb color = Blue) {
    return {bsSolid, color};
}

// The colour value that draws as the pixel.
inline TColor ColorOf(QRgb pixel) {
    return static_cast<TColor>(qBlue(pixel) << 16 | qGreen(pixel) << 8 | qRed(pixel));
}

// What the canvas asks of the text layout for a QFont the tests describe text with.
inline FontRequest RequestOf(const QFont &font) {
    return {EncodeCp932(font.family()), font.pixelSize(), font.bold() ? 700 : 400};
}

// A canvas drawing into a bare image through the raster device, with the pen and brush given at
// each call: what the tests draw takes the canvas's rules and the device's pixels, as a script's
// drawing does.
class Rasterizer {
public:
    explicit Rasterizer(QImage &image) : device_(ViewOf(image)) { canvas_.SetDevice(&device_); }

    void MoveTo(int x, int y) { canvas_.MoveTo(x, y); }
    QPoint PenPos() const {
        const CanvasPoint p = canvas_.PenPos();
        return {p.x, p.y};
    }
    void LineTo(int x, int y, const RasterPen &pen, const RasterBrush &brush) {
        Use(pen, brush);
        canvas_.LineTo(x, y);
    }
    void Rectangle(int x1, int y1, int x2, int y2, const RasterPen &pen, const RasterBrush &brush) {
        Use(pen, brush);
        canvas_.Rectangle(x1, y1, x2, y2);
    }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight,
                   const RasterPen &pen, const RasterBrush &brush) {
        Use(pen, brush);
        canvas_.RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
    }
    void Ellipse(int x1, int y1, int x2, int y2, const RasterPen &pen, const RasterBrush &brush) {
        Use(pen, brush);
        canvas_.Ellipse(x1, y1, x2, y2);
    }
    void TextOut(int x, int y, const QString &text, const QFont &font, QRgb color,
                 const RasterBrush &brush) {
        Use(RasterPen{}, brush);
        canvas_.DrawText(x, y, FromQString(text), RequestOf(font), color);
    }
    QSize TextExtent(const QString &text, const QFont &font) {
        const CanvasSize size = canvas_.TextExtent(FromQString(text), RequestOf(font));
        return {size.width, size.height};
    }

private:
    void Use(const RasterPen &pen, const RasterBrush &brush) {
        canvas_.Pen().SetColor(ColorOf(pen.color));
        canvas_.Pen().SetWidth(pen.width);
        canvas_.Pen().SetStyle(pen.style);
        canvas_.Brush().SetStyle(brush.style);
        if (brush.style == bsSolid)
            canvas_.Brush().SetColor(ColorOf(brush.color));
    }

    RasterDevice device_;
    TCanvas canvas_;
};

} // namespace raster_test
