#include "render/Export.h"

#include "platform/Exceptions.h"
#include "platform/TextModeReader.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/Image.h"
#include "platform/qt/VectorDevice.h"
#include "render/Graphicscript.h"
#include "render/PngWriter.h"
#include "script/Script.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace korvena {

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double PointsPerInch = 72;

constexpr std::array Formats{std::pair{std::string_view("png"), ExportFormat::Png},
                             std::pair{std::string_view("bmp"), ExportFormat::Bmp},
                             std::pair{std::string_view("svg"), ExportFormat::Svg},
                             std::pair{std::string_view("pdf"), ExportFormat::Pdf}};

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Pixels per inch: the script's own whole dots per inch where its resolution came from them
// (300 dpi is kept as 11811 pixels per metre, 299.9994 dpi), else the resolution converted.
double PixelsPerInch(int pixelsPerMetre) {
    const auto dotsPerInch =
        static_cast<int>(std::lround(pixelsPerMetre * MillimetresPerInch / 1000));
    if (ResolutionFromDpi(dotsPerInch) == pixelsPerMetre)
        return dotsPerInch;
    return pixelsPerMetre * MillimetresPerInch / 1000;
}

// The physical size of the surface in inches, from pixels and pixels per metre.
QSizeF Inches(QSize surface, int pixelsPerMetre) {
    const double pixelsPerInch = PixelsPerInch(pixelsPerMetre);
    return {surface.width() / pixelsPerInch, surface.height() / pixelsPerInch};
}

