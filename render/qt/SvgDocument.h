#pragma once

// SVG output: a paint device whose QPainter drawing is written as SVG 1.2 Tiny with every number
// exact, the shortest text that reads back as the same double and never in exponent form, so a
// picture of any size keeps its coordinates, its physical size and its turned text to the bit.

#include "korvena/render/qt/DroppablePainting.h"

#include <QPaintDevice>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <string>

class QIODevice;

namespace korvena {

class SvgPaintEngine;

// The shortest decimal text that reads back as exactly `value`, in fixed notation: 1000003 for
// 1000003, 0.1 for 0.1, 0 for -0.
std::string SvgNumber(double value);

// Text as XML character data or an attribute value: markup characters escaped, and characters
// XML may not hold at all (controls, lone surrogates, U+FFFE/U+FFFF) as U+FFFD.
std::string SvgEscaped(const QString &text);

// The CSS font-family list text in `family` is written with: that face first, then the faces
// Japanese systems have of its kind (Mincho or Gothic, proportional or not) and the generic
// family, so that a viewer without the face shows the nearest one it has:
// "'IPAMincho', 'IPA明朝', 'Noto Serif CJK JP', ..., serif". Not escaped for XML.
QString SvgFontFamilies(const QString &family);

// An SVG document painted through QPainter: user units are the `viewBox` pixels, the document's
// physical size is given in millimetres. The document is written to `out` when the painter ends;
// QPainter::end() is false when the output failed or something was drawn that the writer can't
// express (see SvgPaintEngine).
class SvgDocument : public Droppable<QPaintDevice> {
public:
    SvgDocument(QIODevice &out, QSize viewBox, QSizeF millimetres, QString title,
                QString description);
    ~SvgDocument() override;

    QPaintEngine *paintEngine() const override;

    // Drops what has been painted so far, freeing its memory, and ends the painter without
    // writing anything. For a painting that ran out of memory.
    void Abandon(QPainter &painter);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class SvgPaintEngine;

    QIODevice &out_;
    QSize viewBox_;
    QSizeF millimetres_;
    QString title_;
    QString description_;
    std::unique_ptr<SvgPaintEngine> engine_;
};

} // namespace korvena
