#include "korvena/render/qt/PdfStampDocument.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

namespace korvena {

namespace {

// Thrown through qpdf's writer when the output refuses a piece.
struct OutputRefused : std::runtime_error {
    OutputRefused() : std::runtime_error("the output can't be written") {}
};

// qpdf's output into our writer; a piece that can't be written ends the writing.
class SinkPipeline : public Pipeline {
public:
    explicit SinkPipeline(const StampWriter &write)
        : Pipeline("korvena sink", nullptr), write_(write) {}
    void write(unsigned char const *data, size_t size) override {
        if (!write_(data, size))
            throw OutputRefused();
    }
    void finish() override {}

private:
    const StampWriter &write_;
};

// A page as it is shown: its visible box (crop box, else media box) in user space, its turn and
// the size of its unit in points.
struct PageFrame {
    double left = 0, bottom = 0, right = 0, top = 0;
    int rotate = 0; // clockwise: 0, 90, 180 or 270
    double unit = 1;

    double ShownWidth() const { return (rotate % 180 == 0 ? right - left : top - bottom) * unit; }
    double ShownHeight() const { return (rotate % 180 == 0 ? top - bottom : right - left) * unit; }
};

PageFrame FrameOf(QPDFPageObjectHelper &page) {
    PageFrame frame;
    QPDFObjectHandle box = page.getCropBox();
    if (box.isRectangle()) {
        const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
        frame.left = std::min(r.llx, r.urx);
        frame.right = std::max(r.llx, r.urx);
        frame.bottom = std::min(r.lly, r.ury);
        frame.top = std::max(r.lly, r.ury);
    }
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (rotate.isInteger())
        frame.rotate = static_cast<int>(((rotate.getIntValue() % 360) + 360) % 360) / 90 * 90;
    QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
    if (unit.isNumber() && unit.getNumericValue() > 0)
        frame.unit = unit.getNumericValue();
    return frame;
}

// The point shown at (x, y) points from the top-left corner, in the page's user space.
std::pair<double, double> UserPoint(const PageFrame &frame, double x, double y) {
    x /= frame.unit;
    y /= frame.unit;
    switch (frame.rotate) {
    case 90:
        return {frame.left + y, frame.bottom + x};
    case 180:
        return {frame.right - x, frame.bottom + y};
    case 270:
        return {frame.right - y, frame.top - x};
    default:
        return {frame.left + x, frame.top - y};
    }
}

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", std::abs(value) < 5e-7 ? 0.0 : value);
    std::string s(text);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Runs one step of the stamping, which may end it by returning false; what qpdf throws is the
// outcome's `problem`, with its words. Running out of memory still goes up, to be said as such;
// an output that refused its bytes has said so already.
template <typename Step>
bool Attempt(StampOutcome &outcome, StampProblem problem, const Step &step) {
    try {
        if constexpr (std::is_void_v<decltype(step())>) {
            step();
            return true;
        } else {
            return step();
        }
    } catch (const OutputRefused &) {
        return false;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &exception) {
        outcome.problem = problem;
        outcome.detail = exception.what();
        return false;
    }
}

} // namespace

bool PlaceSealOnDocument(const std::function<std::string()> &sealPdf,
                         const StampPlacement &placement, const StampWriter &write,
                         StampOutcome &outcome) {
    QPDF document;
    document.setSuppressWarnings(true);
    try {
        document.processFile(placement.document.c_str());
    } catch (const QPDFExc &exception) {
        outcome.problem = exception.getErrorCode() == qpdf_e_password ? StampProblem::Password
                                                                      : StampProblem::Damaged;
        outcome.detail = exception.getMessageDetail();
        return false;
    }
    if (document.isEncrypted() && !document.allowModifyOther()) {
        outcome.problem = StampProblem::Password;
        return false;
    }

    QPDFPageDocumentHelper pages(document);
    std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
    const int count = static_cast<int>(all.size());
    std::vector<bool> chosen(all.size(), false);
    for (const PageRange &range : placement.pages) {
        int first = range.first == PageRange::LastPage ? count : range.first;
        int last = range.last == PageRange::LastPage ? count : range.last;
        if (first > last)
            std::swap(first, last);
        if (first < 1 || last > count) {
            outcome.problem = StampProblem::NoSuchPage;
            outcome.page = first < 1 ? 1 : last;
            outcome.pageCount = count;
            return false;
        }
        for (int p = first; p <= last; ++p)
            chosen[static_cast<size_t>(p - 1)] = true;
    }

    // The seal's page as a form, its ink kept together so that it meets the page as one.
    const std::string sealBytes = sealPdf();
    if (sealBytes.empty()) {
        outcome.problem = StampProblem::SealNotPlaced;
        return false;
    }
    QPDF sealDocument;
    sealDocument.setSuppressWarnings(true);
    QPDFObjectHandle form;
    double sealLeft = 0, sealBottom = 0, sealRight = 0, sealTop = 0, sealUnit = 1;
    const bool sealRead = Attempt(outcome, StampProblem::SealNotPlaced, [&] {
        sealDocument.processMemoryFile("seal", sealBytes.data(), sealBytes.size());
        QPDFPageObjectHelper sealPage = QPDFPageDocumentHelper(sealDocument).getAllPages().at(0);
        QPDFObjectHandle unit = sealPage.getObjectHandle().getKey("/UserUnit");
        if (unit.isNumber() && unit.getNumericValue() > 0)
            sealUnit = unit.getNumericValue();
        form = sealPage.getFormXObjectForPage();
        QPDFObjectHandle group = QPDFObjectHandle::parse("<< /S /Transparency /I true >>");
        form.getDict().replaceKey("/Group", group);
        const QPDFObjectHandle::Rectangle bbox =
            form.getDict().getKey("/BBox").getArrayAsRectangle();
        sealLeft = bbox.llx;
        sealBottom = bbox.lly;
        sealRight = bbox.urx;
        sealTop = bbox.ury;
        form = document.copyForeignObject(form);
    });
    if (!sealRead)
        return false;
    const double sealWidth = (sealRight - sealLeft) * sealUnit;
    const double sealHeight = (sealTop - sealBottom) * sealUnit;

    QPDFObjectHandle blend = document.makeIndirectObject(QPDFObjectHandle::parse(
        placement.blend == StampBlend::Multiply ? "<< /Type /ExtGState /BM /Multiply >>"
                                                : "<< /Type /ExtGState /BM /Normal >>"));
    // The page's own content is closed in a q/Q pair, so a state it leaves set can't move the
    // seal.
    QPDFObjectHandle save = document.newStream("q\n");
    const bool placed = Attempt(outcome, StampProblem::Damaged, [&]() -> bool {
        for (size_t i = 0; i < all.size(); ++i) {
            if (!chosen[i])
                continue;
            QPDFPageObjectHelper &page = all[i];
            const int number = static_cast<int>(i) + 1;
            const PageFrame frame = FrameOf(page);
            const double shownWidth = frame.ShownWidth(), shownHeight = frame.ShownHeight();
            if (!(placement.x >= 0 && placement.x <= shownWidth && placement.y >= 0 &&
                  placement.y <= shownHeight)) {
                outcome.problem = StampProblem::OffThePage;
                outcome.page = number;
                outcome.pageWidth = shownWidth;
                outcome.pageHeight = shownHeight;
                return false;
            }
            const double halfWidth = (frame.rotate % 180 == 0 ? sealWidth : sealHeight) / 2;
            const double halfHeight = (frame.rotate % 180 == 0 ? sealHeight : sealWidth) / 2;
            if (placement.x - halfWidth < 0 || placement.x + halfWidth > shownWidth ||
                placement.y - halfHeight < 0 || placement.y + halfHeight > shownHeight)
                outcome.overhanging.push_back(number);

            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            int suffix = 1;
            const std::string formName = resources.getUniqueResourceName("/KvSeal", suffix);
            const std::string stateName = resources.getUniqueResourceName("/KvInk", suffix);
            for (const auto &[kind, name, object] :
                 {std::tuple{"/XObject", formName, form}, {"/ExtGState", stateName, blend}}) {
                QPDFObjectHandle table = resources.getKey(kind);
                if (!table.isDictionary()) {
                    table = QPDFObjectHandle::newDictionary();
                    resources.replaceKey(kind, table);
                }
                table.replaceKey(name, object);
            }

            // The seal upright as the page is shown, its units scaled to the page's, its box's
            // centre on the point.
            const double scale = sealUnit / frame.unit;
            const double turn = frame.rotate * M_PI / 180;
            const double a = std::cos(turn) * scale, b = std::sin(turn) * scale;
            const double c = -b, d = a;
            const auto [x, y] = UserPoint(frame, placement.x, placement.y);
            const double cx = (sealLeft + sealRight) / 2, cy = (sealBottom + sealTop) / 2;
            const double e = x - (a * cx + c * cy), f = y - (b * cx + d * cy);
            // Marked as an artifact: a tagged document's reading order and screen readers
            // pass over it.
            const std::string content = "\nQ\n/Artifact BMC\nq " + stateName + " gs " + Number(a) +
                                        ' ' + Number(b) + ' ' + Number(c) + ' ' + Number(d) + ' ' +
                                        Number(e) + ' ' + Number(f) + " cm " + formName +
                                        " Do Q\nEMC\n";
            page.addPageContents(save, true);
            page.addPageContents(document.newStream(content), false);
        }
        return true;
    });
    if (!placed)
        return false;

    // A document qpdf had to mend says so, with the first thing it found.
    const std::vector<QPDFExc> warnings = document.getWarnings();
    if (!warnings.empty()) {
        outcome.repaired = true;
        outcome.repair = warnings.front().getMessageDetail();
    }

    SinkPipeline sink(write);
    // Broken in a way only writing it found: damaged as well.
    return Attempt(outcome, StampProblem::Damaged, [&] {
        QPDFWriter writer(document);
        writer.setOutputPipeline(&sink);
        // The same stamp on the same document makes the same bytes; an encrypted document keeps
        // the identifier its key is made from.
        if (!document.isEncrypted())
            writer.setDeterministicID(true);
        writer.write();
    });
}

} // namespace korvena
