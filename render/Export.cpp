#include "render/Export.h"

#include "platform/Exceptions.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/Image.h"
#include "platform/qt/VectorDevice.h"
#include "render/Graphicscript.h"
#include "render/PngWriter.h"
#include "script/Script.h"

#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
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

// The physical size of the surface in inches, from pixels and pixels per metre.
QSizeF Inches(QSize surface, int pixelsPerMetre) {
    const double pixelsPerInch = pixelsPerMetre * MillimetresPerInch / 1000;
    return {surface.width() / pixelsPerInch, surface.height() / pixelsPerInch};
}

// SVG: the surface's pixels are the user units; width and height give the physical size in
// millimetres. The generator writes them as its size over its dots per inch, to six significant
// digits: a size counted in hundred-thousandths of a millimetre at 2,540,000 dots per inch
// keeps all six for anything up to 21 metres.
bool WriteSvg(const VectorDevice &vectors, QColor background, int pixelsPerMetre,
              const QString &title, QIODevice &out) {
    const QSizeF inches = Inches(vectors.Surface(), pixelsPerMetre);
    constexpr int UnitsPerInch = 2540000;
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setResolution(UnitsPerInch);
    generator.setSize(QSize(static_cast<int>(std::lround(inches.width() * UnitsPerInch)),
                            static_cast<int>(std::lround(inches.height() * UnitsPerInch))));
    generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(vectors.Surface())));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Rendered by Korvena"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    vectors.Paint(painter, background);
    return painter.end();
}

// PDF: one page of the physical size, the surface's pixels scaled onto it.
bool WritePdf(const VectorDevice &vectors, QColor background, int pixelsPerMetre,
              const QString &title, QIODevice &out) {
    const QSizeF inches = Inches(vectors.Surface(), pixelsPerMetre);
    QPdfWriter writer(&out);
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
    const double scale = DotsPerInch / (pixelsPerMetre * MillimetresPerInch / 1000);
    painter.scale(scale, scale);
    vectors.Paint(painter, background);
    return painter.end();
}

bool WriteRaster(QImage picture, const ExportOptions &options, int &resolution, QIODevice &out) {
    if (options.fitSize > 0) {
        const QSize fitted =
            picture.size().scaled(options.fitSize, options.fitSize, Qt::KeepAspectRatio);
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

std::string Describe(int pixelsPerMetre) {
    return "the script's resolution is " + std::to_string(pixelsPerMetre) + " pixels per metre";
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
        result.error = "fonts need a QGuiApplication, and a QCoreApplication is running";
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
        result.resolution = RunGraphicScript(image, script);
    } catch (const Exception &exception) {
        result.error = exception.what();
        return result;
    } catch (const std::bad_alloc &) {
        result.error = "out of memory";
        return result;
    }
    if (!image.HasPicture()) {
        result.error = "the script makes no picture: no line asks for the canvas (every command "
                       "but Reso and a LINESTYLE without a style word does)";
        return result;
    }
    result.surface = QSize(image.PictureWidth(), image.PictureHeight());
    if (result.surface.isEmpty()) {
        result.error = "the picture is " + std::to_string(result.surface.width()) + " x " +
                       std::to_string(result.surface.height()) + " pixels: nothing to write";
        return result;
    }

    int resolution = result.resolution;
    bool written = false;
    try {
        if (vector) {
            if (resolution <= 0) {
                result.note = Describe(resolution) + "; the page is sized at " +
                              std::to_string(DefaultResolution) + " (360 dots per inch)";
                resolution = DefaultResolution;
            }
            const QColor paper = QColor::fromRgba(background);
            written = options.format == ExportFormat::Svg
                          ? WriteSvg(vectors, paper, resolution, options.title, out)
                          : WritePdf(vectors, paper, resolution, options.title, out);
        } else {
            written = WriteRaster(std::move(image.Picture()), options, resolution, out);
            if (resolution <= 0)
                result.note = Describe(resolution) + "; the picture carries no density";
        }
    } catch (const std::bad_alloc &) {
        result.error = "out of memory";
        return result;
    }
    if (!written) {
        std::string name(ExportFormatName(options.format));
        std::ranges::transform(name, name.begin(), [](char c) { return c - 'a' + 'A'; });
        result.error = "can't write the " + name + " output";
        result.note.clear();
        return result;
    }
    result.ok = true;
    return result;
}

ExportResult ExportScriptBytes(std::string_view bytes, const ExportOptions &options,
                               QIODevice &out) {
    CScript script;
    script.LoadFromMemory(bytes);
    return ExportScript(script, options, out);
}

ExportResult ExportScriptFile(const char *fileName, const ExportOptions &options, QIODevice &out) {
    CScript script;
    if (script.Load(fileName) == -1) {
        ExportResult result;
        result.error = std::string("can't read the script: ") + std::strerror(errno);
        return result;
    }
    return ExportScript(script, options, out);
}

} // namespace korvena
