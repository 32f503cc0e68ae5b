#pragma once

#include "korvena/draw/Picture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvena {

// A stored pixel as premultiplied ARGB. An opaque picture's top byte means nothing (ours keep it
// 0xFF, a view of someone else's pixels need not), so its pixels are opaque; a see-through
// picture's are premultiplied already.
constexpr Argb PremultipliedPixel(Argb pixel, PictureFormat format) {
    return format == PictureFormat::Opaque ? pixel | 0xFF000000u : pixel;
}

// A premultiplied pixel as straight ARGB: each colour x 255 / alpha, transparent black for no
// alpha. On x86 rounded as Qt's conversion does there (from a reciprocal estimate refined once,
// to nearest), so that pictures written before and since, and Qt's reading of a picture, agree to
// the byte. A colour above its alpha, which no premultiplied picture holds, saturates the same
// way: to 255, or to 0 past 32767.
inline Argb Unpremultiplied(Argb pixel) {
    const unsigned alpha = AlphaOf(pixel);
    if (alpha == 255)
        return pixel;
    if (alpha == 0)
        return 0;
#if defined(__SSE2__)
    const __m128 a = _mm_set_ss(static_cast<float>(alpha));
    __m128 inverse = _mm_rcp_ss(a);
    inverse = _mm_sub_ss(_mm_add_ss(inverse, inverse), _mm_mul_ss(inverse, _mm_mul_ss(inverse, a)));
    const __m128 scale = _mm_mul_ss(inverse, _mm_set_ss(255.0f));
    const auto channel = [scale](unsigned c) -> Argb {
        const int value = _mm_cvtss_si32(_mm_mul_ss(_mm_set_ss(static_cast<float>(c)), scale));
        return value > 32767 ? 0 : value > 255 ? 255 : static_cast<Argb>(value);
    };
#else
    const unsigned factor = 0x00FF00FFu / alpha; // 255 x 65536 / alpha, nearly
    const auto channel = [factor](unsigned c) -> Argb {
        return ((c * factor + 0x8000) >> 16) & 0xFF;
    };
#endif
    return (alpha << 24) | (channel((pixel >> 16) & 0xFF) << 16) |
           (channel((pixel >> 8) & 0xFF) << 8) | channel(pixel & 0xFF);
}

} // namespace korvena