// SVG: the surface's pixels are the user units; width and height give the physical size in
// millimetres. The generator writes them as its size over its dots per inch, to six significant
// digits: a size counted in hundred-thousandths of a millimetre at 2,540,000 dots per inch
// keeps all six for anything up to 21 metres; larger pages are counted in coarser units, so the
// size always fits the generator's whole numbers.
bool WriteSvg(const VectorDevice &vectors, QColor background, int pixelsPerMetre,
              const QString &title, QIODevice &out) {
    const QSizeF inches = Inches(vectors.Surface(), pixelsPerMetre);
    int unitsPerInch = 2540000;
    while (unitsPerInch > 254 &&
           std::max(inches.width(), inches.height()) * unitsPerInch > INT32_MAX)
        unitsPerInch /= 10;
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setResolution(unitsPerInch);
    generator.setSize(QSize(static_cast<int>(std::lround(inches.width() * unitsPerInch)),
                            static_cast<int>(std::lround(inches.height() * unitsPerInch))));
    generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(vectors.Surface())));
    // The generator writes the title as it stands; a file name may hold any characters.
    generator.setTitle(title.toHtmlEscaped());
    generator.setDescription(QStringLiteral("Rendered by Korvena"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    vectors.Paint(painter, background);
    return painter.end();
}

// Writes the value with up to four decimals, as a PDF number.
QByteArray PdfNumber(double value) {
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// Qt sizes a PDF page in whole points (105 pixels at 300 dots per inch would be 25 points, not
// 25.2). The page box is set to the exact size here, its top edge kept where Qt's drawing starts,
// and the cross-reference table's offsets after it moved by the change in length.
bool ExactPageBox(QByteArray &pdf, QSizeF points) {
    const qsizetype at = pdf.indexOf("/MediaBox [");
    const qsizetype end = at < 0 ? -1 : pdf.indexOf(']', at);
    if (end < 0)
        return false;
    const QList<QByteArray> numbers = pdf.mid(at + 11, end - at - 11).simplified().split(' ');
    if (numbers.size() != 4)
        return false;
    const double top = numbers[3].toDouble();
    const QByteArray box = "/MediaBox [0 " + PdfNumber(top - points.height()) + ' ' +
                           PdfNumber(points.width()) + ' ' + PdfNumber(top) + ']';
    const qsizetype delta = box.size() - (end + 1 - at);
    pdf.replace(at, end + 1 - at, box);
    if (delta == 0)
        return true;
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (table < at || start < table)
        return false;
    // Entries are 20 bytes each, "OOOOOOOOOO GGGGG n \n", after the "0 COUNT" line.
    qsizetype entry = pdf.indexOf('\n', table + 6) + 1;
    while (entry > 0 && entry + 20 <= start &&
           (pdf.at(entry + 17) == 'n' || pdf.at(entry + 17) == 'f')) {
        const qint64 offset = pdf.mid(entry, 10).toLongLong();
        if (pdf.at(entry + 17) == 'n' && offset > at)
            pdf.replace(entry, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
        entry += 20;
    }
    const qsizetype number = start + 10;
    const qsizetype numberEnd = pdf.indexOf('\n', number);
    const qint64 xref = pdf.mid(number, numberEnd - number).trimmed().toLongLong();
    pdf.replace(number, numberEnd - number, QByteArray::number(xref + delta));
    return true;
}

// PDF: one page of the physical size, the surface's pixels scaled onto it.
bool WritePdf(const VectorDevice &vectors, QColor background, int pixelsPerMetre,
              const QString &title, QIODevice &out) {
    const QSizeF inches = Inches(vectors.Surface(), pixelsPerMetre);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    constexpr int DotsPerInch = 1200;
    writer.setResolution(DotsPerInch);
    writer.setCreator(QStringLiteral("Korvena"));
    writer.setTitle(title);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(
        QPageSize(inches * PointsPerInch, QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double scale = DotsPerInch / PixelsPerInch(pixelsPerMetre);
    painter.scale(scale, scale);
    vectors.Paint(painter, background);
    if (!painter.end())
        return false;
    QByteArray pdf = buffer.data();
    return ExactPageBox(pdf, inches * PointsPerInch) && out.write(pdf) == pdf.size();
}

// The size a picture is scaled to so as to fit fit x fit, at least a pixel a side: a 400 x 2
// picture fits 128 x 128 as 128 x 1.
QSize Fitted(QSize picture, int fit) {
    return picture.scaled(fit, fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool WriteRaster(QImage picture, const ExportOptions &options, int &resolution, QIODevice &out) {
    if (options.fitSize > 0) {
        const QSize fitted = Fitted(picture.size(), options.fitSize);
        // Enlarging keeps pixels sharp; shrinking averages them.
        const bool shrink = fitted.width() < picture.width();
        const double scale = double(fitted.width()) / picture.width();
        picture = picture.scaled(fitted, Qt::IgnoreAspectRatio,
                                 shrink ? Qt::SmoothTransformation : Qt::FastTransformation);
        resolution = resolution > 0 ? std::max(1, int(resolution * scale + 0.5)) : resolution;
    }
    if (options.format == ExportFormat::Png)
        return WritePng(picture, resolution, out);
    picture.setDotsPerMeterX(std::max(resolution, 0));
    picture.setDotsPerMeterY(std::max(resolution, 0));
    QImageWriter writer(&out, "bmp");
    return writer.write(picture.convertToFormat(QImage::Format_RGB32));
}

// An export message in the program's language, as UTF-8.
template <typename... Args> std::string ExportMessage(const char *english, const Args &...args) {
    const QString text = QCoreApplication::translate("Export", english);
    if constexpr (sizeof...(Args) == 0)
        return text.toStdString();
    else
        return text.arg(args...).toStdString();
}

} // namespace

std::optional<ExportFormat> ExportFormatFromName(std::string_view name) {
    for (const auto &[text, format] : Formats) {
        if (std::ranges::equal(name, text, [](char a, char b) { return Lower(a) == b; }))
            return format;
    }
    return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) {
    for (const auto &[text, known] : Formats) {
        if (known == format)
            return text;
    }
    return "png";
}

bool IsVectorFormat(ExportFormat format) {
    return format == ExportFormat::Svg || format == ExportFormat::Pdf;
}

ExportResult ExportScript(CScript &script, const ExportOptions &options, QIODevice &out) {
    ExportResult result;
    if (!EnsureGuiApplication()) {
        result.error = ExportMessage(QT_TRANSLATE_NOOP(
            "Export", "fonts need a QGuiApplication, and a QCoreApplication is running"));
        return result;
    }
    const bool vector = IsVectorFormat(options.format);
    // BMP keeps no alpha: a see-through background is written as white.
    const QRgb background = options.format == ExportFormat::Bmp && qAlpha(options.background) < 255
                                ? 0xFFFFFFFFu
                                : options.background;
    TImage image;
    image.SetBackground(background);
    VectorDevice vectors;
    if (vector)
        image.SetDevice(&vectors);
    try {
        result.resolution = RunGraphicScript(image, script, options.findings);
    } catch (const Exception &exception) {
        result.error = exception.what();
        return result;
    } catch (const std::bad_alloc &) {
        result.error = ExportMessage(QT_TRANSLATE_NOOP("Export", "out of memory"));
        return result;
    }
    if (!image.HasPicture()) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the script makes no picture: no line asks for the canvas "
                                        "(every command but Reso and a LINESTYLE without a style "
                                        "word does)"));
        return result;
    }
    result.surface = QSize(image.PictureWidth(), image.PictureHeight());
    if (result.surface.isEmpty()) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the picture is %1 x %2 pixels: nothing to write"),
            QString::number(result.surface.width()), QString::number(result.surface.height()));
        return result;
    }

    int resolution = result.resolution;
    bool written = false;
    try {
        if (vector) {
            if (resolution <= 0) {
                result.note = ExportMessage(
                    QT_TRANSLATE_NOOP("Export", "the script's resolution is %1 pixels per metre; "
                                                "the page is sized at %2 (360 dots per inch)"),
                    QString::number(resolution), QString::number(DefaultResolution));
                resolution = DefaultResolution;
            }
            const QColor paper = QColor::fromRgba(background);
            written = options.format == ExportFormat::Svg
                          ? WriteSvg(vectors, paper, resolution, options.title, out)
                          : WritePdf(vectors, paper, resolution, options.title, out);
        } else {
            // A thumbnail is bounded like any picture.
            const QSize fitted = Fitted(result.surface, options.fitSize);
            if (options.fitSize > 0 && !TImage::PictureAllowed(fitted.width(), fitted.height())) {
                result.error = ExportMessage(
                    QT_TRANSLATE_NOOP("Export", "a thumbnail of %1 x %2 pixels would need %3 "
                                                "bytes, more than a picture may have"),
                    QString::number(fitted.width()), QString::number(fitted.height()),
                    QString::number(TImage::PictureBytes(fitted.width(), fitted.height())));
                return result;
            }
            written = WriteRaster(std::move(image.Picture()), options, resolution, out);
            if (resolution <= 0)
                result.note = ExportMessage(
                    QT_TRANSLATE_NOOP("Export", "the script's resolution is %1 pixels per metre; "
                                                "the picture carries no density"),
                    QString::number(resolution));
        }
    } catch (const std::bad_alloc &) {
        result.error = ExportMessage(QT_TRANSLATE_NOOP("Export", "out of memory"));
        return result;
    }
    if (!written) {
        std::string name(ExportFormatName(options.format));
        std::ranges::transform(name, name.begin(), [](char c) { return c - 'a' + 'A'; });
        result.error = ExportMessage(QT_TRANSLATE_NOOP("Export", "can't write the %1 output"),
                                     QString::fromStdString(name));
        result.note.clear();
        return result;
    }
    result.ok = true;
    return result;
}

ExportResult ExportScriptBytes(std::string_view bytes, const ExportOptions &options,
                               QIODevice &out) {
    CScript script;
    if (script.LoadFromMemory(bytes) == -1) {
        ExportResult result;
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the script is larger than %1, the most a script may have"),
            QString::fromLatin1(TextModeReader::MaxScriptText));
        return result;
    }
    return ExportScript(script, options, out);
}

ExportResult ExportScriptFile(const char *fileName, const ExportOptions &options, QIODevice &out) {
    CScript script;
    if (script.Load(fileName) == -1) {
        ExportResult result;
        result.error =
            errno == EFBIG
                ? ExportMessage(QT_TRANSLATE_NOOP("Export", "the script is larger than %1, the "
                                                            "most a script may have"),
                                QString::fromLatin1(TextModeReader::MaxScriptText))
                : ExportMessage(QT_TRANSLATE_NOOP("Export", "can't read the script: %1"),
                                QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    return ExportScript(script, options, out);
}

} // namespace korvena
