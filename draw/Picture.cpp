#include "korvena/draw/Picture.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KORVENA_PICTURES_FROM_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KORVENA_PICTURES_FROM_MALLOC 1
#endif
#endif

namespace korvena {

#ifndef KORVENA_PICTURES_FROM_MALLOC
namespace {

// From this size on, pixels are mapped with their pages populated in one call: a new picture is
// filled at once, and a page fault for each of its pages took a stamp's picture longer to make
// than to draw. (Under the address sanitizer they come from malloc, which it watches.)
constexpr size_t MappedFrom = size_t{256} << 10;

} // namespace
#endif

void FreePixels::operator()(uint32_t *pixels) const noexcept {
    if (mappedBytes != 0)
        munmap(pixels, mappedBytes);
    else
        std::free(pixels);
}

Picture::Picture(int width, int height, PictureFormat format, Argb fill) : format_(format) {
    if (width <= 0 || height <= 0)
        return;
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
#ifndef KORVENA_PICTURES_FROM_MALLOC
    if (count * sizeof(uint32_t) >= MappedFrom) {
        const size_t bytes = count * sizeof(uint32_t);
        void *mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        pixels_ = std::unique_ptr<uint32_t[], FreePixels>(static_cast<uint32_t *>(mapped),
                                                          FreePixels{bytes});
    }
#endif
    if (!pixels_) {
        // malloc, not new: under the address sanitizer new ends the program when it can't
        // give the memory, and a picture too large for it is "out of memory" to the user.
        void *memory =
            count <= SIZE_MAX / sizeof(uint32_t) ? std::malloc(count * sizeof(uint32_t)) : nullptr;
        if (memory == nullptr)
            throw std::bad_alloc();
        pixels_.reset(static_cast<uint32_t *>(memory));
    }
    width_ = width;
    height_ = height;
    const Argb stored = format == PictureFormat::Opaque ? (fill | 0xFF000000u) : Premultiply(fill);
    std::fill(pixels_.get(), pixels_.get() + count, stored);
}

} // namespace korvena
