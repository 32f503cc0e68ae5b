#pragma once

// A picture seen as a QImage without copying, where pixels meet Qt: the editor's preview, the
// writers and tests. The image shares the picture's pixels and must not outlive them.

#include "draw/Picture.h"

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

} // namespace korvena
