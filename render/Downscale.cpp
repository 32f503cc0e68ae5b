#include "render/Downscale.h"

#include "render/PremultipliedPixel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace korvena {

namespace {

using Sums = std::vector<std::array<double, 4>>; // premultiplied blue, green, red, alpha

std::array<double, 4> Premultiplied(QRgb pixel, QImage::Format format) {
    pixel = PremultipliedPixel(pixel, format);
    return {double(qBlue(pixel)), double(qGreen(pixel)), double(qRed(pixel)),
            double(qAlpha(pixel))};
}

// Where source pixel (or row) i falls in the result, at `scale` result pixels a source pixel: it
// spans [i, i + 1) x scale, so it lies in result pixel `first`, and, when it crosses into the
// next (never past `last`), in that one too.
struct Fall {
    int first;
    double inFirst, inNext;
};

Fall Falls(int i, double scale, int last) {
    const double from = i * scale, to = (i + 1) * scale;
    const int first = std::min(static_cast<int>(from), last);
    const double inFirst = std::min(to, first + 1.0) - from;
    return {first, inFirst, first < last ? std::max(0.0, to - (first + 1.0)) : 0.0};
}

// Adds `weight` of each source pixel of a row to the result pixels it falls in.
void AddRow(const QRgb *row, QImage::Format format, int width, double scale, double weight,
            Sums &sums) {
    const auto last = static_cast<int>(sums.size()) - 1;
    for (int i = 0; i < width; ++i) {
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

uchar Byte(double value) {
    return static_cast<uchar>(std::clamp(std::lround(value), 0L, 255L));
}

void WriteRow(const Sums &sums, QImage &result, int y, bool opaque) {
    auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
    for (size_t x = 0; x < sums.size(); ++x) {
        const std::array<double, 4> &s = sums[x];
        out[x] = qRgba(Byte(s[2]), Byte(s[1]), Byte(s[0]), opaque ? 255 : Byte(s[3]));
    }
}

} // namespace

QImage AreaAveraged(const QImage &picture, QSize target) {
    const QImage::Format format = picture.format();
    const bool opaque = format == QImage::Format_RGB32;
    QImage result(target, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        throw std::bad_alloc();
    const int width = picture.width(), height = picture.height();
    const double scaleX = double(target.width()) / width, scaleY = double(target.height()) / height;
    // The result rows a source row falls in (the current one, and the next), as the pixels of
    // a row fall in result pixels.
    Sums current(static_cast<size_t>(target.width())), next(current.size());
    int y = 0;
    const auto finishRow = [&] {
        WriteRow(current, result, y++, opaque);
        current.swap(next);
        std::ranges::fill(next, std::array<double, 4>{});
    };
    for (int i = 0; i < height; ++i) {
        const Fall fall = Falls(i, scaleY, target.height() - 1);
        while (y < fall.first)
            finishRow();
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(i));
        AddRow(row, format, width, scaleX, fall.inFirst, current);
        if (fall.inNext > 0)
            AddRow(row, format, width, scaleX, fall.inNext, next);
    }
    while (y < target.height())
        finishRow();
    return result;
}

} // namespace korvena
