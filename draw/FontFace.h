#pragma once

// One font file opened through FreeType for one layout, with the design tables text is measured
// by and the glyph masks already rendered. Faces are found through fontconfig: the face a family
// name stands for, and the faces that stand in for characters it lacks.

#include "korvena/draw/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct FT_FaceRec_ *FT_Face;

namespace korvena {

// A font file and the face in it, as fontconfig names them.
struct FaceLocation {
    std::string file;
    int index = 0;
    std::string family; // its English family name where it has one (UTF-8)
};

// The face fontconfig chooses for the family (a substituted name or any other).
FaceLocation MatchFamily(const std::string &family);
// The faces fontconfig would fall back on for the family, best first, each with the characters
// it has asked through HasCharacter.
std::vector<FaceLocation> FallbackFaces(const std::string &family);
bool HasCharacter(const FaceLocation &face, char32_t character);

class FontFace {
public:
    // Opens the face; Valid() is false where the file can't be read.
    explicit FontFace(const FaceLocation &location);
    ~FontFace();
    FontFace(const FontFace &) = delete;
    FontFace &operator=(const FontFace &) = delete;

    bool Valid() const { return face_ != nullptr; }
    FT_Face Handle() const { return face_; }
    const FaceLocation &Location() const { return location_; }

    uint32_t GlyphIndex(char32_t character) const;
    // A design table ("hmtx", "GSUB" ...), empty when the face has none.
    std::vector<uint8_t> Table(const char *tag) const;

    int64_t unitsPerEm = 0;
    int64_t winAscent = 0, winDescent = 0;
    int64_t halfWidth = 0; // design units of one half-width cell of a monospaced face
    std::vector<uint8_t> hmtx;
    int numHMetrics = 0;

    // The glyph's advance in design units.
    int64_t DesignAdvance(uint32_t glyph) const;
    // The glyph's hinted monochrome mask at `em` pixels (em <= TextLayout::MaxMaskEm), its
    // hinted outline grown by thicken / 2 pixels on every side (round corners) where thicken > 0.
    const GlyphMask *Mask(uint32_t glyph, int64_t em, int64_t thicken = 0);
    // The unhinted outline, scaled to `em` pixels.
    GlyphPath Outline(uint32_t glyph, int64_t em) const;

private:
    FaceLocation location_;
    FT_Face face_ = nullptr;
    static constexpr size_t MaxMaskBytes = size_t{16} << 20;
    int64_t maskEm_ = 0, maskThicken_ = 0;
    std::map<uint32_t, GlyphMask> masks_;
    size_t maskBytes_ = 0; // the bits of masks_
};

} // namespace korvena
