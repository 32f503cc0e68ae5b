#pragma once

// Large glyphs filled from their outlines. Text up to an em of 64 pixels is FreeType's hinted
// masks; above that the picture has always been Qt's aliased fill of the glyph's path, and these
// pixels are that fill's, bit for bit: the outline scaled as Qt scales it, its curves flattened
// as Qt flattens them, and every edge walked in Qt's fixed-point steps. Past an em of 65,535 no
// font engine renders the glyph; its design outline is scaled exactly, cut to the part around the
// clip and filled the same way, so the cost follows what the clip shows, not the em.

#include "korvena/draw/GlyphGrowth.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

typedef struct FT_FaceRec_ *FT_Face;

namespace korvena {

// The largest em whose outline is quantised to 26.6 pixels as a font engine scales it.
inline constexpr int64_t MaxQuantisedEm = 65535;

// A glyph's outline in pixels, pen origin at (0, 0) on the baseline, y growing down, prepared as
// the fill needs it.
class GlyphOutline {
public:
    bool Empty() const { return ends_.empty(); }
    int64_t Em() const { return em_; }

private:
    friend GlyphOutline LoadGlyphOutline(FT_Face face, unsigned glyph, int64_t em);
    friend std::vector<OutlineEdge> OutlineEdges(const GlyphOutline &outline);
    friend class OutlineFiller;

    struct Point {
        int64_t x, y; // 26.6, y up as in the font
    };
    // Pixels at em_, or, where unitsPerEm_ is set, design units still to be scaled.
    std::vector<Point> points_;
    std::vector<uint8_t> tags_; // FreeType's curve tags
    std::vector<int32_t> ends_; // the last point of each contour
    int64_t em_ = 0;
    int64_t unitsPerEm_ = 0;
};

// The outline of `glyph` of `face` at an em of `em` pixels (1 .. 2^31-1), as Qt would have built
// it: 26.6-quantised up to MaxQuantisedEm, the design outline scaled exactly above. Empty when the
// face has no outline for it. The face's size, transform and active size are as before; its glyph
// slot is not, and the face must not be used by another thread meanwhile.
GlyphOutline LoadGlyphOutline(FT_Face face, unsigned glyph, int64_t em);

// The outline's edges in pixels, y down, pen origin at (0, 0), for growing it (GrowthSpans).
std::vector<OutlineEdge> OutlineEdges(const GlyphOutline &outline);

using SpanCallback = void (*)(void *context, int64_t y, int64_t x0, int64_t x1);

// Fills the outline placed with its pen origin at (originX, originY), nonzero winding: one call
// per run of covered pixels, x0 .. x1 inclusive, rows top down and runs left to right, only for
// pixels inside [clipLeft, clipRight) x [clipTop, clipBottom).
//
// The clip plays the part of the device Qt drew on, a surface or a tile, in its coordinates: Qt
// flattened curves where the glyph lay on the device, so a glyph moved may gain or lose a pixel
// or two. Up to MaxQuantisedEm a smaller clip shows exactly the part of a larger one; above, the
// outline is cut to a window around the clip as it always was, which may move a pixel or two.
// Within +-2^23 (where Qt began clipping paths itself) the pixels are Qt's; further out, moving
// pen and clip together by whole steps of 2^20 moves the pixels and changes nothing else.
void FillOutline(const GlyphOutline &outline, int64_t originX, int64_t originY, int64_t clipLeft,
                 int64_t clipTop, int64_t clipRight, int64_t clipBottom, SpanCallback callback,
                 void *context);

template <typename Sink>
void FillOutline(const GlyphOutline &outline, int64_t originX, int64_t originY, int64_t clipLeft,
                 int64_t clipTop, int64_t clipRight, int64_t clipBottom, Sink &&sink) {
    using S = std::remove_reference_t<Sink>;
    FillOutline(
        outline, originX, originY, clipLeft, clipTop, clipRight, clipBottom,
        [](void *context, int64_t y, int64_t x0, int64_t x1) {
            (*static_cast<S *>(context))(y, x0, x1);
        },
        const_cast<void *>(static_cast<const void *>(std::addressof(sink))));
}

} // namespace korvena
