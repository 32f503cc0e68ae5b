#include "render/Downscale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace korvena {

namespace {

using Sums = std::vector<std::array<double, 4>>; // premultiplied blue, green, red, alpha

std::array<double, 4> Premultiplied(QRgb pixel, QImage::Format format) {
    if (format == QImage::Format_RGB32)
        pixel |= 0xFF000000u;
    else if (format == QImage::Format_ARGB32)
        pixel = qPremultiply(pixel);
    return {double(qBlue(pixel)), double(qGreen(pixel)), double(qRed(pixel)),
            double(qAlpha(pixel))};
}

// Adds `weight` of each source pixel to the result pixels it falls in: source pixel i spans
// [i, i + 1) x scale of the result, so at most two of them when the result is narrower.
void AddRow(const QRgb *row, QImage::Format format, int width, double scale, double weight,
            Sums &sums) {
    const auto last = static_cast<int>(sums.size()) - 1;
    for (int i = 0; i < width; ++i) {
        const double from = i * scale, to = (i + 1) * scale;
        const int d = std::min(static_cast<int>(from), last);
        const double inFirst = std::min(to, d + 1.0) - from;
        const std::array<double, 4> pixel = Premultiplied(row[i], format);
        for (int c = 0; c < 4; ++c)
            sums[d][c] += pixel[c] * inFirst * weight;
        if (to > d + 1.0 && d < last) {
            for (int c = 0; c < 4; ++c)
                sums[d + 1][c] += pixel[c] * (to - (d + 1.0)) * weight;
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
    // The result rows a source row falls in, as the pixels of a row fall in result pixels.
    Sums current(static_cast<size_t>(target.width())), next(current.size());
    int y = 0;
    for (int i = 0; i < height; ++i) {
        const double from = i * scaleY, to = (i + 1) * scaleY;
        const int d = std::min(static_cast<int>(from), target.height() - 1);
        while (y < d) {
            WriteRow(current, result, y++, opaque);
            current.swap(next);
            std::ranges::fill(next, std::array<double, 4>{});
        }
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(i));
        const double inFirst = std::min(to, d + 1.0) - from;
        AddRow(row, format, width, scaleX, inFirst, current);
        if (to > d + 1.0 && d + 1 < target.height())
            AddRow(row, format, width, scaleX, to - (d + 1.0), next);
    }
    while (y < target.height()) {
        WriteRow(current, result, y++, opaque);
        current.swap(next);
        std::ranges::fill(next, std::array<double, 4>{});
    }
    return result;
}

} // namespace korvena
