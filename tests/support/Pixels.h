#pragma once

// Reading pictures back in pixel tests: rows and columns as runs ("9..11 48..50"), so a failure
// shows which pixels differ, and counts of a colour.

#include <QImage>

#include <string>

namespace pixels {

constexpr QRgb White = 0xFFFFFFFF, Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00,
               Blue = 0xFF0000FF;

// A picture of the size in one colour.
inline QImage Blank(int width, int height, QRgb fill = White) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The places along row or column `fixed` that have the colour, as runs.
inline std::string Runs(const QImage &image, int fixed, bool row, QRgb color) {
    std::string out;
    const int length = row ? image.width() : image.height();
    const auto at = [&](int i) { return row ? image.pixel(i, fixed) : image.pixel(fixed, i); };
    for (int i = 0; i < length; ++i) {
        if (at(i) != color)
            continue;
        int j = i;
        while (j + 1 < length && at(j + 1) == color)
            ++j;
        if (!out.empty())
            out += ' ';
        out += i == j ? std::to_string(i) : std::to_string(i) + ".." + std::to_string(j);
        i = j;
    }
    return out;
}

// The x coordinates on row y that have the colour, as runs.
inline std::string Row(const QImage &image, int y, QRgb color = Red) {
    return Runs(image, y, true, color);
}

// The y coordinates in column x that have the colour, as runs.
inline std::string Column(const QImage &image, int x, QRgb color = Red) {
    return Runs(image, x, false, color);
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

// Whether every pixel has the colour.
inline bool AllPixels(const QImage &image, QRgb color) {
    return Count(image, color) == image.width() * image.height();
}

} // namespace pixels
