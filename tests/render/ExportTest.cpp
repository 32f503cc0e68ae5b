// Export from a script to a written picture, in process; the PNG and BMP writers, whose files
// are read back with Qt's own readers.

#include "korvena/render/Export.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/render/BmpWriter.h"
#include "korvena/render/ByteSink.h"
#include "korvena/render/PngWriter.h"
#include "korvena/script/Script.h"
#include "tests/support/ExportToDevice.h"

#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using namespace korvena;

namespace {

class ExportTest : public GuiTest {};

// 600 pixels in exactly `count` colours.
QImage Colours(int count) {
    QImage image(300, 2, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int colour = (x + y * 300) % count;
            image.setPixel(x, y, qRgb(colour % 256, colour / 256, 200));
        }
    }
    return image;
}

using Writer = std::function<bool(const PictureView &, int, ByteSink &)>;
const Writer PngWriter = WritePng;
const Writer BmpWriter = WriteBmp;

// What a writer makes of an RGB32 or premultiplied image.
QByteArray Written(const Writer &write, QImage image, int pixelsPerMetre) {
    const PictureView view = ViewOf(image);
    EXPECT_FALSE(view.Null()) << "format " << image.format();
    StringSink out;
    EXPECT_TRUE(write(view, pixelsPerMetre, out));
    return QByteArray(out.bytes.data(), static_cast<qsizetype>(out.bytes.size()));
}

QByteArray Png(QImage image, int pixelsPerMetre) {
    return Written(PngWriter, std::move(image), pixelsPerMetre);
}

QByteArray Bmp(QImage image, int pixelsPerMetre) {
    return Written(BmpWriter, std::move(image), pixelsPerMetre);
}

// IHDR's bit depth and colour type.
std::pair<int, int> PngKind(const QByteArray &png) {
    return {png.at(24), png.at(25)};
}

// The PNG's image data inflated, `size` bytes: each row its filter byte and its bytes.
QByteArray ImageData(const QByteArray &png, quint32 size) {
    // qUncompress takes the size first, big-endian, then the zlib stream.
    QByteArray stream(4, '\0');
    qToBigEndian(size, stream.data());
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(png.constData() + at));
        if (png.mid(at + 4, 4) == "IDAT")
            stream += png.mid(at + 8, length);
        at += 12 + length;
    }
    return qUncompress(stream);
}

// Takes the first `room` bytes, and refuses the piece that would go beyond.
class ShortSink : public ByteSink {
public:
    explicit ShortSink(size_t room) : room_(room) {}
    bool Write(const void *data, size_t size) override {
        if (size > room_ - bytes.size())
            return false;
        bytes.append(static_cast<const char *>(data), size);
        return true;
    }
    std::string bytes;

private:
    size_t room_;
};

} // namespace

// The fewest colours that are exact: every pixel reads back as it was.
TEST_F(ExportTest, PngUsesAPaletteOnlyWhereItIsExact) {
    struct Case {
        int colours;
        std::pair<int, int> kind;
    };
    const Case cases[] = {{1, {1, 3}}, {2, {1, 3}}, {3, {8, 3}}, {256, {8, 3}}, {257, {8, 2}}};
    for (const Case &c : cases) {
        const QImage picture = Colours(c.colours);
        const QByteArray png = Png(picture, 14173);
        EXPECT_EQ(PngKind(png), c.kind) << c.colours;
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture) << c.colours;
        EXPECT_EQ(back.dotsPerMeterX(), 14173);
    }
}

TEST_F(ExportTest, TransparentPixelsStayTransparentInThePalette) {
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setPixel(3, 4, qRgb(255, 0, 0));
    QImage back;
    ASSERT_TRUE(back.loadFromData(Png(picture, 14173), "PNG"));
    EXPECT_EQ(back.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
}

// Beyond 256 colours every pixel is written as it is: RGB where all are opaque, else RGBA with
// the premultiplied picture unpremultiplied as Qt unpremultiplies it.
TEST_F(ExportTest, ManyColoursKeepEveryPixelAndItsAlpha) {
    QImage picture(300, 3, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x % 256, y * 40, 255 - x % 256, y == 2 ? x % 256 : 255));
    }
    const QImage opaque = picture.copy(0, 0, 300, 2);
    struct Case {
        QImage picture;
        int colourType;
    } const cases[] = {
        {opaque.convertToFormat(QImage::Format_RGB32), 2},
        {opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied), 2},
        {picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), 6},
    };
    for (const Case &c : cases) {
        const QByteArray png = Png(c.picture, 14173);
        EXPECT_EQ(PngKind(png), std::make_pair(8, c.colourType));
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
                  c.picture.convertToFormat(QImage::Format_ARGB32))
            << c.colourType;
    }
}

