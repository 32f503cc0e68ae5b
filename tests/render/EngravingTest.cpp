// Pictures made ready for cutting: mirrored and negative PNG and BMP against the plain picture,
// pixel for pixel, with their size and density kept.

#include "korvena/render/Engraving.h"
#include "korvena/render/Export.h"

#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/Clock.h"
#include "tests/support/ExportToDevice.h"
#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

using namespace korvena;

namespace {

class Engraving : public GuiTest {};

QByteArray Exported(const std::string &script, const ExportOptions &options) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const ExportResult result = ExportScriptBytes(script, options, out);
    EXPECT_TRUE(result.ok) << result.error;
    return out.data();
}

std::string Example(const char *name) {
    QFile file(QStringLiteral(KORVENA_SOURCE_DIR "/examples/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// The PNG's pHYs chunk (its density), empty where it has none.
QByteArray Density(const QByteArray &png) {
    const qsizetype at = png.indexOf("pHYs");
    return at < 0 ? QByteArray() : png.mid(at, 4 + 9);
}

// The PNG's IHDR: size, bit depth and colour type.
QByteArray Header(const QByteArray &png) {
    return png.mid(12, 4 + 10);
}

QImage Inverted(QImage image) {
    image.invertPixels(QImage::InvertRgb);
    return image;
}

// Each pixel of one colour given the other's, where the picture has those two alone.
QImage Swapped(QImage image, QRgb a, QRgb b) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_TRUE(pixel == a || pixel == b);
            image.setPixel(x, y, pixel == a ? b : a);
        }
    }
    return image;
}

} // namespace

// A mirrored PNG or BMP is the plain one flipped left for right, exactly, its size, kind and
// density as they were; a negative one has ink and paper swapped where the picture holds those
// two colours, and every colour inverted where it holds more.
TEST_F(Engraving, MirroredAndNegativePicturesAreThePlainOnesFlippedAndInverted) {
    const Clock::ScopedDateOverride day(2026, 12, 12);
    ASSERT_TRUE(day.IsSet());
    // Red ink on white paper; then a picture of many colours (a blue fill under red and black).
    const std::string twoColours = Example("date-stamp.pxg");
    const std::string manyColours = "Size 120 80\nReso 600\nBGCOLOR 0 0 255\nRect 5 5 60 40\n"
                                    "LINECOLOR 0 0 0\nLINEWIDTH 4\nLine 0 79 119 30\n"
                                    "FONTCOLOR 0 128 0\nText Ag 70 40\n";
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Bmp}) {
        for (const std::string *script : {&twoColours, &manyColours}) {
            const std::string what = std::string(ExportFormatName(format)) +
                                     (script == &twoColours ? " of two colours" : " of many");
            ExportOptions options;
            options.format = format;
            const QByteArray plainBytes = Exported(*script, options);
            const QImage plain = QImage::fromData(plainBytes).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(plain.isNull()) << what;

            options.mirror = true;
            const QByteArray mirroredBytes = Exported(*script, options);
            const QImage mirrored = QImage::fromData(mirroredBytes);
            EXPECT_EQ(mirrored.convertToFormat(QImage::Format_RGB32), plain.mirrored(true, false))
                << what;
            EXPECT_NE(mirrored.convertToFormat(QImage::Format_RGB32), plain) << what;

            options.mirror = false;
            options.negative = true;
            const QByteArray negativeBytes = Exported(*script, options);
            const QImage negative =
                QImage::fromData(negativeBytes).convertToFormat(QImage::Format_RGB32);
            if (script == &twoColours)
                EXPECT_EQ(negative, Swapped(plain, qRgb(255, 255, 255), qRgb(255, 0, 0))) << what;
            else
                EXPECT_EQ(negative, Inverted(plain)) << what;

            options.mirror = true;
            const QImage both =
                QImage::fromData(Exported(*script, options)).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(both, negative.mirrored(true, false)) << what;

            if (format == ExportFormat::Png) {
                EXPECT_FALSE(Density(plainBytes).isEmpty()) << what;
                for (const QByteArray *bytes : {&mirroredBytes, &negativeBytes}) {
                    EXPECT_EQ(Density(*bytes), Density(plainBytes)) << what;
                    EXPECT_EQ(Header(*bytes), Header(plainBytes)) << what;
                }
            } else {
                // The BMP header's size and density fields.
                EXPECT_EQ(mirroredBytes.left(54), plainBytes.left(54)) << what;
                EXPECT_EQ(negativeBytes.left(54), plainBytes.left(54)) << what;
            }
        }
    }
}

// Enlarged and antialiased pictures are mirrored once, after they are drawn: the same as the
// plain one flipped.
TEST_F(Engraving, ScaledPicturesAreMirroredOnce) {
    const std::string script = "Size 60 40\nLINEWIDTH 3\nLine 5 5 50 30\nText A 40 2\n";
    for (const auto &[zoom, antialias] : {std::pair{3.0, false}, {1.0, true}, {0.5, false}}) {
        ExportOptions options;
        options.zoom = zoom;
        options.antialias = antialias;
        const QImage plain = QImage::fromData(Exported(script, options));
        options.mirror = true;
        const QImage mirrored = QImage::fromData(Exported(script, options));
        EXPECT_EQ(mirrored, plain.mirrored(true, false)) << zoom << " " << antialias;
    }
}

// A see-through picture of two colours swaps them, alpha and all: the ink becomes see-through
// and the paper takes the ink. One of more colours inverts each within its alpha.
TEST_F(Engraving, NegativeKeepsTransparency) {
    // Premultiplied pixels: see-through, half-transparent red, opaque blue.
    Picture two(3, 1, PictureFormat::Premultiplied, 0);
    two.Row(0)[1] = 0xFFFF0000;
    NegatePicture(two.View());
    EXPECT_EQ(two.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(two.Pixel(1, 0), 0x00000000u);
    EXPECT_EQ(two.Pixel(2, 0), 0xFFFF0000u);

    Picture three(3, 1, PictureFormat::Premultiplied, 0);
    three.Row(0)[1] = Premultiply(0x80FF0000);
    three.Row(0)[2] = 0xFF0000FF;
    NegatePicture(three.View());
    EXPECT_EQ(three.Pixel(0, 0), 0x00000000u);
    EXPECT_EQ(three.Pixel(1, 0), 0x80008080u);
    EXPECT_EQ(three.Pixel(2, 0), 0xFFFFFF00u);

    // One colour alone is inverted: a blank white picture turns black.
    Picture blank(2, 2, PictureFormat::Opaque, 0xFFFFFFFF);
    NegatePicture(blank.View());
    EXPECT_EQ(blank.Pixel(1, 1), 0xFF000000u);

    Picture row(4, 1, PictureFormat::Opaque, 0xFFFFFFFF);
    row.Row(0)[0] = 0xFF010203;
    MirrorPicture(row.View());
    EXPECT_EQ(row.Pixel(3, 0), 0xFF010203u);
    EXPECT_EQ(row.Pixel(0, 0), 0xFFFFFFFFu);
}
