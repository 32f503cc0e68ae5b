#include "render/Export.h"

#include "draw/Image.h"
#include "platform/Exceptions.h"
#include "platform/SystemReason.h"
#include "platform/TextModeReader.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PictureImage.h"
#include "platform/qt/Translations.h"
#include "platform/qt/VectorDevice.h"
#include "render/BmpWriter.h"
#include "render/ByteSink.h"
#include "render/Downscale.h"
#include "render/DroppablePainting.h"
#include "render/Graphicscript.h"
#include "render/PngWriter.h"
#include "render/SvgDocument.h"
#include "script/Script.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The value in plain decimals (a PDF reader may read no exponent) with at least
// `decimals` places, and as many more as six significant digits of `scale` (a page's side) need:
// a page a millionth of an inch wide keeps its size instead of becoming 0.
QByteArray PlainNumber(double value, double scale, int decimals) {
    if (scale > 0 && std::isfinite(scale))
        decimals = std::clamp(5 - static_cast<int>(std::floor(std::log10(scale))), decimals, 24);
    QByteArray text = QByteArray::number(value, 'f', decimals);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text == "-0" ? QByteArray("0") : text;
}

// The physical size in millimetres, exact to the double: pixels x 25.4 over the script's whole
// dots per inch where its resolution came from them (105 pixels at 300 dots per inch are 8.89 mm,
// as the PDF's 25.2 points), else pixels x 1000 over the pixels per metre.
QSizeF Millimetres(QSize surface, int pixelsPerMetre) {
    const auto dotsPerInch =
        static_cast<int>(std::lround(pixelsPerMetre * MillimetresPerInch / 1000));
    const bool wholeDots = ResolutionFromDpi(dotsPerInch) == pixelsPerMetre;
    const auto length = [&](int pixels) {
        return wholeDots ? pixels * 254.0 / (dotsPerInch * 10.0) : pixels * 1000.0 / pixelsPerMetre;
    };
    return {length(surface.width()), length(surface.height())};
}

// SVG: the surface's pixels are the user units; width and height give the physical size.
bool WriteSvg(const VectorDevice &vectors, QColor background, int pixelsPerMetre,
              const QString &title, QIODevice &out) {
    SvgDocument document(out, vectors.Surface(), Millimetres(vectors.Surface(), pixelsPerMetre),
                         title, QStringLiteral("Rendered by Korvena"));
    QPainter painter;
    if (!painter.begin(&document))
        return false;
    try {
        vectors.Paint(painter, background);
        return painter.end();
    } catch (const std::bad_alloc &) {
        document.Abandon(painter);
        throw;
    }
}