// BMP keeps every colour and the density; rows of odd widths end in their padding; a pixel that
// isn't opaque is written as it shows over white.
TEST_F(ExportTest, BmpKeepsEveryPixel) {
    for (const int colours : {2, 257, 1000}) {
        for (const int width : {1, 2, 3, 300}) {
            const QImage picture = Colours(colours).copy(0, 0, width, 2);
            const QByteArray bmp = Bmp(picture, 14173);
            const int rowBytes = (width * 3 + 3) / 4 * 4;
            EXPECT_EQ(bmp.size(), 54 + 2 * rowBytes) << width;
            QImage back;
            ASSERT_TRUE(back.loadFromData(bmp, "BMP")) << width;
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture)
                << colours << " " << width;
            EXPECT_EQ(back.dotsPerMeterX(), 14173);
        }
    }
    QImage seeThrough(3, 1, QImage::Format_ARGB32);
    seeThrough.setPixel(0, 0, qRgba(255, 0, 0, 255));
    seeThrough.setPixel(1, 0, qRgba(0, 0, 0, 0));
    seeThrough.setPixel(2, 0, qRgba(0, 0, 255, 128));
    const QImage back = QImage::fromData(
        Bmp(seeThrough.convertToFormat(QImage::Format_ARGB32_Premultiplied), 0), "BMP");
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(2, 0), qRgb(127, 127, 255));
    // RGB32's top byte is no alpha, whatever it holds.
    QImage loose(2, 1, QImage::Format_RGB32);
    reinterpret_cast<QRgb *>(loose.scanLine(0))[0] = 0x00336699u;
    reinterpret_cast<QRgb *>(loose.scanLine(0))[1] = 0x80336699u;
    const QImage opaqueBack = QImage::fromData(Bmp(loose, 0), "BMP");
    EXPECT_EQ(opaqueBack.pixel(0, 0), qRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(opaqueBack.pixel(1, 0), qRgb(0x33, 0x66, 0x99));
}

// A null picture writes nothing and fails; a write the sink refuses, wherever it falls, fails
// the picture, and only a sink that takes every byte succeeds.
TEST_F(ExportTest, WritersFailWithoutAPictureOrWhereTheSinkRefuses) {
    QImage palette = Colours(3), many = Colours(300);
    QImage seeThrough = Colours(300).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    seeThrough.setPixel(0, 0, qPremultiply(qRgba(10, 20, 30, 40)));
    struct Case {
        const char *what;
        Writer write;
        QImage *picture;
    } const cases[] = {
        {"PNG of a palette", PngWriter, &palette},
        {"PNG in RGB", PngWriter, &many},
        {"PNG in RGBA", PngWriter, &seeThrough},
        {"BMP", BmpWriter, &many},
    };
    for (const Case &c : cases) {
        StringSink none;
        EXPECT_FALSE(c.write(PictureView{}, 0, none)) << c.what;
        EXPECT_TRUE(none.bytes.empty()) << c.what;

        const PictureView view = ViewOf(*c.picture);
        const size_t whole = Written(c.write, *c.picture, 14173).size();
        for (const size_t room : {size_t{0}, size_t{8}, size_t{40}, whole / 2, whole - 1, whole}) {
            ShortSink out(room);
            EXPECT_EQ(c.write(view, 14173, out), room == whole) << c.what << " " << room;
        }
    }
}

// Pictures of many rows and of more than a batch of rows, opaque and see-through, come back
// pixel for pixel.
TEST_F(ExportTest, LargePicturesKeepEveryPixel) {
    QImage opaque(300, 700, QImage::Format_RGB32);
    QImage seeThrough(300, 700, QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            const int i = (x + y) % 200;
            opaque.setPixel(x, y, qRgb(i, 255 - i, i / 2));
            seeThrough.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, (x * y) % 256));
        }
    }
    for (const QImage &picture :
         {opaque, seeThrough.convertToFormat(QImage::Format_ARGB32_Premultiplied)}) {
        QImage back;
        ASSERT_TRUE(back.loadFromData(Png(picture, 0), "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
                  picture.convertToFormat(QImage::Format_ARGB32))
            << picture.format();
    }
}

