#include "render/BmpWriter.h"

#include "render/PremultipliedPixel.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace korvena {

namespace {

void Put16(unsigned char *at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char *at, uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

// A colour as it shows over white.
QRgb OverWhite(QRgb pixel) {
    const int alpha = qAlpha(pixel);
    if (alpha == 255)
        return pixel;
    const auto mix = [alpha](int c) { return c + (255 - alpha); }; // premultiplied over white
    return qRgb(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)));
}

} // namespace

bool WriteBmp(const QImage &picture, int pixelsPerMetre, QIODevice &out) {
    if (picture.isNull())
        return false;
    const uint64_t width = static_cast<uint64_t>(picture.width());
    const uint64_t height = static_cast<uint64_t>(picture.height());
    const uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
    constexpr uint64_t headerBytes = 14 + 40;
    const uint64_t fileBytes = headerBytes + rowBytes * height;
    if (fileBytes > UINT32_MAX)
        return false;

    std::array<unsigned char, headerBytes> header{};
    header[0] = 'B';
    header[1] = 'M';
    Put32(&header[2], static_cast<uint32_t>(fileBytes));
    Put32(&header[10], headerBytes);
    Put32(&header[14], 40);
    Put32(&header[18], static_cast<uint32_t>(width));
    Put32(&header[22], static_cast<uint32_t>(height)); // positive: rows from the bottom up
    Put16(&header[26], 1);
    Put16(&header[28], 24);
    Put32(&header[34], static_cast<uint32_t>(rowBytes * height));
    const auto density = static_cast<uint32_t>(std::max(pixelsPerMetre, 0));
    Put32(&header[38], density);
    Put32(&header[42], density);
    if (out.write(reinterpret_cast<const char *>(header.data()), headerBytes) != headerBytes)
        return false;

    // Premultiplied pixels over white are their colour plus what alpha leaves of white.
    const QImage::Format format = picture.format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied;
    std::vector<unsigned char> row(rowBytes, 0);
    for (uint64_t y = height; y-- > 0;) {
        const auto line =
            reinterpret_cast<const QRgb *>(picture.constScanLine(static_cast<int>(y)));
        for (uint64_t x = 0; x < width; ++x) {
            // QImage::pixel() gives unpremultiplied ARGB whatever the format.
            const QRgb pixel = OverWhite(PremultipliedPixel(
                direct ? line[x] : picture.pixel(static_cast<int>(x), static_cast<int>(y)),
                direct ? format : QImage::Format_ARGB32));
            row[3 * x] = static_cast<unsigned char>(qBlue(pixel));
            row[3 * x + 1] = static_cast<unsigned char>(qGreen(pixel));
            row[3 * x + 2] = static_cast<unsigned char>(qRed(pixel));
        }
        if (out.write(reinterpret_cast<const char *>(row.data()), static_cast<qint64>(rowBytes)) !=
            static_cast<qint64>(rowBytes))
            return false;
    }
    return true;
}

} // namespace korvena
