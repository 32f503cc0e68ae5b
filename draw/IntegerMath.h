#pragma once

// Exact integer arithmetic for the rasteriser's geometry: 128-bit products and divisions that
// round toward minus or plus infinity, so no 32-bit script value wraps.

#include <cstdint>

namespace korvena {

__extension__ typedef __int128 Int128;

inline Int128 FloorDiv(Int128 n, Int128 d) {
    const Int128 q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

inline Int128 CeilDiv(Int128 n, Int128 d) {
    return -FloorDiv(-n, d);
}

} // namespace korvena