// A view of part of a picture, its rows further apart than its width, writes that part: in a
// palette and beyond one.
TEST_F(ExportTest, WritersReadOnlyTheViewedPart) {
    const QRect part(5, 2, 100, 5);
    for (const int colours : {3, 2400}) {
        QImage whole(300, 8, QImage::Format_RGB32);
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const int colour = (x + y * 300) % colours;
                whole.setPixel(x, y, qRgb(colour % 256, colour / 256, 200));
            }
        }
        PictureView view = ViewOf(whole);
        view.bits = view.Row(part.y()) + part.x();
        view.width = part.width();
        view.height = part.height();
        for (const auto &[name, write] :
             {std::pair{"PNG", PngWriter}, std::pair{"BMP", BmpWriter}}) {
            StringSink out;
            ASSERT_TRUE(write(view, 0, out)) << name;
            const QImage back = QImage::fromData(
                QByteArray(out.bytes.data(), static_cast<qsizetype>(out.bytes.size())), name);
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), whole.copy(part))
                << name << " " << colours;
        }
    }
}

TEST_F(ExportTest, NoDensityForANonPositiveResolution) {
    EXPECT_TRUE(Png(Colours(3), 14173).contains("pHYs"));
    for (int resolution : {0, -14173})
        EXPECT_FALSE(Png(Colours(3), resolution).contains("pHYs")) << resolution;
}

TEST_F(ExportTest, FormatsByName) {
    EXPECT_EQ(ExportFormatFromName("PNG"), ExportFormat::Png);
    EXPECT_EQ(ExportFormatFromName("svg"), ExportFormat::Svg);
    EXPECT_EQ(ExportFormatFromName("Pdf"), ExportFormat::Pdf);
    EXPECT_EQ(ExportFormatFromName("bmp"), ExportFormat::Bmp);
    EXPECT_EQ(ExportFormatFromName("jpg"), std::nullopt);
    EXPECT_EQ(ExportFormatFromName(""), std::nullopt);
    EXPECT_EQ(ExportFormatName(ExportFormat::Pdf), "pdf");
}

// Options that mean nothing are refused with what is wrong, and nothing is written; a density
// too large for the file is written as the most it holds, and said.
TEST_F(ExportTest, MeaninglessOptionsAreRefusedAndDensitiesClamped) {
    const std::string script = "Size 20 10\nLine 0 0 10 5\n";
    struct Case {
        const char *name;
        std::function<void(ExportOptions &)> set;
        std::string says;
    };
    const Case cases[] = {
        {"a format that isn't one", [](ExportOptions &o) { o.format = ExportFormat(7); },
         "there is no output format 7"},
        {"no number", [](ExportOptions &o) { o.zoom = std::nan(""); },
         "the zoom must be above 0, not nan"},
        {"a negative zoom", [](ExportOptions &o) { o.zoom = -2; },
         "the zoom must be above 0, not -2"},
        {"no zoom", [](ExportOptions &o) { o.zoom = 0; }, "the zoom must be above 0, not 0"},
        {"an endless zoom", [](ExportOptions &o) { o.zoom = INFINITY; },
         "the zoom must be above 0, not inf"},
        {"less than a pixel", [](ExportOptions &o) { o.zoom = 1e-320; },
         "the zoom 9.99989e-321 makes the 20 x 10 picture smaller than a pixel"},
        {"a negative width", [](ExportOptions &o) { o.width = -5; },
         "a size or density of the picture is below 0"},
        {"a vector output", [](ExportOptions &o) { o.format = ExportFormat::Pdf, o.zoom = 0; },
         "the zoom must be above 0, not 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportOptions options;
        c.set(options);
        StringSink out;
        const ExportResult result = ExportScriptBytes(script, options, out);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.says);
        EXPECT_TRUE(out.bytes.empty());
    }

    // Reso 2000000 is 78,740,157 pixels per metre; a hundred times that is beyond 31 bits.
    ExportOptions options;
    options.zoom = 100;
    StringSink out;
    const ExportResult result =
        ExportScriptBytes("Reso 2000000\nSize 2 1\nLine 0 0 1 0\n", options, out);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.note, "the picture's density, 7.87402e+09 pixels per metre, is more than a "
                           "picture file holds; it says 2147483647");
    const QImage image =
        QImage::fromData(QByteArray(out.bytes.data(), static_cast<qsizetype>(out.bytes.size())));
    EXPECT_EQ(image.dotsPerMeterX(), 2147483647);
    EXPECT_EQ(image.size(), QSize(200, 100));
}

