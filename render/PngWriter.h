#pragma once

// PNG output of rendered pictures: a palette PNG wherever the picture has at most 256 colours,
// which seal pictures always have, encoded with zlib directly.

#include "korvena/draw/Picture.h"
#include "korvena/render/ByteSink.h"

namespace korvena {

// Writes a picture (opaque or premultiplied) as PNG carrying `pixelsPerMetre` as its density when
// that is positive. Colours are exact: a palette of the colours in the order first met where
// there are at most 256 (1 bit a pixel for two, else 8), otherwise RGB, or RGBA where any pixel
// is not opaque, premultiplied pixels unpremultiplied. A null picture writes nothing and fails,
// as does a write the sink refuses; memory that can't be had throws std::bad_alloc.
bool WritePng(const PictureView &picture, int pixelsPerMetre, ByteSink &out);

} // namespace korvena
