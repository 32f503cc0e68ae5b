/*
 * Checks AreaAveraged, which shrinks a picture view to a target size by averaging the source area
 * each result pixel covers. Inputs are built as QImage, wrapped with ViewOf, and each result is
 * read back pixel by pixel for exact comparison. The cases cover exact means with rounding,
 * whether the result is opaque, premultiplied alpha, one colour at uneven ratios, and views whose
 * rows are further apart than their width.
 */
#include "korvena/render/Downscale.h"

#include "korvena/draw/qt/PictureImage.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace korvena;

namespace {

// Writes each value as a raw 32-bit word into the single scanline, so a value such as 0x00102030
// reaches an RGB32 image with its top byte left as 0.
QImage Row(const std::vector<QRgb> &pixels, QImage::Format format) {
    QImage row(static_cast<int>(pixels.size()), 1, format);
    for (size_t x = 0; x < pixels.size(); ++x)
        reinterpret_cast<QRgb *>(row.scanLine(0))[x] = pixels[x];
    return row;
}

// Flattens row by row, left to right, to match the reading order of the expected lists.
std::vector<Argb> Pixels(const Picture &picture) {
    std::vector<Argb> pixels;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            pixels.push_back(picture.Pixel(x, y));
    }
    return pixels;
}

} // namespace

// Each result pixel is the mean of what it covers, partly covered pixels in proportion.
TEST(AreaAveraged, EachPixelIsTheMeanOfWhatItCovers) {
    struct Case {
        const char *what;
        QImage picture; // RGB32 or premultiplied
        QSize target;
        std::vector<Argb> expected; // as stored: premultiplied where the result is
    };
    QImage columns(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            columns.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    // Worked means: thirds into halves cover 1.5 source pixels each, so (0 + 0.5 * 90) / 1.5 = 30
    // and (0.5 * 90 + 180) / 1.5 = 150; black and white give 127.5, stored as 128; premultiplied
    // red 51 and blue 204 give red 25.5 (26), blue 102 and alpha 127.5 (128).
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
        {"a colour of no alpha, premultiplied, lends none",
         Row({qRgba(200, 100, 0, 0), qRgba(200, 100, 0, 255)}, QImage::Format_ARGB32)
             .convertToFormat(QImage::Format_ARGB32_Premultiplied),
         {1, 1},
         {qRgba(100, 50, 0, 128)}},
        {"partly see-through pixels average in premultiplied colour",
         Row({qPremultiply(qRgba(255, 0, 0, 51)), qPremultiply(qRgba(0, 0, 255, 204))},
             QImage::Format_ARGB32_Premultiplied),
         {1, 1},
         {qRgba(26, 0, 102, 128)}},
    };
    for (const Case &c : cases) {
        QImage picture = c.picture;
        const Picture result = AreaAveraged(ViewOf(picture), c.target.width(), c.target.height());
        EXPECT_EQ(result.Width(), c.target.width()) << c.what;
        EXPECT_EQ(result.Height(), c.target.height()) << c.what;
        // The result counts as opaque exactly when the source is RGB32; premultiplied sources keep
        // their alpha.
        EXPECT_EQ(result.Opaque(), c.picture.format() == QImage::Format_RGB32) << c.what;
        EXPECT_EQ(Pixels(result), c.expected) << c.what;
    }
}

// The weights of every result pixel add up to one, whatever the ratio: one colour stays that
// colour everywhere, the last rows and columns included.
TEST(AreaAveraged, OneColourStaysThatColourAtAnyRatio) {
    // Ratios that do not divide evenly, such as 1000 x 700 into 333 x 211 or 1001 into 1000, would
    // show any weights that miss one in the last columns or rows.
    const QSize sizes[][2] = {
        {{400, 2}, {128, 1}}, {{1000, 700}, {333, 211}}, {{7, 13}, {3, 5}},
        {{5, 5}, {5, 1}},     {{3, 3}, {1, 1}},          {{1001, 3}, {1000, 2}},
    };
    for (const auto &[from, to] : sizes) {
        QImage picture(from, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qPremultiply(qRgba(10, 20, 30, 200)));
        const Picture result = AreaAveraged(ViewOf(picture), to.width(), to.height());
        for (const Argb pixel : Pixels(result))
            ASSERT_EQ(pixel, qPremultiply(qRgba(10, 20, 30, 200)))
                << from.width() << "x" << from.height() << " to " << to.width() << "x"
                << to.height();
    }
}

// A view of part of a picture, its rows further apart than its width, averages that part only.
TEST(AreaAveraged, ReadsOnlyTheViewedPart) {
    QImage whole(6, 4, QImage::Format_RGB32);
    whole.fill(qRgb(255, 255, 255));
    for (int y = 1; y < 3; ++y) {
        for (int x = 2; x < 4; ++x)
            whole.setPixel(x, y, qRgb(0, 0, 100));
    }
    // Moving bits to row 1, column 2 keeps the whole image's row stride, so the 2 x 2 window skips
    // the white border around it.
    PictureView part = ViewOf(whole);
    part.bits = part.Row(1) + 2;
    part.width = part.height = 2;
    const Picture result = AreaAveraged(part, 1, 1);
    EXPECT_EQ(Pixels(result), std::vector<Argb>{qRgb(0, 0, 100)});
}
