// The vector outputs of every example, rasterised back at the script's resolution, put their ink
// where the PNG does, to within a pixel: the shapes and text go through the same canvas rules
// whatever the output.

#include "korvena/render/Export.h"
#include "tests/support/ExportToDevice.h"

#include "korvena/platform/Clock.h"

#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace korvena;

namespace {

class VectorAgreement : public GuiTest {};

const QString ExamplesDir = QStringLiteral(KORVENA_SOURCE_DIR "/examples");

QByteArray Export(const std::string &script, ExportFormat format, ExportResult &result,
                  const QString &title = {}, ExportOptions options = {}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    options.format = format;
    options.title = title.toStdString();
    result = ExportScriptBytes(script, options, out);
    return out.data();
}

// The script without its text lines (Text…, Date…): its shapes alone.
std::string ShapesOnly(const std::string &script) {
    std::string shapes;
    for (const QByteArray &line : QByteArray::fromStdString(script).split('\n')) {
        const QByteArray word = line.trimmed().split(' ').front().toLower();
        if (!word.startsWith("text") && !word.startsWith("date"))
            shapes += line.toStdString() + '\n';
    }
    return shapes;
}

// Whether the script turns glyphs (text around a ring). Those are drawn from the glyph's
// hinted upright pixels, while an SVG viewer draws a turned glyph from its unhinted outline, so
// a stem may lie a pixel further, as in the PDF.
bool Turned(const std::string &script) {
    for (const QByteArray &line : QByteArray::fromStdString(script).split('\n')) {
        if (line.trimmed().split(' ').front().toLower() == "textarc")
            return true;
    }
    return false;
}

// Ink: a pixel with a channel below half, which white paper never has. Traces of ink: any
// channel noticeably below white, as an antialiased edge leaves it.
bool Ink(QRgb pixel) {
    return qRed(pixel) < 128 || qGreen(pixel) < 128 || qBlue(pixel) < 128;
}

bool Trace(QRgb pixel) {
    return qRed(pixel) < 224 || qGreen(pixel) < 224 || qBlue(pixel) < 224;
}

// Ink pixels of `a` with not even a trace of ink in `b` within `reach` pixels, and the first.
std::string Unmatched(const QImage &a, const QImage &b, int reach) {
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!Ink(a.pixel(x, y)))
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy) {
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < b.width() && ny < b.height() &&
                           Trace(b.pixel(nx, ny));
                }
            }
            if (!near && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels," + first;
}

// A disagreement leaves both pictures in the working folder to look at.
void ExpectAgreement(const QImage &png, const QImage &vector, const std::string &what,
                     int reach = 1) {
    ASSERT_EQ(vector.size(), png.size()) << what;
    const std::string missing = Unmatched(png, vector, reach);
    const std::string extra = Unmatched(vector, png, reach);
    EXPECT_EQ(missing, "") << what << ": ink of the PNG missing";
    EXPECT_EQ(extra, "") << what << ": ink the PNG doesn't have";
    if (!missing.empty() || !extra.empty()) {
        const QString name = QString::fromStdString(what).replace(u' ', u'-');
        png.save(QStringLiteral("agreement-") + name + QStringLiteral("-png.png"));
        vector.save(QStringLiteral("agreement-") + name + QStringLiteral("-vector.png"));
    }
}

} // namespace

