#include "korvena/render/Export.h"

#include "korvena/draw/Image.h"
#include "korvena/draw/PictureBudget.h"
#include "korvena/platform/Exceptions.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/Messages.h"
#include "korvena/render/BmpWriter.h"
#include "korvena/render/Downscale.h"
#include "korvena/render/Engraving.h"
#include "korvena/render/Graphicscript.h"
#include "korvena/render/PageSize.h"
#include "korvena/render/PngWriter.h"
#include "korvena/render/ScriptCheck.h"
#include "korvena/render/ScriptFile.h"
#include "korvena/render/VectorOutputs.h"
#include "korvena/script/Script.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace korvena {

namespace {

constexpr std::array<std::string_view, 1> PngExtensions{"png"};
constexpr std::array<std::string_view, 2> BmpExtensions{"bmp", "dib"};
constexpr std::array<std::string_view, 1> SvgExtensions{"svg"};
constexpr std::array<std::string_view, 1> PdfExtensions{"pdf"};

constexpr std::array Formats{
    ExportFormatInfo{ExportFormat::Png, "png", PngExtensions, false, true, false},
    ExportFormatInfo{ExportFormat::Bmp, "bmp", BmpExtensions, false, false, false},
    ExportFormatInfo{ExportFormat::Svg, "svg", SvgExtensions, true, true, false},
    ExportFormatInfo{ExportFormat::Pdf, "pdf", PdfExtensions, true, true, true},
};

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size &) const = default;
};

// `picture` scaled to fit inside width x height keeping its proportions, at least a pixel a
// side: a 400 x 2 picture fits 128 x 128 as 128 x 1.
Size Fitted(Size picture, int width, int height) {
    // The fitting rule of QSize::scaled with Qt::KeepAspectRatio, whose sizes these always were.
    const int64_t across = int64_t{height} * picture.width / picture.height;
    const Size fitted =
        across <= width
            ? Size{static_cast<int>(across), height}
            : Size{width, static_cast<int>(int64_t{width} * picture.height / picture.width)};
    return {std::max(fitted.width, 1), std::max(fitted.height, 1)};
}

bool ScalesRaster(const ExportOptions &options) {
    return options.fitSize > 0 || options.width > 0 || options.height > 0 || options.dpi > 0 ||
           options.zoom != 1;
}

// Whether the zoom alone sizes a raster picture.
bool ZoomsOnly(const ExportOptions &options) {
    return options.fitSize <= 0 && options.width <= 0 && options.height <= 0 && options.dpi <= 0;
}

// The size a raster picture is written at, as the options ask (at least a pixel a side).
Size TargetSize(const ExportOptions &options, Size surface, int pixelsPerMetre) {
    const auto scaled = [&](double factor) {
        const auto side = [factor](int pixels) {
            return static_cast<int>(
                std::clamp(std::round(pixels * factor), 1.0, double(INT32_MAX)));
        };
        return Size{side(surface.width), side(surface.height)};
    };
    if (options.fitSize > 0)
        return Fitted(surface, options.fitSize, options.fitSize);
    if (options.width > 0 && options.height > 0)
        return Fitted(surface, options.width, options.height);
    if (options.width > 0)
        return scaled(double(options.width) / surface.width);
    if (options.height > 0)
        return scaled(double(options.height) / surface.height);
    if (options.dpi > 0) {
        const int own = pixelsPerMetre > 0 ? pixelsPerMetre : DefaultResolution;
        return scaled(options.dpi / PixelsPerInch(own));
    }
    return scaled(options.zoom);
}

bool WriteRaster(const PictureView &picture, ExportFormat format, int resolution, ByteSink &out) {
    if (format == ExportFormat::Png)
        return WritePng(picture, resolution, out);
    return WriteBmp(picture, resolution, out);
}

template <typename... Args> std::string ExportMessage(const char *english, const Args &...args) {
    return Message("Export", english, args...);
}

std::string OutOfMemory() {
    return OutOfMemoryText();
}

