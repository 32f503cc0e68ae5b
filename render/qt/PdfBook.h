#pragma once

// PDF: a page of the physical size for each drawing, its shapes painted onto it by Qt's PDF
// writer. Pages are painted as they come, so a drawing can go once its page is done; the
// document is kept in memory until it is whole, then its page boxes are made exact and it is
// written.

#include "korvena/draw/Picture.h"
#include "korvena/render/qt/DroppablePainting.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>

#include <vector>

namespace korvena {

class ByteSink;
class VectorDevice;

// A page's box in its own units, and how many points a unit is: 1 but for a page too large for
// Qt's PDF writer at full scale (see PageScale).
struct PdfPageBox {
    QSizeF units;
    double userUnit = 1;
};

// The fraction (a power of two, 1 where nothing is too large) that a page of this many surface
// pixels is drawn at, with `dotsPerPixel` writer dots a pixel, so that every number Qt's PDF
// writer prints stays in its range: it prints through a 32-bit integer, and wraps beyond it.
double PageScale(int width, int height, double dotsPerPixel);

class PdfBook {
public:
    explicit PdfBook(const QString &title);
    ~PdfBook();
    PdfBook(const PdfBook &) = delete;
    PdfBook &operator=(const PdfBook &) = delete;

    // False when the page can't be begun; std::bad_alloc (the painting let go) when memory runs
    // out.
    bool Add(const VectorDevice &vectors, int pixelsPerMetre, Argb background);
    bool Empty() const { return pages_.empty(); }
    bool Finish(ByteSink &out);

    // Qt's PDF writer prints numbers through a 32-bit integer: nothing it is handed goes beyond
    // this many of its dots.
    static constexpr double WriterReach = 1 << 30;

private:
    void Abandon() noexcept;

    static constexpr int DotsPerInch = 1200;
    QBuffer buffer_;
    Droppable<QPdfWriter> writer_;
    QPainter painter_;
    std::vector<PdfPageBox> pages_;
};

// Qt sizes a PDF page in whole points (105 pixels at 300 dots per inch would be 25 points, not
// 25.2). Each page's box, in page order, is set to its exact size here, its top edge kept where
// Qt's drawing starts, its user unit written where it is not 1, and the cross-reference table's
// offsets moved by the change in length before them. One pass over the document, however many
// pages it has.
bool ExactPageBoxes(QByteArray &pdf, const std::vector<PdfPageBox> &pages);

} // namespace korvena
