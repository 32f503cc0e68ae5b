#pragma once

// Text cells as scripts measure them: integer advances taken from each glyph's design units,
// ascent and descent from the face's win metrics, glyphs placed at whole pixels and drawn
// without antialiasing.

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvena {

// One glyph of laid-out text: which face draws it, and its pen position from the cell's left.
struct PlacedGlyph {
    int face; // index into RasterFont::Faces()
    quint32 glyph;
    int64_t x;
};

// One requested font at one pixel size (its em), prepared once and reused. Advances are
// round(design advance x em / units per em); a fixed-pitch face keeps every character a whole
// multiple of its half-width advance, so full-width characters are exactly twice as wide.
// Characters the face lacks come from Qt's fallback faces.
class RasterFont {
public:
    explicit RasterFont(const QFont &font);

    // True for the font this was made from (the cache key).
    bool Matches(const QFont &font) const { return font == requested_; }

    int64_t Ascent() const { return ascent_; }
    int64_t Descent() const { return descent_; }

    // Lays the text out into glyphs (cleared first) and returns its width. Without glyph
    // rendering (a face too large to render) the glyphs are left out but the width stays.
    int64_t Layout(const QString &text, std::vector<PlacedGlyph> &glyphs);

    // The faces glyphs refer to; the first is the requested font's own (invalid for an em of 0).
    const std::vector<QRawFont> &Faces() const { return faces_; }

    // True for an em beyond what the font engine renders (more than 65,535 pixels): the faces
    // are then at their design size, and glyphs are drawn from Outline.
    bool DrawsOutlines() const { return outlines_; }
    // A glyph's outline in pixels of this em, its pen origin at (0, 0) on the baseline; empty
    // where the face is not there.
    QPainterPath Outline(int face, quint32 glyph) const;

    // The em in pixels (0 when the font gives none).
    int64_t Em() const { return em_; }

    // The advance of a full-width character (the ideographic space; the em where the face
    // has none): the width of a vertical column.
    int64_t FullWidth();

    // The glyph of a face's vertical alternates ('vert' and 'vrt2' single substitutions) that
    // stands in for the glyph in vertical text, or the glyph itself where the face has none.
    quint32 VerticalForm(int faceIndex, quint32 glyph);

private:
    struct Metrics {
        QByteArray hmtx;
        int numHMetrics = 0;
        int64_t unitsPerEm = 0;
        int64_t winAscent = 0, winDescent = 0;
        int64_t halfWidth = 0; // design units of one half-width cell of a monospaced face
    };

    static Metrics MetricsOf(const QRawFont &face);
    int64_t Advance(int faceIndex, quint32 glyph) const;
    QRawFont DrawnFace(const QRawFont &face) const;
    int FaceIndex(const QRawFont &face);
    int64_t LayoutWithFallback(const QString &text, std::vector<PlacedGlyph> &glyphs);

    QFont requested_;
    QFont drawFont_;
    int64_t em_ = 0;
    bool outlines_ = false;
    int64_t ascent_ = 0, descent_ = 0;
    QRawFont indexFace_; // maps characters to glyphs even when the em is too large to render
    std::vector<QRawFont> faces_;
    std::vector<QRawFont> keys_; // each face as layouts name it
    std::vector<Metrics> metrics_;
    QList<quint32> indexes_;
    int64_t fullWidth_ = -1;
    // Per face, read on first use: glyph to vertical form, sorted by glyph.
    std::vector<std::optional<std::vector<std::pair<quint32, quint32>>>> verticalForms_;
};

} // namespace korvena