TEST_F(ExportTest, ScriptsWithoutAPictureWriteNothing) {
    struct Case {
        const char *script;
        std::string error;
    };
    const Case cases[] = {
        {"Size 0 10\nLine 1 1 5 5\n", "the picture is 0 x 10 pixels: nothing to write"},
        {"Reso 360\n", "the script makes no picture"},
        {"Size 100000 100000\n", "Can't make a picture of 100000 x 100000 pixels"},
    };
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Svg}) {
        for (const Case &c : cases) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            ExportOptions options;
            options.format = format;
            const ExportResult result = ExportScriptBytes(c.script, options, out);
            EXPECT_FALSE(result.ok) << c.script;
            EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
            EXPECT_TRUE(out.data().isEmpty()) << c.script;
        }
    }
}

// A one-bit row of 150 pixels ends in a byte with two spare bits; the PNG keeps them, so they
// must be zero, or the same picture would give different files from run to run.
TEST_F(ExportTest, OneBitRowsEndInZeros) {
    QImage picture(150, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(149, 3, qRgb(255, 255, 255));
    const QByteArray png = Png(picture, 0);
    ASSERT_EQ(PngKind(png), std::make_pair(1, 3));
    constexpr int RowBytes = 1 + 19; // filter byte, 150 bits
    const QByteArray rows = ImageData(png, 40 * RowBytes);
    ASSERT_EQ(rows.size(), 40 * RowBytes);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(rows.at(y * RowBytes + RowBytes - 1) & 0x03, 0) << y;
    EXPECT_EQ(rows.at(3 * RowBytes + RowBytes - 1), 0x04) << "the white pixel";
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), picture);
}

// The cross-reference table points at every object, and startxref at the table.
void ExpectCrossReferencesHold(const QByteArray &data) {
    const qsizetype table = data.lastIndexOf("\nxref\n");
    ASSERT_GE(table, 0);
    const qsizetype start = data.lastIndexOf("startxref\n");
    ASSERT_GT(start, table);
    EXPECT_EQ(data.mid(start + 10, data.indexOf('\n', start + 10) - start - 10).toLongLong(),
              table + 1);
    qsizetype entry = data.indexOf('\n', table + 6) + 1;
    int objects = 0;
    for (; data.at(entry + 17) == 'n' || data.at(entry + 17) == 'f'; ++objects) {
        if (data.at(entry + 17) == 'n') {
            const qsizetype offset = data.mid(entry, 10).toLongLong();
            EXPECT_TRUE(data.mid(offset).startsWith(QByteArray::number(objects) + " 0 obj"))
                << objects;
        }
        entry += 20;
    }
    EXPECT_GT(objects, 3);
}

// Pages and SVG sizes are the physical size the resolution gives, not rounded to whole points:
// 105 pixels at 300 dots per inch are 25.2 points, 8.89 mm.
TEST_F(ExportTest, VectorPagesHaveTheExactPhysicalSize) {
    const char *script = "Size 105 105\nReso 300\nCircle 0 0 105 105\n";
    ExportOptions options;
    options.format = ExportFormat::Pdf;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ExportScriptBytes(script, options, pdf).ok);
    EXPECT_TRUE(pdf.data().contains("/MediaBox [0 -0.2 25.2 25]")) << pdf.data().left(600).data();
    ExpectCrossReferencesHold(pdf.data());

    options.format = ExportFormat::Svg;
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ExportScriptBytes(script, options, svg).ok);
    EXPECT_TRUE(svg.data().contains("<svg width=\"8.89mm\" height=\"8.89mm\""));

    // However large the page, its size is the exact quotient: 1,000,003 and 1 pixels at 360
    // dots per inch.
    QBuffer wide;
    wide.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ExportScriptBytes("Size 1000003 1\nReso 360\nLine 0 0 9 0\n", options, wide).ok);
    EXPECT_TRUE(
        wide.data().contains("<svg width=\"70555.76722222222mm\" height=\"0.07055555555555555mm\""))
        << wide.data().left(200).data();
    EXPECT_TRUE(wide.data().contains("viewBox=\"0 0 1000003 1\"")) << wide.data().left(200).data();
}

