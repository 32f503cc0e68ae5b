#pragma once

// Vector output of a rendering: a canvas observer that records every drawing operation with the
// pen, brush and font it drew with, and paints them again through any QPainter (an SVG
// generator, a PDF writer) as shapes and text, placed on the pixel grid the way the rasteriser
// places them and clipped to the surface.

#include "platform/qt/CanvasObserver.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include <vector>

class QPainter;

namespace korvena {

class VectorRecorder : public CanvasObserver {
public:
    void LineDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) override;
    void RectangleDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) override;
    void RoundRectDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2, int cornerWidth,
                        int cornerHeight) override;
    void EllipseDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) override;
    void TextDrawn(const TCanvas &canvas, int x, int y, const AnsiString &text) override;

    size_t OperationCount() const { return operations_.size(); }

    // Paints the drawing in surface pixels (the caller's transform maps them to the page),
    // clipped to a surface of the given size; first the white surface unless transparent.
    void Paint(QPainter &painter, QSize surface, bool transparent) const;

private:
    enum class Shape { Line, Rectangle, RoundRect, Ellipse, Text };

    // One drawing operation with the state it drew with.
    struct Operation {
        Shape shape;
        int x1, y1, x2, y2;
        int cornerWidth = 0, cornerHeight = 0;
        QColor penColor;
        int penWidth;
        int penStyle;
        QColor brushColor;
        bool brushSolid;
        // Text only: the decoded text, its font, colour and cell.
        QString text;
        QFont font;
        QColor fontColor;
        int textWidth = 0, ascent = 0, textHeight = 0;
        // Where each character starts, from the cell's left (a surrogate pair counts once).
        std::vector<int> characterX;
    };

    Operation Record(Shape shape, const TCanvas &canvas, int x1, int y1, int x2, int y2);

    std::vector<Operation> operations_;
};

} // namespace korvena
