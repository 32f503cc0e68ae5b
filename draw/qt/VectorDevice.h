#pragma once

// The vector device: keeps what the canvas draws as ideal shapes and text, and paints it through
// any QPainter afterwards (the SVG document, a PDF writer), once the page's size is known. Shapes
// lie on the pixel grid where the raster device puts them: outlines on pixel centres (odd pens)
// or pixel edges (even pens), the same start and direction for dash patterns, the same text
// cells and character places. Clipped to the surface, so a huge shape costs no more than one on
// the surface and no viewer meets coordinates beyond its range.

#include "korvena/draw/CanvasDevice.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QSize>

#include <limits>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace korvena {

class VectorDevice : public CanvasDevice {
public:
    void Begin(int width, int height) override;
    void ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const DeviceStroke &stroke) override;
    void WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) override;
    void Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) override;
    void FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb color) override;
    void Glyphs(const DeviceText &text) override;
    void TurnedGlyphs(const DeviceTurnedText &text) override;

    // Text from now on is kept as its glyphs' outlines, never as characters: a document it is
    // placed in gains no text to find or copy, and no font.
    void KeepTextAsOutlines() { textAsOutlines_ = true; }
    // How the drawing is painted, set before it is drawn: mirrored left for right (the whole
    // drawing, its text still text), and text as its glyphs' outlines rather than characters in
    // a font, for viewers without the fonts.
    void SetLook(bool mirrored, bool textAsOutlines) {
        mirrored_ = mirrored;
        // A stamp's text, kept as outlines, stays so.
        textAsOutlines_ = textAsOutlines_ || textAsOutlines;
    }

    // The surface's size as Begin gave it.
    QSize Surface() const { return surface_; }
    size_t OperationCount() const { return operations_.size(); }

    // Paints everything in surface pixels (the painter's transform maps them to the page),
    // clipped to the surface, over the background (nothing where it is transparent). No
    // coordinate or pen width handed to the painter lies beyond `reach` of its device's units
    // (its transform taken into account) where the surface itself lies within it: pens wider
    // than that are painted as their outlines, cut to the surface.
    void Paint(QPainter &painter, QColor background,
               double reach = std::numeric_limits<double>::infinity()) const;

private:
    enum class Kind { ThinLine, WideLine, Shape, Box, Glyphs, Turned, Ink };

    // A glyph at its own place and turn: its character as text, or, where it has none (a
    // vertical form), its outline from the face.
    struct Turned {
        QString character;
        QPainterPath outline;
        int64_t penX = 0, cellWidth = 0;
        double centreX = 0, centreY = 0, angle = 0;
        QPainterPath thickened; // thickened text: the outline the pen goes along
    };

    // A character of upright text at its place from the cell's left: as text, or, where a
    // document can't hold it as text (a control character), as its glyphs' outlines.
    struct Character {
        QString text;
        int64_t x = 0;
        QPainterPath outline;
    };

    // What text operations carry beyond their place and colour: the font, and the characters,
    // turned glyphs or outlines.
    struct Text {
        QFont font;
        std::vector<Character> characters; // upright glyphs
        std::vector<Turned> turned;        // turned glyphs
        QPainterPath ink;                  // outlines already cut to the surface
        // Thickened text: a round pen this wide goes along the glyphs' outlines (upright text:
        // `thickened`, from the cell's left on the baseline; turned text: each glyph's own).
        int64_t thicken = 0;
        QPainterPath thickened;
    };

    // One drawing operation as the canvas settled it. Kept small, since a script may draw
    // hundreds of thousands of them: dash patterns and text lie beside it, named by index.
    struct Operation {
        Kind kind = Kind::Shape;
        int width = 1;
        int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // ends of a line; left, top, right, bottom
        int64_t cornerWidth = 1, cornerHeight = 1;
        QRgb color = 0;
        QRgb gapColor = 0;
        QRgb fill = 0;
        uint32_t dashes = 0;    // in patterns_; the first is the solid pen's, no pattern
        uint32_t text = 0;      // in texts_, for glyphs, turned glyphs and ink
        bool paintGaps = false; // thin pens: the gaps in gapColor; shapes: a solid brush
    };

    uint32_t Pattern(std::span<const int> dashes);
    void Push(Operation op, Text text);
    void PaintOperation(QPainter &painter, const Operation &op, double reach) const;
    const QFont &OutputFont(const TextLayout &layout);
    void Ink(QPainterPath ink, Argb color, int64_t thicken);
    QRectF OutlineWindow(int64_t thicken = 0) const;
    void Thicken(QPainter &painter, const QPainterPath &outline, int64_t thicken, QRgb color) const;

    QSize surface_;
    std::vector<Operation> operations_;
    std::vector<std::vector<int>> patterns_{{}};
    std::vector<Text> texts_;
    FontRequest requestedFont_;
    std::optional<QFont> outputFont_;
    bool mirrored_ = false;
    bool textAsOutlines_ = false;
};

} // namespace korvena
