#pragma once

// Text cells as scripts measure them, for the canvas and every device: a requested font (the
// face name as the script gave it, an em in pixels, a weight) matched through the substitution
// table and fontconfig, integer advances from each glyph's design units, ascent and descent from
// the face's win metrics, characters the face lacks from fontconfig's fallback faces, and the
// glyphs themselves from FreeType: monochrome masks, outlines and vertical forms.

#include "korvena/platform/AnsiString.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvena {

// A font as the canvas asks for it.
struct FontRequest {
    AnsiString face; // CP932 bytes, as the script named it
    int64_t em = 0;  // pixels
    int weight = 400;
    // Strokes thickened by this many pixels: each glyph's outline grown by half of it on every
    // side, with round corners, as a round pen of this width drawn along it would grow it.
    int64_t thicken = 0;

    bool operator==(const FontRequest &) const = default;
};

// One glyph of laid-out text: which face draws it, and its pen position from the cell's left.
struct PlacedGlyph {
    // A private-use character no face has (a byte that is no CP932, a user-defined character
    // without its font): it keeps its place and draws nothing, in every output alike.
    static constexpr int NoFace = -1;

    int face; // index into TextLayout::Faces(), or NoFace
    uint32_t glyph;
    int64_t x;
};

// A glyph's outline in pixels of the layout's em, pen origin at (0, 0) on the baseline, y down:
// closed contours of lines and quadratic and cubic curves.
struct GlyphPath {
    enum class Verb : uint8_t { Move, Line, Quad, Cubic };
    std::vector<Verb> verbs;
    std::vector<double> points; // x, y pairs: 1 for Move and Line, 2 for Quad, 3 for Cubic

    bool Empty() const { return verbs.empty(); }
};

// A glyph rendered as a monochrome mask: `width` x `height` bits, rows `pitch` bytes apart, most
// significant bit first; its top-left pixel lies at (left, -top) from the pen origin.
struct GlyphMask {
    int64_t left = 0, top = 0;
    int64_t width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> bits;

    bool At(int64_t x, int64_t y) const {
        return (bits[static_cast<size_t>(y * pitch + x / 8)] >> (7 - x % 8)) & 1;
    }
};

// Where ink lies: columns and rows from left and top up to, not including, right and bottom.
struct InkBox {
    int64_t left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const InkBox &) const = default;
};

// Widens `ink` (none yet: made) to take in `box` too.
inline void Include(std::optional<InkBox> &ink, const InkBox &box) {
    if (!ink) {
        ink = box;
        return;
    }
    ink->left = std::min(ink->left, box.left);
    ink->top = std::min(ink->top, box.top);
    ink->right = std::max(ink->right, box.right);
    ink->bottom = std::max(ink->bottom, box.bottom);
}

class FontFace;
struct FaceLocation;

// One requested font at one em, prepared once and reused. Advances are round(design advance x em
// / units per em); a fixed-pitch face keeps every character a whole multiple of its half-width
// advance, so full-width characters are exactly twice as wide. Not shared between threads.
class TextLayout {
public:
    // Ems above this are filled from outlines rather than FreeType's masks, as they always were:
    // the pixels of such text follow the outline fill.
    static constexpr int64_t MaxMaskEm = 64;
    // A font engine renders no em above this; documents take such text as outlines too.
    static constexpr int64_t MaxRenderedEm = 65535;

    explicit TextLayout(const FontRequest &request);
    ~TextLayout();
    TextLayout(const TextLayout &) = delete;
    TextLayout &operator=(const TextLayout &) = delete;

    const FontRequest &Request() const { return request_; }
    bool Matches(const FontRequest &request) const { return request == request_; }

    int64_t Em() const { return request_.em; }
    int64_t Ascent() const { return ascent_; }
    int64_t Descent() const { return descent_; }
    // The family of the face the request found (UTF-8), as documents name it.
    const std::string &Family() const;

    // Lays the text (UTF-16) out into glyphs (cleared first) and returns its width.
    int64_t Layout(std::u16string_view text, std::vector<PlacedGlyph> &glyphs);

    // The faces glyphs refer to; the first is the requested font's own.
    size_t FaceCount() const { return faces_.size(); }
    const std::string &FaceFamily(int face) const;

    // True for an em beyond what a font engine renders: documents then draw outlines.
    bool DrawsOutlines() const { return request_.em > MaxRenderedEm; }

    // A glyph's outline (empty where the face is not there or the glyph has none).
    GlyphPath Outline(int face, uint32_t glyph) const;

    // The glyph's monochrome mask at this em (hinted, as FreeType renders it, then thickened);
    // for ems up to MaxMaskEm. Kept until the layout goes. Null where the face has none.
    const GlyphMask *Mask(int face, uint32_t glyph) const;

    // Where the glyph's ink lies from its pen origin (y down, the baseline at 0): its mask's
    // pixels for ems up to MaxMaskEm (thickening included, exactly as drawn), its outline's
    // points beyond, widened by (thicken + 1) / 2 on each side. Nothing for a glyph without.
    std::optional<InkBox> Ink(int face, uint32_t glyph) const;

    // Fills the glyph from its outline with its pen origin at (originX, originY), calling
    // sink(y, x0, x1) for each run of pixels x0..x1 inside [0, clipWidth) x [0, clipHeight).
    // A thickened glyph is its outline's fill and then its grown outline's: runs may overlap, so
    // the sink should paint, not count.
    using SpanSink = std::function<void(int64_t y, int64_t x0, int64_t x1)>;
    void FillGlyph(int face, uint32_t glyph, int64_t originX, int64_t originY, int64_t clipWidth,
                   int64_t clipHeight, const SpanSink &sink) const;

    // The advance of a full-width character (the ideographic space; the em where the face
    // has none): the width of a vertical column.
    int64_t FullWidth();

    // The glyph of a face's vertical alternates ('vert' and 'vrt2' single substitutions) that
    // stands in for the glyph in vertical text, or the glyph itself where the face has none.
    uint32_t VerticalForm(int face, uint32_t glyph);

    // The FreeType face behind an index, for the fill (null where there is none).
    FontFace *Face(int face) const;

private:
    int64_t Advance(int face, uint32_t glyph) const;
    std::optional<InkBox> MeasureInk(int face, uint32_t glyph) const;
    int FaceFor(char32_t character);

    FontRequest request_;
    int64_t ascent_ = 0, descent_ = 0;
    std::vector<std::unique_ptr<FontFace>> faces_;
    int64_t fullWidth_ = -1;
    std::vector<std::optional<std::vector<std::pair<uint32_t, uint32_t>>>> verticalForms_;
    bool fallbacksLoaded_ = false;
    std::vector<FaceLocation> fallbacks_; // fallback faces not opened yet
    mutable std::unordered_map<uint64_t, std::optional<InkBox>> inks_; // by face and glyph
};

} // namespace korvena
