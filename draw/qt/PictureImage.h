#pragma once

// A picture seen as a QImage without copying, where pixels meet Qt: the editor's preview, the
// writers and tests. The image shares the picture's pixels and must not outlive them.

#include "korvena/draw/Picture.h"

#include <QImage>

namespace korvena {

inline QImage ImageOf(const Picture &picture) {
    if (picture.Null())
        return {};
    return QImage(reinterpret_cast<const uchar *>(picture.Bits()), picture.Width(),
                  picture.Height(), static_cast<qsizetype>(picture.BytesPerLine()),
                  picture.Opaque() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

// The same, writable: painting on it changes the picture.
inline QImage WritableImageOf(Picture &picture) {
    if (picture.Null())
        return {};
    return QImage(reinterpret_cast<uchar *>(picture.Bits()), picture.Width(), picture.Height(),
                  static_cast<qsizetype>(picture.BytesPerLine()),
                  picture.Opaque() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

// A QImage's pixels for the rasteriser to draw on (RGB32 as opaque, premultiplied ARGB32 as
// see-through); a null view for any other format.
inline PictureView ViewOf(QImage &image) {
    PictureFormat format;
    if (image.format() == QImage::Format_RGB32)
        format = PictureFormat::Opaque;
    else if (image.format() == QImage::Format_ARGB32_Premultiplied)
        format = PictureFormat::Premultiplied;
    else
        return {};
    return {reinterpret_cast<uint32_t *>(image.bits()), image.bytesPerLine() / 4, image.width(),
            image.height(), format};
}

} // namespace korvena
