#include "korvena/render/qt/PdfStamp.h"

#include "korvena/platform/SystemReason.h"
#include "korvena/render/ByteSink.h"
#include "korvena/render/Stamp.h"
#include "korvena/render/qt/PdfBook.h"
#include "korvena/render/qt/PdfStampDocument.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace korvena {

namespace {

// Whether the file starts as a PDF does (the header may come after up to 1 KiB of other bytes,
// as readers allow); false with the reason where it can't be read.
bool HasPdfHeader(const std::string &name, StampOutcome &outcome) {
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        outcome.problem = StampProblem::CantRead;
        outcome.detail = SystemReason(errno);
        return false;
    }
    char head[1024 + 5];
    const size_t read = std::fread(head, 1, sizeof head, file);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        outcome.problem = StampProblem::CantRead;
        outcome.detail = SystemReason(error);
        return false;
    }
    if (std::string_view(head, read).find("%PDF-") == std::string_view::npos) {
        outcome.problem = StampProblem::NotPdf;
        return false;
    }
    return true;
}

// The seal's drawing as a PDF page of its own.
std::string SealPdf(const VectorDevice &seal, int pixelsPerMetre, Argb background) {
    PdfBook book{QString()};
    StringSink pdf;
    if (!book.Add(seal, pixelsPerMetre, background) || !book.Finish(pdf))
        return {};
    return std::string(pdf.bytes.data(), pdf.bytes.size());
}

} // namespace

bool StampOntoDocument(const VectorDevice &seal, int pixelsPerMetre, Argb background,
                       const StampPlacement &placement, ByteSink &out, StampOutcome &outcome) {
    if (!HasPdfHeader(placement.document, outcome))
        return false;
    return PlaceSealOnDocument(
        [&] { return SealPdf(seal, pixelsPerMetre, background); }, placement,
        [&out](const unsigned char *data, size_t size) { return out.Write(data, size); }, outcome);
}

} // namespace korvena