std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What the options ask that means nothing: said before anything runs, rather than a picture of
// some size nobody asked for.
std::optional<std::string> MeaninglessOption(const ExportOptions &options) {
    if (std::ranges::none_of(ExportFormats(), [&options](const ExportFormatInfo &info) {
            return info.format == options.format;
        }))
        return ExportMessage(QT_TRANSLATE_NOOP("Export", "there is no output format %1"),
                             std::to_string(static_cast<int>(options.format)));
    if (!std::isfinite(options.zoom) || options.zoom <= 0)
        return ExportMessage(QT_TRANSLATE_NOOP("Export", "the zoom must be above 0, not %1"),
                             NumberText(options.zoom));
    if (options.fitSize < 0 || options.width < 0 || options.height < 0 || options.dpi < 0)
        return ExportMessage(
            QT_TRANSLATE_NOOP("Export", "a size or density of the picture is below 0"));
    return std::nullopt;
}

// The vector outputs ready to paint, or null with the reason in the result.
const VectorOutputs *Painting(ExportResult &result) {
    std::string error;
    const VectorOutputs *outputs = LoadVectorOutputs(error);
    if (outputs == nullptr) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "SVG, PDF and enlarged pictures can't be made: %1"), error);
        return nullptr;
    }
    if (!outputs->prepare()) {
        result.error = ExportMessage(QT_TRANSLATE_NOOP(
            "Export", "fonts need a QGuiApplication, and a QCoreApplication is running"));
        return nullptr;
    }
    return outputs;
}

} // namespace

std::span<const ExportFormatInfo> ExportFormats() {
    return Formats;
}

const ExportFormatInfo &FormatInfo(ExportFormat format) {
    for (const ExportFormatInfo &info : Formats) {
        if (info.format == format)
            return info;
    }
    return Formats.front();
}

std::optional<ExportFormat> ExportFormatFromName(std::string_view name) {
    for (const ExportFormatInfo &info : Formats) {
        for (const std::string_view extension : info.extensions) {
            if (std::ranges::equal(name, extension, [](char a, char b) { return Lower(a) == b; }))
                return info.format;
        }
    }
    return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) {
    return FormatInfo(format).name;
}

bool IsVectorFormat(ExportFormat format) {
    return FormatInfo(format).vector;
}

namespace {

// A format without transparency writes a see-through background as white.
Argb BackgroundOf(const ExportOptions &options) {
    return !FormatInfo(options.format).transparency && AlphaOf(options.background) < 255
               ? 0xFFFFFFFFu
               : options.background;
}

// Runs the script once on the image, its shapes kept by `recording` where one is given (for a
// vector output, only there); false with the reason in the result when there is no picture to
// write.
bool Draw(CScript &script, const ExportOptions &options, bool findings, TImage &image,
          VectorRecording *recording, ExportResult &result) {
    image.SetBackground(BackgroundOf(options));
    if (recording != nullptr)
        image.SetDevice(&recording->Device(), !IsVectorFormat(options.format));
    // The findings come from this run itself, also when it ends early: no second run.
    FindingCollector collector;
    bool ran = false;
    try {
        result.resolution = RunGraphicScript(image, script, findings ? &collector : nullptr);
        ran = true;
    } catch (const Exception &exception) {
        result.error = exception.what();
    } catch (const std::bad_alloc &) {
        result.error = OutOfMemory();
    }
    try {
        if (findings)
            result.findings = collector.Finish(script);
    } catch (const std::bad_alloc &) {
        result.error = OutOfMemory();
        return false;
    }
    if (!ran)
        return false;
    if (!image.HasPicture()) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the script makes no picture: no line asks for the canvas "
                                        "(every command but Reso and a LINESTYLE without a style "
                                        "word does)"));
        return false;
    }
    result.width = image.PictureWidth();
    result.height = image.PictureHeight();
    if (result.width <= 0 || result.height <= 0) {
        result.error = ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the picture is %1 x %2 pixels: nothing to write"),
            std::to_string(result.width), std::to_string(result.height));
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
        std::to_string(result.resolution), std::to_string(DefaultResolution));
    return DefaultResolution;
}

std::string CantWrite(ExportFormat format) {
    std::string name(ExportFormatName(format));
    std::ranges::transform(name, name.begin(), [](char c) { return c - 'a' + 'A'; });
    return ExportMessage(QT_TRANSLATE_NOOP("Export", "can't write the %1 output"), name);
}

