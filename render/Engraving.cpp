#include "korvena/render/Engraving.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace korvena {

void MirrorPicture(const PictureView &picture) {
    if (picture.Null())
        return;
    for (int64_t y = 0; y < picture.height; ++y) {
        uint32_t *row = picture.Row(y);
        std::reverse(row, row + picture.width);
    }
}

namespace {

// The picture's two colours, or none where it has one or more than two.
std::optional<std::pair<uint32_t, uint32_t>> TwoColours(const PictureView &picture) {
    const uint32_t first = picture.Row(0)[0];
    std::optional<uint32_t> second;
    for (int64_t y = 0; y < picture.height; ++y) {
        const uint32_t *row = picture.Row(y);
        for (int64_t x = 0; x < picture.width; ++x) {
            if (row[x] == first || row[x] == second)
                continue;
            if (second)
                return std::nullopt;
            second = row[x];
        }
    }
    if (!second)
        return std::nullopt;
    return std::pair{first, *second};
}

} // namespace

void NegatePicture(const PictureView &picture) {
    if (picture.Null())
        return;
    if (const auto colours = TwoColours(picture)) {
        const auto [a, b] = *colours;
        for (int64_t y = 0; y < picture.height; ++y) {
            uint32_t *row = picture.Row(y);
            for (int64_t x = 0; x < picture.width; ++x)
                row[x] = row[x] == a ? b : a;
        }
        return;
    }
    for (int64_t y = 0; y < picture.height; ++y) {
        uint32_t *row = picture.Row(y);
        for (int64_t x = 0; x < picture.width; ++x) {
            // Each channel c of a pixel with alpha a (c <= a when premultiplied) becomes a - c:
            // 255 - c for an opaque one.
            const uint32_t alpha = picture.format == PictureFormat::Opaque ? 0xFF : row[x] >> 24;
            uint32_t pixel = row[x] & 0xFF000000u;
            for (const int shift : {16, 8, 0})
                pixel |= (alpha - std::min(alpha, (row[x] >> shift) & 0xFF)) << shift;
            row[x] = pixel;
        }
    }
}

} // namespace korvena
