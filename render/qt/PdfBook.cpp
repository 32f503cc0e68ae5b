#include "korvena/render/qt/PdfBook.h"

#include "korvena/draw/qt/VectorDevice.h"
#include "korvena/render/ByteSink.h"
#include "korvena/render/PageSize.h"

#include <QPageSize>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <utility>

namespace korvena {

namespace {

constexpr double PointsPerInch = 72;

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

} // namespace

bool ExactPageBoxes(QByteArray &pdf, const std::vector<PdfPageBox> &pages) {
    // The document is copied once with its boxes replaced; `moves` keeps, for each box, where
    // it started in the old document and how far everything after it has moved.
    QByteArray made;
    made.reserve(pdf.size() + static_cast<qsizetype>(pages.size()) * 64);
    std::vector<std::pair<qsizetype, qsizetype>> moves;
    moves.reserve(pages.size());
    qsizetype at = 0, copied = 0, moved = 0;
    for (const PdfPageBox &page : pages) {
        at = pdf.indexOf("/MediaBox [", at);
        const qsizetype end = at < 0 ? -1 : pdf.indexOf(']', at);
        if (end < 0)
            return false;
        const QList<QByteArray> numbers = pdf.mid(at + 11, end - at - 11).simplified().split(' ');
        if (numbers.size() != 4)
            return false;
        const double top = numbers[3].toDouble();
        // Four decimals, or as many more as a tiny page needs to keep its size.
        const QSizeF units = page.units;
        const double side = std::min(units.width(), units.height());
        QByteArray box = "/MediaBox [0 " + PlainNumber(top - units.height(), side, 4) + ' ' +
                         PlainNumber(units.width(), side, 4) + ' ' + PlainNumber(top, side, 4) +
                         ']';
        if (page.userUnit != 1)
            box += " /UserUnit " + PlainNumber(page.userUnit, page.userUnit, 0);
        made.append(pdf.constData() + copied, at - copied);
        made.append(box);
        copied = end + 1;
        moved += box.size() - (end + 1 - at);
        moves.emplace_back(at, moved);
        at = copied;
    }
    made.append(pdf.constData() + copied, pdf.size() - copied);
    if (moved != 0) {
        const qsizetype table = made.lastIndexOf("\nxref\n");
        const qsizetype start = made.lastIndexOf("startxref\n");
        if (table < 0 || start < table || (!moves.empty() && table < moves.back().first + moved))
            return false;
        // How far the byte at `offset` of the old document has moved.
        const auto shift = [&moves](qint64 offset) -> qsizetype {
            const auto after = std::ranges::upper_bound(moves, offset, {},
                                                        &std::pair<qsizetype, qsizetype>::first);
            return after == moves.begin() ? 0 : std::prev(after)->second;
        };
        // Entries are 20 bytes each, "OOOOOOOOOO GGGGG n \n", after the "0 COUNT" line.
        qsizetype entry = made.indexOf('\n', table + 6) + 1;
        while (entry > 0 && entry + 20 <= start &&
               (made.at(entry + 17) == 'n' || made.at(entry + 17) == 'f')) {
            if (made.at(entry + 17) == 'n') {
                const qint64 offset = made.mid(entry, 10).toLongLong();
                const QByteArray number =
                    QByteArray::number(offset + shift(offset)).rightJustified(10, '0');
                if (number.size() != 10)
                    return false;
                std::copy(number.begin(), number.end(), made.begin() + entry);
            }
            entry += 20;
        }
        const qsizetype number = start + 10;
        const qsizetype numberEnd = made.indexOf('\n', number);
        const qint64 xref = made.mid(number, numberEnd - number).trimmed().toLongLong();
        made.replace(number, numberEnd - number, QByteArray::number(xref + shift(xref)));
    }
    pdf = std::move(made);
    return true;
}

double PageScale(int width, int height, double dotsPerPixel) {
    // A quarter of what the writer prints whole is left to the page, the rest to the pens
    // and text that reach beyond it; a pixel is at most 2,048 writer dots, so that the largest
    // text drawn as text stays within the rest too.
    constexpr double PageReach = PdfBook::WriterReach / 4, MostDotsPerPixel = 2048;
    double scale = 1;
    const double side = std::max(width, height) * dotsPerPixel;
    while (side * scale > PageReach || dotsPerPixel * scale > MostDotsPerPixel)
        scale /= 2;
    return scale;
}

PdfBook::PdfBook(const QString &title) : writer_(&buffer_) {
    buffer_.open(QIODevice::WriteOnly);
    writer_.setResolution(DotsPerInch);
    writer_.setCreator(QStringLiteral("Korvena"));
    writer_.setTitle(title);
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
}

PdfBook::~PdfBook() {
    Abandon();
}

bool PdfBook::Add(const VectorDevice &vectors, int pixelsPerMetre, Argb background) {
    try {
        const QSize surface = vectors.Surface();
        const PhysicalSize inches = Inches(surface.width(), surface.height(), pixelsPerMetre);
        const double dotsPerPixel = DotsPerInch / PixelsPerInch(pixelsPerMetre);
        // A page too large to be written at full scale is written smaller, in larger units.
        const double scale = PageScale(surface.width(), surface.height(), dotsPerPixel);
        const QSizeF units(inches.width * PointsPerInch * scale,
                           inches.height * PointsPerInch * scale);
        pages_.push_back({units, 1 / scale});
        // The writer takes no page under a point a side (it would keep the last page's size
        // but flip the drawing on a page of none); the exact box replaces this one at Finish,
        // measured from the top the writer drew from.
        const QSizeF written(std::max(units.width(), 1.0), std::max(units.height(), 1.0));
        writer_.setPageSize(QPageSize(written, QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (pages_.size() == 1 ? !painter_.begin(&writer_) : !writer_.newPage())
            return false;
        painter_.resetTransform();
        painter_.scale(dotsPerPixel * scale, dotsPerPixel * scale);
        vectors.Paint(painter_, QColor::fromRgba(background), WriterReach);
        return true;
    } catch (const std::bad_alloc &) {
        Abandon();
        throw;
    }
}

bool PdfBook::Finish(ByteSink &out) {
    try {
        if (!painter_.end())
            return false;
        QByteArray pdf = std::move(buffer_.buffer());
        return ExactPageBoxes(pdf, pages_) &&
               out.Write(pdf.constData(), static_cast<size_t>(pdf.size()));
    } catch (const std::bad_alloc &) {
        Abandon();
        throw;
    }
}

// Lets a painting that ran out of memory go, and what was written of it.
void PdfBook::Abandon() noexcept {
    writer_.Drop(painter_);
    buffer_.buffer().clear();
}

} // namespace korvena
