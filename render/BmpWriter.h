#pragma once

// BMP output of rendered pictures: 24 bits a pixel, written a row at a time, so that a picture
// as large as memory allows needs no copy of itself to be written.

#include "korvena/draw/Picture.h"
#include "korvena/render/ByteSink.h"

namespace korvena {

// Writes the picture (opaque or premultiplied) as an uncompressed 24-bit BMP carrying
// `pixelsPerMetre` as its density when that is positive. BMP keeps no alpha: each pixel's colour
// is written as it is, and a pixel that isn't opaque as if over white. A null picture, or one too
// large for the format's sizes, writes nothing and fails; so does a write the sink refuses.
bool WriteBmp(const PictureView &picture, int pixelsPerMetre, ByteSink &out);

} // namespace korvena
