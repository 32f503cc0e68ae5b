#include "korvena/render/Downscale.h"

#include "korvena/render/PremultipliedPixel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvena {

namespace {

using Sums = std::vector<std::array<double, 4>>; // premultiplied blue, green, red, alpha

std::array<double, 4> Premultiplied(Argb pixel, PictureFormat format) {
    pixel = PremultipliedPixel(pixel, format);
    return {double(pixel & 0xFF), double((pixel >> 8) & 0xFF), double((pixel >> 16) & 0xFF),
            double(AlphaOf(pixel))};
}

// Where source pixel (or row) i falls in the result, at `scale` result pixels a source pixel: it
// spans [i, i + 1) x scale, so it lies in result pixel `first`, and, when it crosses into the
// next (never past `last`), in that one too.
struct Fall {
    int first;
    double inFirst, inNext;
};

Fall Falls(int64_t i, double scale, int last) {
    const double from = double(i) * scale, to = double(i + 1) * scale;
    const int first = std::min(static_cast<int>(from), last);
    const double inFirst = std::min(to, first + 1.0) - from;
    return {first, inFirst, first < last ? std::max(0.0, to - (first + 1.0)) : 0.0};
}

// Adds `weight` of each source pixel of a row to the result pixels it falls in.
void AddRow(const Argb *row, PictureFormat format, int64_t width, double scale, double weight,
            Sums &sums) {
    const auto last = static_cast<int>(sums.size()) - 1;
    for (int64_t i = 0; i < width; ++i) {
        const Fall fall = Falls(i, scale, last);
        const std::array<double, 4> pixel = Premultiplied(row[i], format);
        for (int c = 0; c < 4; ++c)
            sums[fall.first][c] += pixel[c] * fall.inFirst * weight;
        if (fall.inNext > 0) {
            for (int c = 0; c < 4; ++c)
                sums[fall.first + 1][c] += pixel[c] * fall.inNext * weight;
        }
    }
}

Argb Byte(double value) {
    return static_cast<Argb>(std::clamp(std::lround(value), 0L, 255L));
}

void WriteRow(const Sums &sums, Picture &result, int y, bool opaque) {
    Argb *out = result.Row(y);
    for (size_t x = 0; x < sums.size(); ++x) {
        const std::array<double, 4> &s = sums[x];
        out[x] = (opaque ? 0xFF000000u : Byte(s[3]) << 24) | Byte(s[2]) << 16 | Byte(s[1]) << 8 |
                 Byte(s[0]);
    }
}

} // namespace

Picture AreaAveraged(const PictureView &picture, int width, int height) {
    const PictureFormat format = picture.format;
    const bool opaque = format == PictureFormat::Opaque;
    Picture result(width, height, format, opaque ? 0xFF000000u : 0u);
    const double scaleX = double(width) / double(picture.width);
    const double scaleY = double(height) / double(picture.height);
    // The result rows a source row falls in (the current one, and the next), as the pixels of
    // a row fall in result pixels.
    Sums current(static_cast<size_t>(width)), next(current.size());
    int y = 0;
    const auto finishRow = [&] {
        WriteRow(current, result, y++, opaque);
        current.swap(next);
        std::ranges::fill(next, std::array<double, 4>{});
    };
    for (int64_t i = 0; i < picture.height; ++i) {
        const Fall fall = Falls(i, scaleY, height - 1);
        while (y < fall.first)
            finishRow();
        const Argb *row = picture.Row(i);
        AddRow(row, format, picture.width, scaleX, fall.inFirst, current);
        if (fall.inNext > 0)
            AddRow(row, format, picture.width, scaleX, fall.inNext, next);
    }
    while (y < height)
        finishRow();
    return result;
}

} // namespace korvena