// The root's width, height and view box, and the PDF's MediaBox size.
struct PageSize {
    double width = 0, height = 0; // millimetres (SVG) or points (PDF)
    QString viewBox;
};

PageSize SvgSize(const QByteArray &svg) {
    QXmlStreamReader xml(svg);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    const QXmlStreamAttributes root = xml.attributes();
    const auto mm = [&](const QString &name) {
        const QStringView text = root.value(name);
        return text.endsWith(u"mm") ? text.chopped(2).toDouble() : -1;
    };
    return {mm(QStringLiteral("width")), mm(QStringLiteral("height")),
            root.value(QStringLiteral("viewBox")).toString()};
}

// The first page's size in points: its MediaBox in its units, times its UserUnit if it has one.
PageSize PdfSize(const QByteArray &pdf) {
    const qsizetype at = pdf.indexOf("/MediaBox [");
    const qsizetype end = pdf.indexOf(']', at);
    const QList<QByteArray> box = pdf.mid(at + 11, end - at - 11).split(' ');
    if (at < 0 || box.size() != 4)
        return {};
    double unit = 1;
    if (pdf.mid(end + 1, 11) == " /UserUnit ")
        unit = pdf.mid(end + 12, pdf.indexOf('\n', end) - end - 12).toDouble();
    return {(box[2].toDouble() - box[0].toDouble()) * unit,
            (box[3].toDouble() - box[1].toDouble()) * unit,
            {}};
}

// Resolutions far from any printer's still give pages of the picture's physical size, never a
// side of 0 or a size that wrapped: 54,000,000 dots per inch, and 1 pixel per metre (the Reso
// that wraps to it).
TEST_F(ExportTest, VectorPagesKeepTheirSizeAtExtremeResolutions) {
    struct Case {
        const char *script;
        double inchesWide, inchesHigh;
        const char *viewBox;
    };
    const Case cases[] = {
        {"Reso 54000000\nSize 1 1\nLine 0 0 1 1\n", 1 / 54e6, 1 / 54e6, "0 0 1 1"},
        {"Reso 54000000\nSize 3 1000\nLine 0 0 1 1\n", 3 / 54e6, 1000 / 54e6, "0 0 3 1000"},
        {"Reso 327276508\nSize 1000000 1\nLine 0 0 1 1\n", 1e6 / 0.0254, 1 / 0.0254,
         "0 0 1000000 1"},
    };
    for (const Case &c : cases) {
        for (const ExportFormat format : {ExportFormat::Svg, ExportFormat::Pdf}) {
            ExportOptions options;
            options.format = format;
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            ASSERT_TRUE(ExportScriptBytes(c.script, options, out).ok) << c.script;
            const bool svg = format == ExportFormat::Svg;
            const PageSize size = svg ? SvgSize(out.data()) : PdfSize(out.data());
            const double unit = svg ? 25.4 : 72;
            EXPECT_NEAR(size.width, c.inchesWide * unit, c.inchesWide * unit * 1e-5) << c.script;
            EXPECT_NEAR(size.height, c.inchesHigh * unit, c.inchesHigh * unit * 1e-5) << c.script;
            if (svg) {
                EXPECT_EQ(size.viewBox, QString::fromLatin1(c.viewBox)) << c.script;
            }
        }
    }
}

// A thumbnail keeps the picture's proportions and at least a pixel a side.
TEST_F(ExportTest, ThumbnailsFitTheirBoxWithAtLeastAPixelASide) {
    struct Case {
        const char *script;
        int fit;
        QSize size;
    };
    const Case cases[] = {
        {"Size 400 200\nLine 0 0 400 200\n", 100, {100, 50}},
        {"Size 400 2\nLine 0 0 400 2\n", 128, {128, 1}},
        {"Size 2 400\nLine 0 0 2 400\n", 128, {1, 128}},
        {"Size 10 20\nLine 0 0 10 20\n", 40, {20, 40}},
        // Bounded like any picture: 30000 x 30000 would take 3.6 GB.
        {"Size 1 1\nLine 0 0 1 1\n", 30000, {}},
    };
    for (const Case &c : cases) {
        ExportOptions options;
        options.fitSize = c.fit;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const ExportResult result = ExportScriptBytes(c.script, options, out);
        if (c.size.isEmpty()) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, "a picture of 30000 x 30000 pixels would need 3600000000 "
                                    "bytes, more than a picture may have");
            continue;
        }
        ASSERT_TRUE(result.ok) << c.script << result.error;
        EXPECT_EQ(QImage::fromData(out.data(), "PNG").size(), c.size) << c.script;
    }
}

