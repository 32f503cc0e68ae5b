#pragma once

// Tiny surfaces and pixel readers for the rasteriser's tests: rows and columns are read back as
// runs ("9..11 48..50") so a failure shows which pixels differ.

#include "platform/qt/Raster.h"

#include <QImage>

#include <climits>
#include <string>

using namespace korvena;

namespace raster_test {

constexpr QRgb White = 0xFFFFFFFF, Red = 0xFFFF0000, Blue = 0xFF0000FF, Green = 0xFF00FF00;

inline QImage Blank(int width, int height, QRgb fill = White) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

inline RasterPen Pen(int width, TPenStyle style = psSolid, QRgb color = Red) {
    return {color, width, style};
}

inline RasterBrush Clear() {
    return {bsClear, White};
}

inline RasterBrush Solid(QRgb color = Blue) {
    return {bsSolid, color};
}

inline std::string RunsOf(const QImage &image, int fixed, bool row, QRgb color) {
    std::string out;
    const int length = row ? image.width() : image.height();
    for (int i = 0; i < length;) {
        const auto at = [&](int j) { return row ? image.pixel(j, fixed) : image.pixel(fixed, j); };
        if (at(i) != color) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < length && at(j + 1) == color)
            ++j;
        if (!out.empty())
            out += ' ';
        out += i == j ? std::to_string(i) : std::to_string(i) + ".." + std::to_string(j);
        i = j + 1;
    }
    return out;
}

// The x coordinates on row y that have the colour, as runs.
inline std::string Row(const QImage &image, int y, QRgb color = Red) {
    return RunsOf(image, y, true, color);
}

// The y coordinates in column x that have the colour, as runs.
inline std::string Column(const QImage &image, int x, QRgb color = Red) {
    return RunsOf(image, x, false, color);
}

// How many pixels have the colour.
inline int Count(const QImage &image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color;
    }
    return n;
}

} // namespace raster_test
