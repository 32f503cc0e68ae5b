#pragma once

// PNG output of rendered pictures: a palette PNG wherever the picture has at most 256 colours,
// which seal pictures always have, encoded with zlib directly.

#include <QImage>

class QIODevice;

namespace korvena {

// The picture with the fewest colours that are exact: a palette image when it has at most 256
// colours (one bit a pixel for two), otherwise the picture unchanged (premultiplied pictures
// are unpremultiplied). Keeps the density. Throws std::bad_alloc when memory can't be had.
QImage ExactPaletteImage(const QImage &picture);

// Writes a picture as PNG carrying `pixelsPerMetre` as its density when that is positive: the
// colours of ExactPaletteImage, as a palette (1 bit a pixel for two colours, else 8) or, beyond
// 256 colours, as RGB (RGBA where any pixel is not opaque). A null picture writes nothing and
// fails; memory that can't be had throws std::bad_alloc.
bool WritePng(const QImage &picture, int pixelsPerMetre, QIODevice &out);

} // namespace korvena