// Enlarged pictures are the script's shapes drawn again at the size: sized as asked, with the
// density scaled alike, and, brought back down, the ink where the picture as drawn has it.
TEST_F(ExportTest, EnlargedPicturesAreDrawnAgainAtTheirSize) {
    const char *script = "Size 200 100\nReso 360\nLINEWIDTH 3\nCircle 10 10 190 90\n"
                         "LINEWIDTH 1\nLine 0 50 200 50\nText ABC 60 20\n";
    struct Case {
        const char *what;
        ExportOptions options;
        QSize size;
        int density;
    };
    const auto with = [](auto set) {
        ExportOptions options;
        set(options);
        return options;
    };
    const Case cases[] = {
        {"as drawn", {}, {200, 100}, 14173},
        {"zoom 3", with([](ExportOptions &o) { o.zoom = 3; }), {600, 300}, 42519},
        {"720 dpi", with([](ExportOptions &o) { o.dpi = 720; }), {400, 200}, 28346},
        {"width 500", with([](ExportOptions &o) { o.width = 500; }), {500, 250}, 35433},
        {"height 50", with([](ExportOptions &o) { o.height = 50; }), {100, 50}, 7087},
        {"fit 300 x 300",
         with([](ExportOptions &o) { o.width = o.height = 300; }),
         {300, 150},
         21260},
        {"antialiased", with([](ExportOptions &o) { o.antialias = true; }), {200, 100}, 14173},
        {"antialiased, zoom 2",
         with([](ExportOptions &o) { o.antialias = true, o.zoom = 2; }),
         {400, 200},
         28346},
    };
    QImage drawn;
    for (const Case &c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const ExportResult result = ExportScriptBytes(script, c.options, out);
        ASSERT_TRUE(result.ok) << c.what << result.error;
        const QImage picture = QImage::fromData(out.data(), "PNG");
        EXPECT_EQ(picture.size(), c.size) << c.what;
        EXPECT_EQ(picture.dotsPerMeterX(), c.density) << c.what;
        if (drawn.isNull()) {
            drawn = picture.convertToFormat(QImage::Format_RGB32);
            continue;
        }
        if (picture.width() < drawn.width())
            continue;
        // Back at the size as drawn, every ink pixel of either has ink within a pixel in the
        // other (ink: a channel below half).
        const QImage down =
            picture.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        const auto ink = [](QRgb p) { return qGreen(p) < 128 || qBlue(p) < 128; };
        const auto unmatched = [&](const QImage &a, const QImage &b) {
            int count = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    if (!ink(a.pixel(x, y)))
                        continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const QPoint p(x + dx, y + dy);
                            near = near || (b.rect().contains(p) && ink(b.pixel(p)));
                        }
                    }
                    count += !near;
                }
            }
            return count;
        };
        EXPECT_EQ(unmatched(drawn, down), 0) << c.what;
        EXPECT_EQ(unmatched(down, drawn), 0) << c.what;
    }
}

// Antialiased pictures have edges between ink and paper; pictures as drawn never do.
TEST_F(ExportTest, AntialiasedPicturesHaveSmoothEdges) {
    const char *script = "Size 200 100\nLINECOLOR 0 0 0\nLINEWIDTH 3\nCircle 10 10 190 90\n";
    const auto greys = [&](bool antialias) {
        ExportOptions options;
        options.antialias = antialias;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const ExportResult result = ExportScriptBytes(script, options, out);
        EXPECT_TRUE(result.ok) << result.error;
        const QImage picture =
            QImage::fromData(out.data(), "PNG").convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += qGray(picture.pixel(x, y)) % 255 != 0;
        }
        return count;
    };
    EXPECT_EQ(greys(false), 0);
    EXPECT_GT(greys(true), 100);
}