// Qt sizes a PDF page in whole points (105 pixels at 300 dots per inch would be 25 points, not
// 25.2). Each page's box, in page order, is set to its exact size here, its top edge kept where
// Qt's drawing starts, and the cross-reference table's offsets after it moved by the change in
// length.
bool ExactPageBoxes(QByteArray &pdf, const std::vector<QSizeF> &pages) {
    qsizetype at = 0;
    for (const QSizeF &points : pages) {
        at = pdf.indexOf("/MediaBox [", at);
        const qsizetype end = at < 0 ? -1 : pdf.indexOf(']', at);
        if (end < 0)
            return false;
        const QList<QByteArray> numbers = pdf.mid(at + 11, end - at - 11).simplified().split(' ');
        if (numbers.size() != 4)
            return false;
        const double top = numbers[3].toDouble();
        // Four decimals, or as many more as a tiny page needs to keep its size.
        const double side = std::min(points.width(), points.height());
        const QByteArray box = "/MediaBox [0 " + PlainNumber(top - points.height(), side, 4) + ' ' +
                               PlainNumber(points.width(), side, 4) + ' ' +
                               PlainNumber(top, side, 4) + ']';
        const qsizetype delta = box.size() - (end + 1 - at);
        pdf.replace(at, end + 1 - at, box);
        at += box.size();
        if (delta == 0)
            continue;
        const qsizetype table = pdf.lastIndexOf("\nxref\n");
        const qsizetype start = pdf.lastIndexOf("startxref\n");
        if (table < at || start < table)
            return false;
        // Entries are 20 bytes each, "OOOOOOOOOO GGGGG n \n", after the "0 COUNT" line.
        qsizetype entry = pdf.indexOf('\n', table + 6) + 1;
        while (entry > 0 && entry + 20 <= start &&
               (pdf.at(entry + 17) == 'n' || pdf.at(entry + 17) == 'f')) {
            const qint64 offset = pdf.mid(entry, 10).toLongLong();
            if (pdf.at(entry + 17) == 'n' && offset > at - box.size())
                pdf.replace(entry, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
            entry += 20;
        }
        const qsizetype number = start + 10;
        const qsizetype numberEnd = pdf.indexOf('\n', number);
        const qint64 xref = pdf.mid(number, numberEnd - number).trimmed().toLongLong();
        pdf.replace(number, numberEnd - number, QByteArray::number(xref + delta));
    }
    return true;
}

// PDF: a page of the physical size for each drawing, its pixels scaled onto it. Pages are
// painted as they come, so a drawing can go once its page is done; the document is kept in
// memory until it is whole, then its page boxes are made exact and it is written.
class PdfBook {
public:
    explicit PdfBook(const QString &title) : writer_(&buffer_) {
        buffer_.open(QIODevice::WriteOnly);
        writer_.setResolution(DotsPerInch);
        writer_.setCreator(QStringLiteral("Korvena"));
        writer_.setTitle(title);
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    ~PdfBook() { Abandon(); }
    PdfBook(const PdfBook &) = delete;
    PdfBook &operator=(const PdfBook &) = delete;

    bool Add(const VectorDevice &vectors, int pixelsPerMetre, QColor background) {
        try {
            const QSizeF points = Inches(vectors.Surface(), pixelsPerMetre) * PointsPerInch;
            sizes_.push_back(points);
            writer_.setPageSize(
                QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
            if (sizes_.size() == 1 ? !painter_.begin(&writer_) : !writer_.newPage())
                return false;
            const double scale = DotsPerInch / PixelsPerInch(pixelsPerMetre);
            painter_.resetTransform();
            painter_.scale(scale, scale);
            vectors.Paint(painter_, background);
            return true;
        } catch (const std::bad_alloc &) {
            Abandon();
            throw;
        }
    }

    bool Empty() const { return sizes_.empty(); }

    bool Finish(QIODevice &out) {
        try {
            if (!painter_.end())
                return false;
            QByteArray pdf = std::move(buffer_.buffer());
            return ExactPageBoxes(pdf, sizes_) && out.write(pdf) == pdf.size();
        } catch (const std::bad_alloc &) {
            Abandon();
            throw;
        }
    }

private:
    // Lets a painting that ran out of memory go, and what was written of it.
    void Abandon() noexcept {
        writer_.Drop(painter_);
        buffer_.buffer().clear();
    }

    static constexpr int DotsPerInch = 1200;
    QBuffer buffer_;
    Droppable<QPdfWriter> writer_;
    QPainter painter_;
    std::vector<QSizeF> sizes_;
};

// The size a picture is scaled to so as to fit fit x fit, at least a pixel a side: a 400 x 2
// picture fits 128 x 128 as 128 x 1.
QSize Fitted(QSize picture, int fit) {
    return picture.scaled(fit, fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool ScalesRaster(const ExportOptions &options) {
    return options.fitSize > 0 || options.width > 0 || options.height > 0 || options.dpi > 0 ||
           options.zoom != 1;
}

// The size a raster picture is written at, as the options ask (at least a pixel a side).
QSize TargetSize(const ExportOptions &options, QSize surface, int pixelsPerMetre) {
    const auto scaled = [&](double factor) {
        return QSize(static_cast<int>(
                         std::clamp(std::round(surface.width() * factor), 1.0, double(INT32_MAX))),
                     static_cast<int>(std::clamp(std::round(surface.height() * factor), 1.0,
                                                 double(INT32_MAX))));
    };
    if (options.fitSize > 0)
        return Fitted(surface, options.fitSize);
    if (options.width > 0 && options.height > 0)
        return surface.scaled(options.width, options.height, Qt::KeepAspectRatio)
            .expandedTo(QSize(1, 1));
    if (options.width > 0)
        return scaled(double(options.width) / surface.width());
    if (options.height > 0)
        return scaled(double(options.height) / surface.height());
    if (options.dpi > 0) {
        const int own = pixelsPerMetre > 0 ? pixelsPerMetre : DefaultResolution;
        return scaled(options.dpi / PixelsPerInch(own));
    }
    return scaled(options.zoom);
}

// The pixels of an RGB32 or premultiplied image for the writers to read; constBits() leaves an
// image that shares the drawing's pixels uncopied.
PictureView ReadView(const QImage &image) {
    return {const_cast<uint32_t *>(reinterpret_cast<const uint32_t *>(image.constBits())),
            image.bytesPerLine() / 4, image.width(), image.height(),
            image.format() == QImage::Format_RGB32 ? PictureFormat::Opaque
                                                   : PictureFormat::Premultiplied};
}

// The writers' bytes into a QIODevice.
class DeviceSink : public ByteSink {
public:
    explicit DeviceSink(QIODevice &device) : device_(device) {}
    bool Write(const void *data, size_t size) override {
        const auto bytes = static_cast<qint64>(size);
        return device_.write(static_cast<const char *>(data), bytes) == bytes;
    }

private:
    QIODevice &device_;
};

// The picture at the target size: the pixels as drawn, averaged down (into `smaller`) for a
// smaller one, or the drawing's shapes painted again (antialiased) for a larger one.
QImage Resized(const Picture &drawn, QSize target, const VectorDevice &vectors, QRgb background,
               Picture &smaller) {
    QImage picture = ImageOf(drawn);
    if (target == picture.size())
        return picture;
    if (target.width() <= picture.width() && target.height() <= picture.height()) {
        smaller = AreaAveraged(ReadView(picture), target.width(), target.height());
        return ImageOf(smaller);
    }
    // Qt answers pictures it can't allocate with null ones; those are out of memory, not pictures
    // of no pixels.
    const QSize surface = picture.size();
    picture = QImage(target, qAlpha(background) == 255 ? QImage::Format_RGB32
                                                       : QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        throw std::bad_alloc();
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(double(target.width()) / surface.width(),
                  double(target.height()) / surface.height());
    vectors.Paint(painter, QColor::fromRgba(background));
    return picture;
}

bool WriteRaster(const QImage &picture, ExportFormat format, int resolution, QIODevice &out) {
    DeviceSink sink(out);
    if (format == ExportFormat::Png)
        return WritePng(ReadView(picture), resolution, sink);
    return WriteBmp(ReadView(picture), resolution, sink);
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

namespace {

// BMP keeps no alpha: a see-through background is written as white.
QRgb BackgroundOf(const ExportOptions &options) {
    return options.format == ExportFormat::Bmp && qAlpha(options.background) < 255
               ? 0xFFFFFFFFu
               : options.background;
}

// Runs the script once on the image, its shapes kept by `vectors` where the output needs them;
// false with the reason in the result when there is no picture to write.
bool Draw(CScript &script, const ExportOptions &options, TImage &image, VectorDevice &vectors,
          ExportResult &result) {
    const bool vector = IsVectorFormat(options.format);
    image.SetBackground(BackgroundOf(options));
    // A raster picture that may be enlarged keeps its shapes too, from the same run.
    if (vector || ScalesRaster(options))
        image.SetDevice(&vectors, !vector);
    try {
        result.resolution = RunGraphicScript(image, script, options.findings);
    } catch (const Exception &exception) {
        result.error = exception.what();
        return false;
    } catch (const std::bad_alloc &) {
        result.error = ExportMessage(QT_TRANSLATE_NOOP("Export", "out of memory"));
        return false;
    }
    if (!image.HasPicture()) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the script makes no picture: no line asks for the canvas "
                                        "(every command but Reso and a LINESTYLE without a style "
                                        "word does)"));
        return false;
    }
    result.surface = QSize(image.PictureWidth(), image.PictureHeight());
    if (result.surface.isEmpty()) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the picture is %1 x %2 pixels: nothing to write"),
            QString::number(result.surface.width()), QString::number(result.surface.height()));
        return false;
    }
    return true;
}

// The resolution a vector page is sized by: the script's, or 360 dots per inch (with a note)
// where it has none that makes sense.
int PageResolution(ExportResult &result) {
    if (result.resolution > 0)
        return result.resolution;
    result.note = ExportMessage(
        QT_TRANSLATE_NOOP("Export", "the script's resolution is %1 pixels per metre; the page is "
                                    "sized at %2 (360 dots per inch)"),
        QString::number(result.resolution), QString::number(DefaultResolution));
    return DefaultResolution;
}

std::string CantWrite(ExportFormat format) {
    std::string name(ExportFormatName(format));
    std::ranges::transform(name, name.begin(), [](char c) { return c - 'a' + 'A'; });
    return ExportMessage(QT_TRANSLATE_NOOP("Export", "can't write the %1 output"),
                         QString::fromStdString(name));
}

} // namespace

ExportResult ExportScript(CScript &script, const ExportOptions &options, QIODevice &out) {
    ExportResult result;
    if (!EnsureGuiApplication()) {
        result.error = ExportMessage(QT_TRANSLATE_NOOP(
            "Export", "fonts need a QGuiApplication, and a QCoreApplication is running"));
        return result;
    }
    // The device outlives the image that draws on it.
    VectorDevice vectors;
    TImage image;
    if (!Draw(script, options, image, vectors, result))
        return result;

    const QRgb background = BackgroundOf(options);
    int resolution = result.resolution;
    bool written = false;
    try {
        if (options.format == ExportFormat::Svg) {
            written = WriteSvg(vectors, QColor::fromRgba(background), PageResolution(result),
                               options.title, out);
        } else if (options.format == ExportFormat::Pdf) {
            PdfBook book(options.title);
            written = book.Add(vectors, PageResolution(result), QColor::fromRgba(background)) &&
                      book.Finish(out);
        } else {
            // A scaled picture is bounded like any picture.
            const QSize target = TargetSize(options, result.surface, resolution);
            if (!TImage::PictureAllowed(target.width(), target.height())) {
                result.error = ExportMessage(
                    QT_TRANSLATE_NOOP("Export", "a picture of %1 x %2 pixels would need %3 "
                                                "bytes, more than a picture may have"),
                    QString::number(target.width()), QString::number(target.height()),
                    QString::number(TImage::PictureBytes(target.width(), target.height())));
                return result;
            }
            if (resolution > 0 && target != result.surface) {
                const double scale = double(target.width()) / result.surface.width();
                resolution = std::max(1, static_cast<int>(std::lround(resolution * scale)));
            }
            Picture smaller;
            const QImage picture = Resized(image.Picture(), target, vectors, background, smaller);
            written = WriteRaster(picture, options.format, resolution, out);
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
        result.error = CantWrite(options.format);
        result.note.clear();
        return result;
    }
    result.ok = true;
    return result;
}

ExportResult ExportScriptsAsPdf(size_t count, const ScriptSource &source,
                                const ExportOptions &options, QIODevice &out,
                                std::vector<ExportResult> &results,
                                std::span<FindingSink *const> findings) {
    ExportResult book;
    results.assign(count, {});
    if (!EnsureGuiApplication()) {
        book.error = ExportMessage(QT_TRANSLATE_NOOP(
            "Export", "fonts need a QGuiApplication, and a QCoreApplication is running"));
        return book;
    }
    ExportOptions pageOptions = options;
    pageOptions.format = ExportFormat::Pdf;
    try {
        PdfBook pages(options.title);
        for (size_t i = 0; i < count; ++i) {
            CScript *script = source(i, results[i]);
            if (script == nullptr)
                continue;
            // Each drawing goes once its page is painted.
            VectorDevice vectors;
            TImage image;
            pageOptions.findings = i < findings.size() ? findings[i] : options.findings;
            if (!Draw(*script, pageOptions, image, vectors, results[i]))
                continue;
            bool added = false;
            try {
                added = pages.Add(vectors, PageResolution(results[i]),
                                  QColor::fromRgba(options.background));
            } catch (const std::bad_alloc &) {
                results[i].error = ExportMessage(QT_TRANSLATE_NOOP("Export", "out of memory"));
                throw;
            }
            if (!added) {
                results[i].error = book.error = CantWrite(ExportFormat::Pdf);
                return book;
            }
            results[i].ok = true;
        }
        if (pages.Empty()) {
            book.error =
                ExportMessage(QT_TRANSLATE_NOOP("Export", "none of the scripts makes a page"));
            return book;
        }
        if (!pages.Finish(out)) {
            book.error = CantWrite(ExportFormat::Pdf);
            return book;
        }
    } catch (const std::bad_alloc &) {
        book.error = ExportMessage(QT_TRANSLATE_NOOP("Export", "out of memory"));
        return book;
    }
    book.ok = true;
    return book;
}

ExportResult ExportScriptsAsPdf(std::span<CScript *const> scripts, const ExportOptions &options,
                                QIODevice &out, std::vector<ExportResult> &results,
                                std::span<FindingSink *const> findings) {
    return ExportScriptsAsPdf(
        scripts.size(), [&](size_t i, ExportResult &) { return scripts[i]; }, options, out, results,
        findings);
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
                                SystemReasonText(SystemReason(errno).c_str()));
        return result;
    }
    return ExportScript(script, options, out);
}

} // namespace korvena