TEST_F(VectorAgreement, SvgAndPdfOfEveryExampleAgreeWithThePng) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    const Clock::ScopedDateOverride day(2026, 12, 12);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList scripts =
        QDir(ExamplesDir).entryList({QStringLiteral("*.pxg")}, QDir::Files, QDir::Name);
    ASSERT_GE(scripts.size(), 4);

    // Qt draws the SVG's upright text with the same hinted glyphs as the PNG. Poppler draws the
    // PDF's embedded outlines unhinted, so a glyph's stems may lie one pixel further; its shapes
    // are held to one pixel on their own.
    for (const QString &name : scripts) {
        QFile file(ExamplesDir + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const std::string whole = file.readAll().toStdString();
        const std::string shapes = ShapesOnly(whole);
        ASSERT_NE(shapes, whole) << name.toStdString() << " has no text";
        for (const bool textToo : {true, false}) {
            const std::string &script = textToo ? whole : shapes;
            const std::string what = name.toStdString() + (textToo ? "" : " (shapes)");
            ExportResult result;
            const QImage png = QImage::fromData(Export(script, ExportFormat::Png, result), "PNG");
            ASSERT_TRUE(result.ok) << what << ": " << result.error;

            const QByteArray svg = Export(script, ExportFormat::Svg, result);
            ASSERT_TRUE(result.ok) << what << ": " << result.error;
            QSvgRenderer renderer(FirstFontFamily(svg));
            ASSERT_TRUE(renderer.isValid()) << what;
            QImage fromSvg(png.size(), QImage::Format_RGB32);
            fromSvg.fill(Qt::white);
            {
                QPainter painter(&fromSvg);
                renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(png.size())));
            }
            ExpectAgreement(png, fromSvg, what + " as SVG", textToo && Turned(script) ? 2 : 1);

            const QByteArray pdf = Export(script, ExportFormat::Pdf, result);
            ASSERT_TRUE(result.ok) << what << ": " << result.error;
            const QString pdfPath = work.filePath(QStringLiteral("page.pdf"));
            QFile page(pdfPath);
            ASSERT_TRUE(page.open(QIODevice::WriteOnly) && page.write(pdf) == pdf.size());
            page.close();
            const double dotsPerInch = std::round(result.resolution * 0.0254);
            QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(dotsPerInch),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                         pdfPath, work.filePath(QStringLiteral("page"))});
            const QImage fromPdf(work.filePath(QStringLiteral("page.png")));
            ASSERT_FALSE(fromPdf.isNull()) << what;
            ExpectAgreement(png, fromPdf.convertToFormat(QImage::Format_RGB32), what + " as PDF",
                            textToo ? 2 : 1);
        }
    }
}

// The script as PNG, and its SVG and PDF rasterised back at its resolution.
struct Rasterised {
    QImage png, svg, pdf;
};

// `look`: the options all three are made with (mirrored, text as outlines).
Rasterised RasteriseAll(const std::string &script, const QTemporaryDir &work,
                        const ExportOptions &look = {}) {
    Rasterised out;
    ExportResult result;
    out.png = QImage::fromData(Export(script, ExportFormat::Png, result, {}, look), "PNG")
                  .convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(result.ok) << script << result.error;
    QSvgRenderer renderer(FirstFontFamily(Export(script, ExportFormat::Svg, result, {}, look)));
    EXPECT_TRUE(result.ok && renderer.isValid()) << script << result.error;
    out.svg = QImage(out.png.size(), QImage::Format_RGB32);
    out.svg.fill(Qt::white);
    {
        QPainter painter(&out.svg);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(out.png.size())));
    }
    const QByteArray pdf = Export(script, ExportFormat::Pdf, result, {}, look);
    EXPECT_TRUE(result.ok) << script << result.error;
    const QString pdfPath = work.filePath(QStringLiteral("page.pdf"));
    QFile page(pdfPath);
    if (!page.open(QIODevice::WriteOnly) || page.write(pdf) != pdf.size())
        return out;
    page.close();
    QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                      {QStringLiteral("-r"),
                       QString::number(std::round(result.resolution * 0.0254)),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfPath,
                       work.filePath(QStringLiteral("page"))});
    out.pdf =
        QImage(work.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
    return out;
}

int InkPixels(const QImage &image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += Trace(image.pixel(x, y));
    }
    return ink;
}

