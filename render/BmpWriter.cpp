#include "korvena/render/BmpWriter.h"

#include "korvena/render/PremultipliedPixel.h"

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

} // namespace

bool WriteBmp(const PictureView &picture, int pixelsPerMetre, ByteSink &out) {
    if (picture.Null())
        return false;
    const auto width = static_cast<uint64_t>(picture.width);
    const auto height = static_cast<uint64_t>(picture.height);
    constexpr uint64_t headerBytes = 14 + 40;
    if (width > UINT32_MAX)
        return false;
    const uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
    if (height > (UINT32_MAX - headerBytes) / rowBytes)
        return false;
    const uint64_t fileBytes = headerBytes + rowBytes * height;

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
    if (!out.Write(header.data(), headerBytes))
        return false;

    std::vector<unsigned char> row(rowBytes, 0);
    for (uint64_t y = height; y-- > 0;) {
        const Argb *line = picture.Row(static_cast<int64_t>(y));
        unsigned char *at = row.data();
        for (uint64_t x = 0; x < width; ++x) {
            const Argb pixel = PremultipliedPixel(line[x], picture.format);
            // Premultiplied colour over white is the colour plus what alpha leaves of white.
            const auto white = static_cast<unsigned char>(255 - AlphaOf(pixel));
            *at++ = static_cast<unsigned char>((pixel & 0xFF) + white);
            *at++ = static_cast<unsigned char>(((pixel >> 8) & 0xFF) + white);
            *at++ = static_cast<unsigned char>(((pixel >> 16) & 0xFF) + white);
        }
        if (!out.Write(row.data(), rowBytes))
            return false;
    }
    return true;
}

} // namespace korvena