// The result of a picture written, or of one whose writing failed (which leaves no note).
ExportResult Finished(ExportResult result, bool written, ExportFormat format) {
    if (!written) {
        result.error = CantWrite(format);
        result.note.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Why the seal could not be stamped onto the document.
std::string StampFailure(const StampPlacement &placement, const StampOutcome &outcome) {
    const std::string document = ShownFileName(placement.document);
    switch (outcome.problem) {
    case StampProblem::CantRead:
        return ExportMessage(QT_TRANSLATE_NOOP("Export", "can't read the document %1: %2"),
                             document, TranslatedText("System", outcome.detail.c_str()));
    case StampProblem::NotPdf:
        return ExportMessage(QT_TRANSLATE_NOOP("Export", "%1 is not a PDF document"), document);
    case StampProblem::Damaged:
        return ExportMessage(
            QT_TRANSLATE_NOOP("Export", "%1 is a damaged PDF document that can't be repaired (%2)"),
            document, outcome.detail);
    case StampProblem::Password:
        return ExportMessage(QT_TRANSLATE_NOOP("Export",
                                               "%1 is encrypted: changing it needs its password, "
                                               "and passwords are not taken; stamp a copy saved "
                                               "without encryption"),
                             document);
    case StampProblem::NoSuchPage:
        return ExportMessage(QT_TRANSLATE_NOOP("Export", "%1 has no page %2: it has %3 pages"),
                             document, std::to_string(outcome.page),
                             std::to_string(outcome.pageCount));
    case StampProblem::OffThePage:
        return ExportMessage(
            QT_TRANSLATE_NOOP("Export", "the point %1 (%2,%3 pt from the top-left corner) is off "
                                        "page %4 of %5, which is %6 x %7 pt"),
            placement.pointAsGiven.empty() ? NumberText(placement.x) + ',' + NumberText(placement.y)
                                           : placement.pointAsGiven,
            NumberText(placement.x), NumberText(placement.y), std::to_string(outcome.page),
            document, NumberText(outcome.pageWidth), NumberText(outcome.pageHeight));
    case StampProblem::SealNotPlaced:
    case StampProblem::None:
        break;
    }
    return ExportMessage(QT_TRANSLATE_NOOP("Export", "the seal can't be placed on %1"), document);
}

// What a written stamp has to say: a document that was repaired, a seal cut by a page's edge.
void AddStampNotes(const StampPlacement &placement, const StampOutcome &outcome,
                   ExportResult &result) {
    const std::string document = ShownFileName(placement.document);
    std::string notes = result.note;
    const auto add = [&notes](const std::string &note) {
        notes += (notes.empty() ? "" : "; ") + note;
    };
    if (outcome.repaired)
        add(ExportMessage(
            QT_TRANSLATE_NOOP("Export", "%1 was damaged and has been repaired as it was read (%2)"),
            document, outcome.repair));
    if (!outcome.overhanging.empty()) {
        std::string pages;
        for (const int page : outcome.overhanging)
            pages += (pages.empty() ? "" : ", ") + std::to_string(page);
        add(ExportMessage(
            outcome.overhanging.size() == 1
                ? QT_TRANSLATE_NOOP("Export", "the seal reaches past the edge of page %1 "
                                              "and is cut there")
                : QT_TRANSLATE_NOOP("Export", "the seal reaches past the edge of pages %1 "
                                              "and is cut there"),
            pages));
    }
    result.note = std::move(notes);
}

// SVG or PDF of one script.
ExportResult ExportVectors(CScript &script, const ExportOptions &options, ByteSink &out) {
    ExportResult result;
    const VectorOutputs *outputs = Painting(result);
    if (outputs == nullptr)
        return result;
    bool written = false;
    try {
        // The recording outlives the image that draws on it.
        const bool stamping = options.onto && options.format == ExportFormat::Pdf;
        const std::unique_ptr<VectorRecording> recording = outputs->record(stamping);
        recording->SetLook(options.mirror, options.textAsOutlines);
        TImage image;
        if (!Draw(script, options, options.findings, image, recording.get(), result))
            return result;
        const Argb background = BackgroundOf(options);
        if (stamping) {
            StampOutcome outcome;
            written = outputs->stamp(*recording, PageResolution(result), background, *options.onto,
                                     out, outcome);
            if (!written && outcome.problem != StampProblem::None) {
                result.error = StampFailure(*options.onto, outcome);
                result.note.clear();
                return result;
            }
            if (written)
                AddStampNotes(*options.onto, outcome, result);
        } else if (options.format == ExportFormat::Svg) {
            written = outputs->writeSvg(*recording, background, PageResolution(result),
                                        options.title, out);
        } else {
            const std::unique_ptr<PdfPages> book = outputs->pdf(options.title);
            written =
                book->Add(*recording, PageResolution(result), background) && book->Finish(out);
        }
    } catch (const std::bad_alloc &) {
        result.error = OutOfMemory();
        return result;
    }
    return Finished(std::move(result), written, options.format);
}

// The drawing painted again at `target`, larger than it was drawn: the script runs once more
// with its shapes kept (its findings were heard the first time), and the shapes are painted
// antialiased. Null with the reason in the result when that can't be had.
Picture Enlarged(CScript &script, const ExportOptions &options, Size target, ExportResult &result) {
    const VectorOutputs *outputs = Painting(result);
    if (outputs == nullptr)
        return {};
    const std::unique_ptr<VectorRecording> recording = outputs->record(false);
    TImage image;
    ExportOptions shapesOnly = options;
    shapesOnly.format = ExportFormat::Svg;
    ExportResult again;
    if (!Draw(script, shapesOnly, false, image, recording.get(), again)) {
        result.error = again.error;
        return {};
    }
    return outputs->enlarge(*recording, target.width, target.height, BackgroundOf(options));
}

} // namespace

ExportResult ExportScript(CScript &script, const ExportOptions &options, ByteSink &out) {
    if (auto problem = MeaninglessOption(options)) {
        ExportResult result;
        result.error = std::move(*problem);
        return result;
    }
    const Clock::ScopedThreadDate day(options.date);
    if (IsVectorFormat(options.format))
        return ExportVectors(script, options, out);
    ExportResult result;
    std::optional<TImage> image(std::in_place);
    if (!Draw(script, options, options.findings, *image, nullptr, result))
        return result;

    const Size surface{result.width, result.height};
    int resolution = result.resolution;
    bool written = false;
    try {
        // A scaled picture is bounded like any picture.
        const Size target =
            ScalesRaster(options) ? TargetSize(options, surface, resolution) : surface;
        if (!TImage::PictureAllowed(target.width, target.height)) {
            result.error = ExportMessage(
                QT_TRANSLATE_NOOP("Export", "a picture of %1 x %2 pixels would need %3 "
                                            "bytes, more than a picture may have"),
                std::to_string(target.width), std::to_string(target.height),
                std::to_string(TImage::PictureBytes(target.width, target.height)));
            return result;
        }
        if (ZoomsOnly(options) &&
            std::round(std::max(surface.width, surface.height) * options.zoom) < 1) {
            result.error = ExportMessage(
                QT_TRANSLATE_NOOP("Export",
                                  "the zoom %1 makes the %2 picture smaller than a pixel"),
                NumberText(options.zoom), SizeText(surface.width, surface.height));
            return result;
        }
        if (resolution > 0 && target != surface) {
            // The density is stored in 31 bits: one beyond them is written as the most they
            // hold, and said.
            const double scaled = std::round(resolution * (double(target.width) / surface.width));
            resolution = static_cast<int>(std::clamp(scaled, 1.0, double(INT32_MAX)));
            if (scaled > INT32_MAX)
                result.note = ExportMessage(
                    QT_TRANSLATE_NOOP("Export", "the picture's density, %1 pixels per metre, is "
                                                "more than a picture file holds; it says %2"),
                    NumberText(scaled), std::to_string(resolution));
        }
        // The scaled picture is taken from the budget like the drawing: parallel renders wait
        // for each other rather than hold a limit's worth each. An enlargement is painted
        // afresh, so the drawing goes first and the thread waits holding nothing.
        std::optional<BudgetShare> share;
        Picture scaled;
        const auto budget = static_cast<uint64_t>(TImage::PictureByteLimit());
        if (options.antialias || target.width > surface.width || target.height > surface.height) {
            image.reset();
            share.emplace(TImage::PictureBytes(target.width, target.height), budget);
            scaled = Enlarged(script, options, target, result);
            if (scaled.Null())
                return result;
        } else if (target != surface) {
            share.emplace(TImage::PictureBytes(target.width, target.height), budget);
            scaled = AreaAveraged(image->Picture().View(), target.width, target.height);
        }
        const PictureView picture = scaled.Null() ? image->Picture().View() : scaled.View();
        if (options.mirror)
            MirrorPicture(picture);
        if (options.negative)
            NegatePicture(picture);
        written = WriteRaster(picture, options.format, resolution, out);
        if (resolution <= 0)
            result.note = ExportMessage(
                QT_TRANSLATE_NOOP("Export", "the script's resolution is %1 pixels per metre; "
                                            "the picture carries no density"),
                std::to_string(resolution));
    } catch (const std::bad_alloc &) {
        result.error = OutOfMemory();
        return result;
    }
    return Finished(std::move(result), written, options.format);
}

ExportResult ExportScriptsAsPdf(size_t count, const ScriptSource &source,
                                const ExportOptions &options, ByteSink &out,
                                std::vector<ExportResult> &results) {
    ExportResult book;
    results.assign(count, {});
    if (auto problem = MeaninglessOption(options)) {
        book.error = std::move(*problem);
        return book;
    }
    const Clock::ScopedThreadDate day(options.date);
    const VectorOutputs *outputs = Painting(book);
    if (outputs == nullptr)
        return book;
    ExportOptions pageOptions = options;
    pageOptions.format = ExportFormat::Pdf;
    try {
        const std::unique_ptr<PdfPages> pages = outputs->pdf(options.title);
        for (size_t i = 0; i < count; ++i) {
            CScript *script = source(i, results[i]);
            if (script == nullptr)
                continue;
            // Each drawing goes once its page is painted.
            const std::unique_ptr<VectorRecording> recording = outputs->record(false);
            recording->SetLook(options.mirror, options.textAsOutlines);
            TImage image;
            if (!Draw(*script, pageOptions, options.findings, image, recording.get(), results[i]))
                continue;
            bool added = false;
            try {
                added = pages->Add(*recording, PageResolution(results[i]), options.background);
            } catch (const std::bad_alloc &) {
                results[i].error = OutOfMemory();
                throw;
            }
            if (!added) {
                results[i].error = book.error = CantWrite(ExportFormat::Pdf);
                return book;
            }
            results[i].ok = true;
        }
        if (pages->Empty()) {
            book.error =
                ExportMessage(QT_TRANSLATE_NOOP("Export", "none of the scripts makes a page"));
            return book;
        }
        if (!pages->Finish(out)) {
            book.error = CantWrite(ExportFormat::Pdf);
            return book;
        }
    } catch (const std::bad_alloc &) {
        book.error = OutOfMemory();
        return book;
    }
    book.ok = true;
    return book;
}

ExportResult ExportScriptsAsPdf(std::span<CScript *const> scripts, const ExportOptions &options,
                                ByteSink &out, std::vector<ExportResult> &results) {
    return ExportScriptsAsPdf(
        scripts.size(), [&](size_t i, ExportResult &) { return scripts[i]; }, options, out,
        results);
}

// How script bytes at hand are named in messages.
constexpr char BytesName[] = "<script>";

ExportResult ExportScriptBytes(std::string_view bytes, const ExportOptions &options,
                               ByteSink &out) {
    CScript script;
    if (script.LoadFromMemory(bytes) == -1) {
        ExportResult result;
        result.error = ScriptLoadMessage(BytesName, ScriptTooLargeReason());
        return result;
    }
    return ExportScript(script, options, out);
}

ExportResult ExportScriptFile(const std::string &fileName, const ExportOptions &options,
                              ByteSink &out, ScriptEncoding encoding) {
    CScript script;
    std::string reason;
    if (!LoadScriptFile(fileName, script, reason, encoding)) {
        ExportResult result;
        result.error = ScriptLoadMessage(fileName, reason);
        return result;
    }
    return ExportScript(script, options, out);
}

} // namespace korvena
