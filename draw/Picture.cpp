#include "korvena/draw/Picture.h"

#include <algorithm>

namespace korvena {

Picture::Picture(int width, int height, PictureFormat format, Argb fill) : format_(format) {
    if (width <= 0 || height <= 0)
        return;
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
    pixels_.reset(new uint32_t[count]);
    width_ = width;
    height_ = height;
    const Argb stored = format == PictureFormat::Opaque ? (fill | 0xFF000000u) : Premultiply(fill);
    std::fill(pixels_.get(), pixels_.get() + count, stored);
}

} // namespace korvena
