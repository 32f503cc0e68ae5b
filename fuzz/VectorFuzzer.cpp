// Bytes as a script, exported from memory through the library's export, as korvena-render writes
// it, and read back: as SVG in vector_fuzzer, as PDF in pdf_fuzzer (the same file built twice,
// KORVENA_FUZZ_PDF choosing). The SVG must be well-formed XML whose root gives the picture's size:
// its view box in pixels, its width and height at the physical size the resolution makes. The PDF
// must be whole (header, end marker, cross-references that point at their objects) with one
// finite MediaBox of the picture's physical size. A failed export must say why, and write nothing
// when there is no picture. Anything else, or any sanitizer report, is a finding. Pictures are
// limited to FuzzPictureBytes, as in the renderer target, so that every input stays quick.
//
// The formats are targets of their own because Qt's PDF writer costs most of an input under the
// sanitizers (a 10 MiB buffer for each stream it compresses, and a search of the whole of Unicode
// for each font it embeds), which held both formats to some 60 inputs a second.

#include "fuzz/DrawingFuzzer.h"
#include "korvena/draw/Image.h"
#include "korvena/render/Export.h"
#include "korvena/render/Graphicscript.h"
#include "korvena/render/qt/QtVectorOutputs.h"

#include <QByteArray>
#include <QList>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace korvena;

namespace {

[[noreturn]] void Fail(const char *what) {
    std::fprintf(stderr, "vector_fuzzer: %s\n", what);
    std::abort();
}

void Check(bool condition, const char *what) {
    if (!condition)
        Fail(what);
}

// Pixels per inch of a page: the whole dots per inch the resolution was made from where there
// are such, else the pixels per metre converted (the export's documented rule).
double PixelsPerInch(int pixelsPerMetre) {
    const auto dotsPerInch = static_cast<int>(std::lround(pixelsPerMetre * 25.4 / 1000));
    if (ResolutionFromDpi(dotsPerInch) == pixelsPerMetre)
        return dotsPerInch;
    return pixelsPerMetre * 25.4 / 1000;
}

bool Near(double value, double expected, double tolerance) {
    return std::isfinite(value) && std::abs(value - expected) <= tolerance;
}

// Runs the export into memory; the result's claims are checked against what was written.
QByteArray Export(std::string_view script, ExportFormat format, ExportResult &result) {
    StringSink sink;
    ExportOptions options;
    options.format = format;
    // Titles are file names, which may hold any characters.
    // (U+0001, U+FFFF, a lone surrogate's bytes and a stray continuation byte: not all UTF-8.)
    options.title = "fuzz <&\"'>\x01\xEF\xBF\xBF\xED\xA0\x80\x80";
    result = ExportScriptBytes(script, options, sink);
    const QByteArray bytes(sink.bytes.data(), static_cast<qsizetype>(sink.bytes.size()));
    if (!result.ok) {
        Check(!result.error.empty(), "a failed export gives no reason");
        // Only a failing write may leave part of an output; a missing picture leaves none.
        if ((result.width <= 0 || result.height <= 0))
            Check(bytes.isEmpty(), "an export without a picture wrote something");
        return {};
    }
    Check(result.error.empty(), "a written export carries an error");
    Check(result.width > 0 && result.height > 0, "a written export has no pixels");
    Check(TImage::PictureAllowed(result.width, result.height),
          "a written export is larger than a picture may be");
    Check(!bytes.isEmpty(), "a written export is empty");
    return bytes;
}

#if !KORVENA_FUZZ_PDF
// "12.5mm" as millimetres.
double Millimetres(QStringView text) {
    Check(text.endsWith(u"mm"), "an SVG length is not in millimetres");
    bool ok = false;
    const double value = text.chopped(2).toDouble(&ok);
    Check(ok, "an SVG length is not a number");
    return value;
}

void CheckSvg(const QByteArray &svg, const ExportResult &result) {
    QXmlStreamReader xml(svg);
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || root)
            continue;
        root = true;
        Check(xml.name() == u"svg", "the SVG's root is not <svg>");
        const QXmlStreamAttributes attributes = xml.attributes();
        const QList<QStringView> box = attributes.value(QStringLiteral("viewBox")).split(u' ');
        Check(box.size() == 4, "the SVG's view box is not four numbers");
        const double expected[4] = {0, 0, double(result.width), double(result.height)};
        for (qsizetype i = 0; i < 4; ++i) {
            bool ok = false;
            Check(box[i].toDouble(&ok) == expected[i] && ok,
                  "the SVG's view box is not the picture's pixels");
        }
        const double perInch =
            PixelsPerInch(result.resolution > 0 ? result.resolution : DefaultResolution);
        const double inches[2] = {result.width / perInch, result.height / perInch};
        const double widths[2] = {Millimetres(attributes.value(QStringLiteral("width"))),
                                  Millimetres(attributes.value(QStringLiteral("height")))};
        for (int i = 0; i < 2; ++i) {
            const double mm = inches[i] * 25.4;
            Check(widths[i] > 0, "the SVG's size is not positive");
            // Six significant digits.
            Check(Near(widths[i], mm, mm * 1e-5),
                  "the SVG's size is not the picture's physical size");
        }
    }
    Check(!xml.hasError(), "the SVG is not well-formed XML");
    Check(root, "the SVG has no root element");
}