// Several scripts make one PDF of a page each, in order, each at its own exact size; a script
// without a picture leaves no page and says why.
TEST_F(ExportTest, ScriptsBecomeThePagesOfOnePdf) {
    CScript first, none, second;
    first.LoadFromMemory("Size 105 105\nReso 300\nCircle 0 0 105 105\n");
    none.LoadFromMemory("Reso 300\n");
    second.LoadFromMemory("Size 400 200\nReso 72\nRect 0 0 400 200\n");
    CScript *const scripts[] = {&first, &none, &second};
    std::vector<ExportResult> results;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const ExportResult book = ExportScriptsAsPdf(scripts, {}, pdf, results);
    ASSERT_TRUE(book.ok) << book.error;
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].error.rfind("the script makes no picture", 0), 0u);
    EXPECT_TRUE(results[2].ok);
    const QByteArray data = pdf.data();
    const qsizetype firstBox = data.indexOf("/MediaBox [0 -0.2 25.2 25]");
    const qsizetype secondBox = data.indexOf("/MediaBox [0 0 400 200]");
    EXPECT_GE(firstBox, 0) << data.left(2000).data();
    EXPECT_GT(secondBox, firstBox);
    EXPECT_EQ(data.count("/Type /Page\n") + data.count("/Type /Page "), 2);
}

// A page under a point a side, before a page of the usual size or alone, keeps its drawing in
// its own box: poppler draws the line's pixel where the page alone has it.
TEST_F(ExportTest, APageUnderAPointKeepsItsDrawing) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    CScript tiny, usual;
    tiny.LoadFromMemory("Size 1 1\nReso 360\nLine 0 0 1 1\n");
    usual.LoadFromMemory("Size 400 300\nReso 360\nRect 0 0 400 300\n");
    // Page 1 of each, rasterised at 36,000 dpi: the 1/360 inch page is 100 pixels a side.
    const auto firstPage = [&](std::vector<CScript *> scripts) {
        std::vector<ExportResult> results;
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        EXPECT_TRUE(ExportScriptsAsPdf(scripts, {}, pdf, results).ok);
        const QString path = work.filePath(QStringLiteral("book.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf.data()) == pdf.size());
        file.close();
        QProcess::execute(pdftoppm,
                          {QStringLiteral("-r"), QStringLiteral("36000"), QStringLiteral("-f"),
                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                           QStringLiteral("-singlefile"), QStringLiteral("-png"), path,
                           work.filePath(QStringLiteral("page"))});
        return QImage(work.filePath(QStringLiteral("page.png")))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage alone = firstPage({&tiny});
    const QImage first = firstPage({&tiny, &usual});
    ASSERT_FALSE(alone.isNull());
    int ink = 0;
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x)
            ink += alone.pixel(x, y) != qRgb(255, 255, 255);
    }
    EXPECT_GT(ink, alone.width() * alone.height() / 2);
    EXPECT_EQ(first, alone);
}

// Every page's box set in one pass, whether it grows, shrinks, keeps its length or takes a
// UserUnit, and the cross-reference table moved with them.
TEST_F(ExportTest, PageBoxesOfABookKeepTheCrossReferencesRight) {
    const char *const pages[] = {
        "Size 105 105\nReso 300\nCircle 0 0 105 105\n",      // a longer box
        "Size 400 200\nReso 72\nRect 0 0 400 200\n",         // the same box
        "Size 7 7\nReso 300\nLine 0 0 7 7\n",                // a shorter box
        "Size 4000000 10\nReso 1\nLine 0 0 4000000 10\n",    // in larger units
        "Size 105 105\nReso 300\nText \x88\xF3 0 0\n",       // a font object between
        "Size 268435456 1\nReso 72\nLine 0 0 268435456 0\n", // in larger units again
    };
    std::vector<CScript> scripts(std::size(pages));
    std::vector<CScript *> given;
    for (size_t i = 0; i < std::size(pages); ++i) {
        ASSERT_NE(scripts[i].LoadFromMemory(pages[i]), -1);
        given.push_back(&scripts[i]);
    }
    std::vector<ExportResult> results;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const ExportResult book = ExportScriptsAsPdf(given, {}, pdf, results);
    ASSERT_TRUE(book.ok) << book.error;
    const QByteArray data = pdf.data();
    ExpectCrossReferencesHold(data);
    const char *const boxes[] = {
        "/MediaBox [0 -0.2 25.2 25]\n", "/MediaBox [0 0 400 200]\n",
        "/MediaBox [0 0.32 1.68 2]\n",  "/MediaBox [0 0.5 9000000 23] /UserUnit 32\n",
        "/MediaBox [0 -0.2 25.2 25]\n", "/MediaBox [0 0.96875 8388608 1] /UserUnit 32\n",
    };
    qsizetype at = 0;
    for (const char *box : boxes) {
        const qsizetype found = data.indexOf(box, at);
        EXPECT_GE(found, at) << box;
        at = std::max(found, at);
    }
}