// A private-use character that no face has (a byte or pair that is no CP932, a user-defined
// character without its font) draws nothing in any output, upright, around a ring or down a
// column, and the text after it keeps its place: no missing-glyph box in one output and not in
// another.
TEST_F(VectorAgreement, PrivateUseCharactersWithoutAFaceDrawNothingInAnyOutput) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "pdftoppm (poppler-utils) is needed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The user-defined area's first and last characters (U+E000, U+E757), and bytes CP932 has
    // no character for: alone (0xFF, 0xFD, 0xA0) and as pairs in rows it leaves empty.
    const std::string unknown = "\xF0\x40\xF9\xFC\xFF\xFD\xA0\x85\x9F\xEB\x9F";
    const std::string nothing = "Size 200 100\nFONTSIZE 24\nText " + unknown + " 10 10\nTextArc " +
                                unknown + " 100 50 40 -90 90\nTextV " + unknown + " 170 0\n";
    const Rasterised blank = RasteriseAll(nothing, work);
    ASSERT_FALSE(blank.png.isNull() || blank.svg.isNull() || blank.pdf.isNull());
    EXPECT_EQ(InkPixels(blank.png), 0);
    EXPECT_EQ(InkPixels(blank.svg), 0);
    EXPECT_EQ(InkPixels(blank.pdf), 0);

    // Among other characters: the same ink in every output, and what follows where it was.
    const Rasterised mixed = RasteriseAll("Size 200 100\nFONTSIZE 24\nText A\xF0\x40\xFF"
                                          "B 10 10\n",
                                          work);
    ExpectAgreement(mixed.png, mixed.svg, "private use as SVG");
    ExpectAgreement(mixed.png, mixed.pdf, "private use as PDF", 2);
    EXPECT_GT(InkPixels(mixed.png), 0);
}

// Thickened text grows alike in every output: the PNG's grown hinted glyphs, the SVG's and
// PDF's glyphs with a round pen along their outlines. Masks (small ems) and outline fills (large
// ems), upright, turned and vertical text, weights odd and even.
TEST_F(VectorAgreement, ThickenedTextAgreesInEveryOutput) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "pdftoppm (poppler-utils) is needed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    struct Case {
        const char *points;
        int weight;
    };
    const Case cases[] = {{"20", 1}, {"20", 2},  {"24", 5},  {"36", 8},
                          {"60", 3}, {"60", 12}, {"24", 30}, {"60", 40}};
    for (const Case &c : cases) {
        const std::string what =
            std::string("FONTSIZE ") + c.points + " FONTWEIGHT " + std::to_string(c.weight);
        const std::string head = std::string("Size 320 240\nFONTNAME \x82\x6C\x82\x72 "
                                             "\x96\xBE\x92\xA9\nFONTSIZE ") +
                                 c.points + "\nFONTWEIGHT " + std::to_string(c.weight) + "\n";
        // 印鑑 upright, then 山田 down a column.
        const Rasterised upright = RasteriseAll(head + "Text \x88\xF3\x8A\xD3"
                                                       "A 10 10\nTextV \x8E\x52\x93\x63 250 10\n",
                                                work);
        ASSERT_FALSE(upright.png.isNull() || upright.svg.isNull() || upright.pdf.isNull());
        ExpectAgreement(upright.png, upright.svg, what + " upright as SVG");
        ExpectAgreement(upright.png, upright.pdf, what + " upright as PDF", 2);
        const Rasterised ring =
            RasteriseAll(head + "TextArc \x88\xF3\x8A\xD3 160 120 40 -60 60\n", work);
        ASSERT_FALSE(ring.png.isNull() || ring.svg.isNull() || ring.pdf.isNull());
        ExpectAgreement(ring.png, ring.svg, what + " turned as SVG", 2);
        ExpectAgreement(ring.png, ring.pdf, what + " turned as PDF", 2);
    }
}

// Every example mirrored, and with its text as outlines: the SVG and PDF rasterised put their
// ink where the PNG made the same way does, to within a pixel (two for the PDF's unhinted and
// the turned glyphs), and the mirrored PNG is the plain one flipped.
TEST_F(VectorAgreement, MirroredAndOutlinedExamplesAgreeWithThePng) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "pdftoppm (poppler-utils) is needed";
    const Clock::ScopedDateOverride day(2026, 12, 12);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList scripts =
        QDir(ExamplesDir).entryList({QStringLiteral("*.pxg")}, QDir::Files, QDir::Name);
    ASSERT_GE(scripts.size(), 4);
    for (const QString &name : scripts) {
        QFile file(ExamplesDir + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const std::string script = file.readAll().toStdString();
        const Rasterised plain = RasteriseAll(script, work);
        for (const auto &[mirror, outlines] :
             {std::pair{true, false}, {false, true}, {true, true}}) {
            ExportOptions look;
            look.mirror = mirror;
            look.textAsOutlines = outlines;
            const std::string what =
                name.toStdString() + (mirror ? " mirrored" : "") + (outlines ? " as outlines" : "");
            const Rasterised made = RasteriseAll(script, work, look);
            ASSERT_FALSE(made.png.isNull() || made.svg.isNull() || made.pdf.isNull()) << what;
            EXPECT_EQ(made.png, mirror ? plain.png.mirrored(true, false) : plain.png) << what;
            ExpectAgreement(made.png, made.svg, what + " as SVG",
                            outlines || Turned(script) ? 2 : 1);
            ExpectAgreement(made.png, made.pdf, what + " as PDF", 2);
            // The vector outputs themselves mirrored, not merely the PNG.
            if (mirror)
                ExpectAgreement(plain.png.mirrored(true, false), made.svg, what + " SVG flipped",
                                outlines || Turned(script) ? 2 : 1);
        }
    }
}

