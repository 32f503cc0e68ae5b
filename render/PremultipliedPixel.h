#pragma once

#include <QImage>
#include <QRgb>

namespace korvena {

// A 32-bit pixel of a picture in `format` as premultiplied ARGB. RGB32's top byte means nothing
// (Qt leaves it 0xFF, other code need not), so its pixels are opaque; premultiplied ARGB32 is as
// it stands; anything else (ARGB32, or a pixel as QImage::pixel() gives it) is premultiplied here.
inline QRgb PremultipliedPixel(QRgb pixel, QImage::Format format) {
    if (format == QImage::Format_RGB32)
        return pixel | 0xFF000000u;
    if (format == QImage::Format_ARGB32_Premultiplied || qAlpha(pixel) == 255)
        return pixel;
    return qPremultiply(pixel);
}

} // namespace korvena
