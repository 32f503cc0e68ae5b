#pragma once

// The pixels scripts draw on: 32 bits a pixel, 0xAARRGGBB, rows top to bottom. An opaque picture
// keeps its alpha byte at 0xFF; a see-through one holds premultiplied colour. A PictureView names
// pixels someone else owns (a Picture's, a test's, a widget's image), so the rasteriser never
// cares who allocated them.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvena {

using Argb = uint32_t;

constexpr unsigned AlphaOf(Argb pixel) {
    return pixel >> 24;
}

enum class PictureFormat { Opaque, Premultiplied };

struct PictureView {
    uint32_t *bits = nullptr;
    int64_t stride = 0; // pixels from one row to the next
    int64_t width = 0, height = 0;
    PictureFormat format = PictureFormat::Opaque;

    bool Null() const { return bits == nullptr || width <= 0 || height <= 0; }
    uint32_t *Row(int64_t y) const { return bits + y * stride; }
};

// Gives pixels back as they were had: large blocks come from the kernel with their pages already
// in place (see Picture.cpp), others from malloc.
struct FreePixels {
    size_t mappedBytes = 0; // 0: from malloc
    void operator()(uint32_t *pixels) const noexcept;
};

class Picture {
public:
    Picture() = default;
    // All pixels `fill` (0xAARRGGBB; premultiplied first for a see-through picture). Throws
    // std::bad_alloc when the pixels can't be had; a side of 0 makes a null picture.
    Picture(int width, int height, PictureFormat format, Argb fill);

    bool Null() const { return !pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    PictureFormat Format() const { return format_; }
    bool Opaque() const { return format_ == PictureFormat::Opaque; }
    int64_t BytesPerLine() const { return int64_t{width_} * 4; }

    uint32_t *Row(int y) { return pixels_.get() + int64_t{y} * width_; }
    const uint32_t *Row(int y) const { return pixels_.get() + int64_t{y} * width_; }
    uint32_t *Bits() { return pixels_.get(); }
    const uint32_t *Bits() const { return pixels_.get(); }
    // The pixel as stored (an opaque picture's alpha reads 0xFF).
    Argb Pixel(int x, int y) const { return Row(y)[x]; }

    PictureView View() { return {pixels_.get(), width_, width_, height_, format_}; }

private:
    std::unique_ptr<uint32_t[], FreePixels> pixels_;
    int width_ = 0, height_ = 0;
    PictureFormat format_ = PictureFormat::Opaque;
};

// A colour premultiplied by its alpha, as a see-through picture stores it.
constexpr Argb Premultiply(Argb color) {
    const unsigned a = AlphaOf(color);
    if (a == 255)
        return color;
    const auto channel = [a](unsigned c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((color >> 16) & 0xFF) << 16) | (channel((color >> 8) & 0xFF) << 8) |
           channel(color & 0xFF);
}

} // namespace korvena
