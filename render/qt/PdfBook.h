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

class PdfBook {
public:
    explicit PdfBook(const QString &title);
    ~PdfBook();
    PdfBook(const PdfBook &) = delete;
    PdfBook &operator=(const PdfBook &) = delete;

    // False when the page can't be begun; std::bad_alloc (the painting let go) when memory runs
    // out.
    bool Add(const VectorDevice &vectors, int pixelsPerMetre, Argb background);
    bool Empty() const { return sizes_.empty(); }
    bool Finish(ByteSink &out);

private:
    void Abandon() noexcept;

    static constexpr int DotsPerInch = 1200;
    QBuffer buffer_;
    Droppable<QPdfWriter> writer_;
    QPainter painter_;
    std::vector<QSizeF> sizes_;
};

// Qt sizes a PDF page in whole points (105 pixels at 300 dots per inch would be 25 points, not
// 25.2). Each page's box, in page order, is set to its exact size here, its top edge kept where
// Qt's drawing starts, and the cross-reference table's offsets after it moved by the change in
// length.
bool ExactPageBoxes(QByteArray &pdf, const std::vector<QSizeF> &pages);

} // namespace korvena
