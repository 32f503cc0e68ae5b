#include "korvena/render/PremultipliedPixel.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace korvena;

// Every premultiplied pixel, and every colour above its alpha, unpremultiplies to the byte Qt's
// conversion gives, which is what Qt's readers and painters see of a written picture. Each
// channel holds a different value so that none is taken for another.
TEST(Unpremultiplied, AgreesWithQtForEveryPixel) {
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (unsigned alpha = 0; alpha < 256; ++alpha) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(static_cast<int>(alpha)));
        for (unsigned c = 0; c < 256; ++c)
            row[c] = alpha << 24 | c << 16 | ((c * 7) & 0xFF) << 8 | (255 - c);
    }
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Argb stored = reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x];
            const Argb expected = reinterpret_cast<const QRgb *>(straight.constScanLine(y))[x];
            if (Unpremultiplied(stored) != expected && differing++ < 10)
                ADD_FAILURE() << std::hex << stored << " gives " << Unpremultiplied(stored)
                              << ", Qt " << expected;
        }
    }
    EXPECT_EQ(differing, 0);
}
