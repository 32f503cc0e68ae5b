#include "cli/Renderer.h"

#include "cli/ScriptInput.h"
#include "platform/Exceptions.h"
#include "platform/FileWriter.h"
#include "platform/qt/Image.h"
#include "render/Graphicscript.h"
#include "render/VectorExport.h"
#include "script/Script.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>

namespace korvena {

namespace {

constexpr double MetresPerInch = 0.0254;

struct Rendering {
    QImage picture;
    int resolution = 0;
    QSize surface;
};

// Runs the script on a new image. The picture must exist and have pixels: a script that never
// asks for the canvas, or makes it without pixels, has nothing to write.
bool RenderScript(CScript &script, bool transparent, VectorRecorder *recorder, Rendering &result,
                  QString &error) {
    TImage image;
    image.SetTransparent(transparent);
    result.resolution = RunGraphicScript(image, script);
    if (!image.HasPicture()) {
        error = QStringLiteral("the script makes no picture: no line asks for the canvas (every "
                               "command but Reso and a LINESTYLE without a style word does)");
        return false;
    }
    if (image.Picture().isNull()) {
        error = QStringLiteral("the picture is %1 x %2 pixels: nothing to write")
                    .arg(image.PictureWidth())
                    .arg(image.PictureHeight());
        return false;
    }
    result.surface = image.Picture().size();
    if (recorder == nullptr) {
        result.picture = std::move(image.Picture());
        return true;
    }
    // The observer has to see the first drawing, which may come before the line that makes the
    // picture is known. So render again on an image whose picture already exists at the size
    // the first run made; every line then acts as it did, and the recorder sees it all.
    TImage observed;
    observed.SetTransparent(transparent);
    observed.SetWidth(result.surface.width());
    observed.SetHeight(result.surface.height());
    TCanvas &canvas = observed.Canvas();
    observed.SetWidth(TImage::DefaultSize);
    observed.SetHeight(TImage::DefaultSize);
    canvas.SetObserver(recorder);
    RunGraphicScript(observed, script);
    canvas.SetObserver(nullptr);
    result.picture = std::move(image.Picture());
    return true;
}

QString FormatHint(int pixelsPerMetre) {
    return QStringLiteral("the script's resolution is %1 pixels per metre").arg(pixelsPerMetre);
}

// SVG: the picture's pixels are the user units; width and height give the physical size.
bool WriteSvg(const VectorRecorder &recorder, QSize surface, double millimetresPerPixel,
              bool transparent, const QString &title, QIODevice &out) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(surface);
    generator.setViewBox(QRectF(QPointF(0, 0), QSizeF(surface)));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Rendered by korvena-render"));
    {
        QPainter painter(&generator);
        recorder.Paint(painter, surface, transparent);
    }
    // The generator sizes the page from a whole number of dots per inch; put in the exact size.
    QByteArray svg = buffer.data();
    static const QRegularExpression header(
        QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
    const QString exact = QStringLiteral("<svg width=\"%1mm\" height=\"%2mm\"")
                              .arg(surface.width() * millimetresPerPixel, 0, 'g', 10)
                              .arg(surface.height() * millimetresPerPixel, 0, 'g', 10);
    const QRegularExpressionMatch match = header.match(QString::fromUtf8(svg.left(1024)));
    if (match.hasMatch()) {
        const QByteArray old = match.captured().toUtf8();
        svg.replace(svg.indexOf(old), old.size(), exact.toUtf8());
    }
    return out.write(svg) == svg.size();
}

bool WritePdf(const VectorRecorder &recorder, QSize surface, double millimetresPerPixel,
              bool transparent, const QString &title, QIODevice &out) {
    QPdfWriter writer(&out);
    constexpr int DotsPerInch = 1200;
    writer.setResolution(DotsPerInch);
    writer.setCreator(QStringLiteral("korvena-render"));
    writer.setTitle(title);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(
        QSizeF(surface.width() * millimetresPerPixel, surface.height() * millimetresPerPixel),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double dotsPerPixel = DotsPerInch * millimetresPerPixel / (MetresPerInch * 1000);
    painter.scale(dotsPerPixel, dotsPerPixel);
    recorder.Paint(painter, surface, transparent);
    return painter.end();
}

} // namespace

std::optional<OutputFormat> FormatFromName(QStringView name) {
    static constexpr std::array Names{
        std::pair{u"png", OutputFormat::Png}, std::pair{u"svg", OutputFormat::Svg},
        std::pair{u"pdf", OutputFormat::Pdf}, std::pair{u"bmp", OutputFormat::Bmp}};
    for (const auto &[text, format] : Names) {
        if (name.compare(QStringView(text), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

QString FormatName(OutputFormat format) {
    switch (format) {
    case OutputFormat::Svg:
        return QStringLiteral("svg");
    case OutputFormat::Pdf:
        return QStringLiteral("pdf");
    case OutputFormat::Bmp:
        return QStringLiteral("bmp");
    case OutputFormat::Png:
        break;
    }
    return QStringLiteral("png");
}

int Renderer::renderBytes(std::string_view script, QIODevice &out, const QString &name,
                          QString *message) const {
    CScript loaded;
    loaded.LoadFromMemory(script);
    return renderScript(loaded, out, name, message);
}

int Renderer::renderScript(CScript &script, QIODevice &out, const QString &name,
                           QString *message) const {
    QString error, note;
    auto fail = [&](const QString &reason) {
        if (message != nullptr)
            *message = reason;
        return ExitFailed;
    };
    const bool vector = format_ == OutputFormat::Svg || format_ == OutputFormat::Pdf;
    VectorRecorder recorder;
    Rendering rendering;
    try {
        if (!RenderScript(script, transparent_, vector ? &recorder : nullptr, rendering, error))
            return fail(error);
    } catch (const Exception &exception) {
        return fail(QString::fromStdString(exception.what()));
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("out of memory"));
    }

    int resolution = rendering.resolution;
    bool written = false;
    if (vector) {
        if (resolution <= 0) {
            note = FormatHint(resolution) +
                   QStringLiteral("; the page is sized at %1 (360 dots per inch)")
                       .arg(DefaultResolution);
            resolution = DefaultResolution;
        }
        const double millimetresPerPixel = 1000.0 / resolution;
        written = format_ == OutputFormat::Svg
                      ? WriteSvg(recorder, rendering.surface, millimetresPerPixel, transparent_,
                                 name, out)
                      : WritePdf(recorder, rendering.surface, millimetresPerPixel, transparent_,
                                 name, out);
    } else {
        QImage picture = std::move(rendering.picture);
        if (thumbnailSize_ > 0) {
            const QSize fitted =
                picture.size().scaled(thumbnailSize_, thumbnailSize_, Qt::KeepAspectRatio);
            // Enlarging keeps pixels sharp; shrinking averages them.
            const bool shrink = fitted.width() < picture.width();
            const double scale = double(fitted.width()) / picture.width();
            picture = picture.scaled(fitted, Qt::IgnoreAspectRatio,
                                     shrink ? Qt::SmoothTransformation : Qt::FastTransformation);
            resolution = resolution > 0 ? std::max(1, int(resolution * scale + 0.5)) : resolution;
        }
        if (resolution <= 0)
            note = FormatHint(resolution) + QStringLiteral("; the picture carries no density");
        if (format_ == OutputFormat::Png) {
            written = WritePng(picture, resolution, out);
        } else {
            picture.setDotsPerMeterX(std::max(resolution, 0));
            picture.setDotsPerMeterY(std::max(resolution, 0));
            QImageWriter writer(&out, "bmp");
            written = writer.write(picture.convertToFormat(QImage::Format_RGB32));
        }
    }
    if (!written)
        return fail(QStringLiteral("can't write the %1 output").arg(FormatName(format_).toUpper()));
    if (message != nullptr)
        *message = note;
    return ExitOk;
}

int Renderer::render(const QString &in, const QString &out, QString *message) const {
    CScript script;
    QString error;
    if (!LoadScript(in, script, error)) {
        if (message != nullptr)
            *message = error;
        return ExitFailed;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QString title = in == u"-" ? QStringLiteral("stdin") : QFileInfo(in).fileName();
    const int status = renderScript(script, buffer, title, message);
    if (status != ExitOk)
        return status;

    if (out == u"-") {
        QFile output;
        if (!output.open(stdout, QIODevice::WriteOnly) ||
            output.write(buffer.data()) != buffer.size() || !output.flush()) {
            if (message != nullptr)
                *message = QStringLiteral("can't write to standard output");
            return ExitFailed;
        }
        return ExitOk;
    }
    std::string reason;
    // A picture can be rendered again: replaced whole, without waiting for the disk.
    if (!WriteFileAtomicallyNoSync(
            QFile::encodeName(out).toStdString(),
            std::string_view(buffer.data().constData(), static_cast<size_t>(buffer.size())),
            reason)) {
        if (message != nullptr)
            *message =
                QStringLiteral("can't write %1: %2").arg(out, QString::fromStdString(reason));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace korvena