#else
// The number at `at` (digits only), or -1.
int64_t Digits(const QByteArray &pdf, qsizetype at, qsizetype count) {
    if (at < 0 || count <= 0 || at + count > pdf.size())
        return -1;
    int64_t value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (pdf[i] < '0' || pdf[i] > '9')
            return -1;
        value = value * 10 + (pdf[i] - '0');
    }
    return value;
}

void CheckPdf(const QByteArray &pdf, const ExportResult &result) {
    Check(pdf.startsWith("%PDF-"), "the PDF does not start with %PDF-");
    Check(pdf.trimmed().endsWith("%%EOF"), "the PDF does not end with %%EOF");

    // Every object the cross-reference table lists starts where it says.
    const qsizetype start = pdf.lastIndexOf("startxref");
    Check(start >= 0, "the PDF has no startxref");
    const QByteArray tail = pdf.mid(start + 9).trimmed();
    bool ok = false;
    const qsizetype table = tail.left(tail.indexOf('\n')).trimmed().toLongLong(&ok);
    Check(ok && table >= 0 && pdf.mid(table, 4) == "xref", "startxref misses the table");
    qsizetype at = pdf.indexOf('\n', table) + 1;
    const qsizetype line = pdf.indexOf('\n', at);
    const QList<QByteArray> section = pdf.mid(at, line - at).trimmed().split(' ');
    Check(section.size() == 2, "the cross-reference section has no header");
    const int64_t first = section[0].toLongLong(), count = section[1].toLongLong();
    at = line + 1;
    for (int64_t i = 0; i < count; ++i, at += 20) {
        Check(at + 20 <= pdf.size(), "the cross-reference table is cut short");
        const char kind = pdf[at + 17];
        Check(kind == 'n' || kind == 'f', "a cross-reference entry is malformed");
        if (kind == 'f')
            continue;
        const int64_t offset = Digits(pdf, at, 10);
        const QByteArray object = QByteArray::number(first + i) + " 0 obj";
        Check(offset >= 0 && pdf.mid(offset, object.size()) == object,
              "a cross-reference offset misses its object");
    }

    // One page, of the picture's physical size.
    const qsizetype box = pdf.indexOf("/MediaBox [");
    Check(box >= 0, "the PDF has no MediaBox");
    Check(pdf.indexOf("/MediaBox [", box + 1) < 0, "the PDF has more than one MediaBox");
    const qsizetype end = pdf.indexOf(']', box);
    Check(end > box, "the MediaBox is not closed");
    const QList<QByteArray> numbers = pdf.mid(box + 11, end - box - 11).simplified().split(' ');
    Check(numbers.size() == 4, "the MediaBox is not four numbers");
    double corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = numbers[i].toDouble(&ok);
        Check(ok && std::isfinite(corners[i]), "a MediaBox number is not finite");
    }
    // A page too large for the writer at full scale is in larger units than points.
    double unit = 1;
    if (pdf.mid(end + 1, 11) == " /UserUnit ") {
        const qsizetype unitEnd = pdf.indexOf('\n', end + 12);
        unit = pdf.mid(end + 12, unitEnd - end - 12).trimmed().toDouble(&ok);
        Check(ok && unit >= 1 && std::isfinite(unit), "the UserUnit is not a number of at least 1");
    }
    const double perInch =
        PixelsPerInch(result.resolution > 0 ? result.resolution : DefaultResolution);
    const double sizes[2] = {(corners[2] - corners[0]) * unit, (corners[3] - corners[1]) * unit};
    const double expected[2] = {result.width / perInch * 72, result.height / perInch * 72};
    for (int i = 0; i < 2; ++i) {
        Check(sizes[i] > 0, "the MediaBox is not positive in size");
        // Four decimals on each side of the box, more for a tiny page: six significant digits.
        Check(Near(sizes[i], expected[i],
                   (std::min(1.5e-4, expected[i] * 2e-5) + expected[i] * 1e-12) * unit),
              "the MediaBox is not the picture's physical size");
    }
}

#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/) {
#if KORVENA_FUZZ_PDF
    static char name[] = "pdf_fuzzer";
#else
    static char name[] = "vector_fuzzer";
#endif
    drawing_fuzzer::Initialize(name);
    // The vector outputs linked in, instrumented with the rest, rather than loaded as a module.
    korvena::UseVectorOutputs(&korvena::QtVectorOutputs());
    // Qt's caches (the font database, its font engines) filled once here rather than by the first
    // inputs, so that an input allocates what it frees and libFuzzer need not run it again to
    // look for a leak.
    ExportResult warm;
    Export("Size 40 40\nText Ab\x88\xF3 0 0\nTextArc Ab 20 20 10 0 90\nTextV \x88\xF3 30 0\n",
           KORVENA_FUZZ_PDF ? ExportFormat::Pdf : ExportFormat::Svg, warm);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view script(reinterpret_cast<const char *>(data), size);
    ExportResult result;
#if KORVENA_FUZZ_PDF
    const QByteArray pdf = Export(script, ExportFormat::Pdf, result);
    if (result.ok)
        CheckPdf(pdf, result);
#else
    const QByteArray svg = Export(script, ExportFormat::Svg, result);
    if (result.ok)
        CheckSvg(svg, result);
#endif
    return 0;
}
