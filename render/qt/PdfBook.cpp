#include "korvena/render/qt/PdfBook.h"

#include "korvena/draw/qt/VectorDevice.h"
#include "korvena/render/ByteSink.h"
#include "korvena/render/PageSize.h"

#include <QPageSize>

#include <algorithm>
#include <cmath>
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
        const PhysicalSize inches =
            Inches(vectors.Surface().width(), vectors.Surface().height(), pixelsPerMetre);
        const QSizeF points(inches.width * PointsPerInch, inches.height * PointsPerInch);
        sizes_.push_back(points);
        writer_.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (sizes_.size() == 1 ? !painter_.begin(&writer_) : !writer_.newPage())
            return false;
        const double scale = DotsPerInch / PixelsPerInch(pixelsPerMetre);
        painter_.resetTransform();
        painter_.scale(scale, scale);
        vectors.Paint(painter_, QColor::fromRgba(background));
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
        return ExactPageBoxes(pdf, sizes_) &&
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