// With text as outlines the SVG holds no text element and the PDF no font; without, the SVG
// names its face and then faces of the same kind.
TEST_F(VectorAgreement, TextAsOutlinesLeavesNoTextOrFont) {
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    ASSERT_FALSE(pdffonts.isEmpty()) << "pdffonts (poppler-utils) is needed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // Upright, turned, vertical, a control character and a face of each kind.
    const std::string script = "Size 200 200\nText \x88\xF3\x8A\xD3"
                               "AB 10 10\n"
                               "TextArc \x88\xF3\x8A\xD3 100 100 60 -60 60\n"
                               "FONTNAME \x82\x6C\x82\x72 \x96\xBE\x92\xA9\n"
                               "TextV \x81\x75\x8E\x52\x81\x76 160 40\nText A\x01 10 150\n";
    for (const bool outlines : {false, true}) {
        ExportOptions look;
        look.textAsOutlines = outlines;
        ExportResult result;
        const QByteArray svg = Export(script, ExportFormat::Svg, result, {}, look);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(svg.contains("<text"), !outlines);
        EXPECT_EQ(svg.contains("font-family"), !outlines);
        if (!outlines) {
            EXPECT_TRUE(
                svg.contains("font-family=\"&apos;IPAGothic&apos;, "
                             "&apos;IPA\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF&apos;"))
                << svg.toStdString();
            EXPECT_TRUE(
                svg.contains("&apos;IPAMincho&apos;, &apos;IPA\xE6\x98\x8E\xE6\x9C\x9D&apos;"));
            EXPECT_TRUE(svg.contains("&apos;MS Mincho&apos;, serif\""));
        }
        const QByteArray pdf = Export(script, ExportFormat::Pdf, result, {}, look);
        ASSERT_TRUE(result.ok) << result.error;
        const QString path = work.filePath(QStringLiteral("fonts.pdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
        file.close();
        QProcess fonts;
        fonts.start(pdffonts, {path});
        ASSERT_TRUE(fonts.waitForFinished(60000));
        ASSERT_EQ(fonts.exitCode(), 0);
        // A heading of two lines, then a line for each font.
        const QList<QByteArray> lines = fonts.readAllStandardOutput().trimmed().split('\n');
        EXPECT_EQ(lines.size() == 2, outlines) << lines.join('\n').toStdString();
    }
}

// Pens wider than Qt's PDF writer prints numbers, on pages where a pixel is many of its dots,
// are painted as the area they cover: everything within half the pen of the outline, also where
// that area's edge crosses the page (the writer's own stroker leaves a hole in a closed outline
// under such a pen, and a pen's width printed wrapped painted nothing).
TEST_F(VectorAgreement, PensWiderThanThePdfWriterReachesAgreeWithThePng) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const char *const scripts[] = {
        // The whole page covered.
        "Size 60 60\nReso 10\nLINEWIDTH 1820807529\nRect 10 10 50 50\n",
        "Size 60 60\nLINEWIDTH 1820807529\nCircle 10 10 50 50\n",
        "Size 60 60\nReso 1\nLINEWIDTH 2147483647\nLine 10 10 50 50\n",
        // The edge of the covered area crosses the page: a round cap, an ellipse's side, a
        // rounded corner.
        "Size 60 60\nLINEWIDTH 2000000000\nLine -999999970 10 -999999970 50\n",
        "Size 60 60\nLINEWIDTH 2000000000\nCircle -1999999970 -999999970 -999999970 1000000030\n",
        "Size 60 60\nReso 10\nLINEWIDTH 1820807529\nROUNDRECT -1820807500 10 50 50 1000\n",
        "Size 60 60\nLINEWIDTH 1000000000\nLine -353553350 -353553350 -353553360 -353553360\n",
    };
    for (const char *script : scripts) {
        const std::string what = "wide pen " + std::to_string(&script - scripts);
        ExportResult result;
        const QImage png = QImage::fromData(Export(script, ExportFormat::Png, result), "PNG");
        ASSERT_TRUE(result.ok) << script << result.error;
        const QByteArray pdf = Export(script, ExportFormat::Pdf, result);
        ASSERT_TRUE(result.ok) << script << result.error;
        const QString pdfPath = work.filePath(QStringLiteral("page.pdf"));
        QFile page(pdfPath);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly) && page.write(pdf) == pdf.size());
        page.close();
        QProcess raster;
        raster.start(pdftoppm,
                     {QStringLiteral("-r"), QString::number(std::round(result.resolution * 0.0254)),
                      QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfPath,
                      work.filePath(QStringLiteral("page"))});
        ASSERT_TRUE(raster.waitForFinished(60000));
        EXPECT_EQ(raster.exitCode(), 0) << script;
        EXPECT_EQ(raster.readAllStandardError(), "") << script;
        const QImage fromPdf(work.filePath(QStringLiteral("page.png")));
        ASSERT_FALSE(fromPdf.isNull()) << script;
        ExpectAgreement(png, fromPdf.convertToFormat(QImage::Format_RGB32), what);
    }
}

