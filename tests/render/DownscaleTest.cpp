#include "render/Downscale.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace korvena;

namespace {

QImage Row(const std::vector<QRgb> &pixels, QImage::Format format) {
    QImage row(static_cast<int>(pixels.size()), 1, format);
    for (size_t x = 0; x < pixels.size(); ++x)
        reinterpret_cast<QRgb *>(row.scanLine(0))[x] = pixels[x];
    return row;
}

std::vector<QRgb> Pixels(const QImage &image) {
    std::vector<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
    }
    return pixels;
}

} // namespace

// Each result pixel is the mean of what it covers, partly covered pixels in proportion.
TEST(AreaAveraged, EachPixelIsTheMeanOfWhatItCovers) {
    struct Case {
        const char *what;
        QImage picture;
        QSize target;
        std::vector<QRgb> expected; // as stored: premultiplied where the result is
    };
    QImage columns(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            columns.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const Case cases[] = {
        {"halves of black and white", columns, {2, 1}, {qRgb(128, 128, 128), qRgb(128, 128, 128)}},
        {"thirds into halves: 0 and half of 90, half of 90 and 180",
         Row({qRgb(0, 0, 0), qRgb(90, 90, 90), qRgb(180, 180, 180)}, QImage::Format_RGB32),
         {2, 1},
         {qRgb(30, 30, 30), qRgb(150, 150, 150)}},
        {"RGB32's top byte is no alpha",
         Row({0x00102030u, 0x00102030u}, QImage::Format_RGB32),
         {1, 1},
         {qRgb(0x10, 0x20, 0x30)}},
        {"a see-through pixel lends no colour",
         Row({qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 0)}, QImage::Format_ARGB32_Premultiplied),
         {1, 1},
         {qRgba(128, 0, 0, 128)}},
        {"unpremultiplied pixels are premultiplied first",
         Row({qRgba(200, 100, 0, 0), qRgba(200, 100, 0, 255)}, QImage::Format_ARGB32),
         {1, 1},
         {qRgba(100, 50, 0, 128)}},
    };
    for (const Case &c : cases) {
        const QImage result = AreaAveraged(c.picture, c.target);
        EXPECT_EQ(result.size(), c.target) << c.what;
        EXPECT_EQ(result.format(), c.picture.format() == QImage::Format_RGB32
                                       ? QImage::Format_RGB32
                                       : QImage::Format_ARGB32_Premultiplied)
            << c.what;
        EXPECT_EQ(Pixels(result), c.expected) << c.what;
    }
}

// The weights of every result pixel add up to one, whatever the ratio: one colour stays that
// colour everywhere, the last rows and columns included.
TEST(AreaAveraged, OneColourStaysThatColourAtAnyRatio) {
    const QSize sizes[][2] = {
        {{400, 2}, {128, 1}}, {{1000, 700}, {333, 211}}, {{7, 13}, {3, 5}},
        {{5, 5}, {5, 1}},     {{3, 3}, {1, 1}},          {{1001, 3}, {1000, 2}},
    };
    for (const auto &[from, to] : sizes) {
        QImage picture(from, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qPremultiply(qRgba(10, 20, 30, 200)));
        const QImage result = AreaAveraged(picture, to);
        for (const QRgb pixel : Pixels(result))
            ASSERT_EQ(pixel, qPremultiply(qRgba(10, 20, 30, 200)))
                << from.width() << "x" << from.height() << " to " << to.width() << "x"
                << to.height();
    }
}
