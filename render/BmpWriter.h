#pragma once

// BMP output of rendered pictures: 24 bits a pixel, written a row at a time, so that a picture
// as large as memory allows needs no copy of itself to be written.

#include <QImage>

class QIODevice;

namespace korvena {

// Writes the picture as an uncompressed 24-bit BMP carrying `pixelsPerMetre` as its density when
// that is positive. BMP keeps no alpha: each pixel's colour is written as it is, and a pixel
// that isn't opaque as if over white. A null picture, or one too large for the format's sizes,
// writes nothing and fails; so does a write that fails.
bool WriteBmp(const QImage &picture, int pixelsPerMetre, QIODevice &out);

} // namespace korvena