// Whatever a script asks for, the SVG is well-formed XML and the PDF opens in poppler without a
// complaint: extreme pens, boxes, fonts, positions and resolutions included.
TEST_F(VectorAgreement, VectorOutputIsValidWhateverTheScript) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(pdftoppm.isEmpty() || xmllint.isEmpty()) << "poppler-utils and libxml2-utils";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const char *const scripts[] = {
        "Size 1 1\nReso 100000\nLine 0 0 1 1\n",
        "Size 2000 1\nLINEWIDTH 2147483647\nCircle -2147483648 -2147483648 2147483647 "
        "2147483647\n",
        "Size 100 100\nLINEWIDTH 2147483647\nLine 10 10 50 50\nRect -5 -5 20 20\n"
        "ROUNDRECT 0 0 100 100 2147483647\n",
        "Size 50 50\nFONTSIZE 2147483647\nText ABC 0 0\nTextArc ABC 25 25 2147483647 0 359\n"
        "TextV ABC -2147483648 0\n",
        "Size 50 50\nReso -360\nBGCOLOR 0 0 255\nText A -2147483648 2147483647\n",
        "Size 300 300\nLINESTYLE DOT\nLINEWIDTH 1\nBGCOLOR 0 255 0\n"
        "Line -2147483648 5 2147483647 7\nROUNDRECT -2147483648 -2147483648 2147483647 "
        "2147483647 2147483647\n",
        "Size 30 30\nText <&\"'> 1 1\nFONTNAME a<b&c\nText x 1 10\n",
        // Control characters have no place in XML: drawn, not written as text.
        "Size 40 40\nText A\x17"
        "B\x01 1 1\nTextArc \x01Z\x1f 20 20 15 -90 90\nTextV \x02\x81\x40 30 0\n"
        "FONTNAME \x83\x6c\nText \x0b\x0c 0 20\n",
    };
    for (const char *script : scripts) {
        for (const ExportFormat format : {ExportFormat::Svg, ExportFormat::Pdf}) {
            ExportResult result;
            // The title is the script's file name, which may hold any characters.
            const QByteArray bytes =
                Export(script, format, result, u"a<b&c\"'>\x01\x1f\xfffe.pxg"_qs);
            ASSERT_TRUE(result.ok) << script << result.error;
            const QString path =
                work.filePath(format == ExportFormat::Svg ? QStringLiteral("out.svg")
                                                          : QStringLiteral("out.pdf"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            file.close();
            QProcess check;
            if (format == ExportFormat::Svg)
                check.start(xmllint, {QStringLiteral("--noout"), path});
            else
                check.start(pdftoppm,
                            {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"),
                             path, work.filePath(QStringLiteral("page"))});
            ASSERT_TRUE(check.waitForFinished(60000));
            EXPECT_EQ(check.exitCode(), 0) << script;
            EXPECT_EQ(check.readAllStandardError(), "") << script;
        }
    }
}
