/*
 * Finds font faces through fontconfig and opens them through one process-wide FreeType library.
 * Per family it caches the matched face and the sorted fallback list, and per file and index it
 * caches the character set HasCharacter reads. FallbackFaces has to list a face before
 * HasCharacter can answer true for it, because only FallbackFaces fills that character-set map. A
 * FontFace reads its hhea, hmtx and OS/2 tables once at construction for advances and
 * ascent/descent. Mask renders hinted monochrome glyphs, optionally grown around their outline,
 * into a cache tied to one em and thickening, while Outline decomposes the unscaled outline into a
 * pixel path through PathMaker's callbacks.
 */
#include "korvena/draw/FontFace.h"

#include "korvena/draw/GlyphGrowth.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace korvena {

namespace {

// One FreeType library for the process: faces are opened and closed under its lock, and each
// face is used by one layout, in one thread, as FreeType requires.
std::mutex LibraryLock;

// Initialised on the first call only; a failed FT_Init_FreeType leaves null, which each FontFace
// constructor then treats as an unreadable face.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

std::once_flag FontconfigReady;

// FcInit runs once per process, before the first fontconfig query made by MatchFamily or
// FallbackFaces.
void EnsureFontconfig() {
    std::call_once(FontconfigReady, [] { FcInit(); });
}

// Reads a big-endian 16-bit value, as sfnt tables store them; the caller checks that offset + 1
// lies inside the table. For example, the bytes 0x01 0x2C give 300.
uint16_t U16(const std::vector<uint8_t> &table, size_t offset) {
    return static_cast<uint16_t>(table[offset] << 8 | table[offset + 1]);
}

// The English family name of a pattern where it has one (fontconfig lists a face's names in the
// order of the user's languages), otherwise its first.
std::string FamilyOf(FcPattern *pattern) {
    FcChar8 *name = nullptr;
    FcChar8 *lang = nullptr;
    // FC_FAMILYLANG at the same index i gives the language of the i-th family name, so each name
    // is paired with its own language.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcPatternGetString(pattern, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char *>(lang)) == "en")
            return reinterpret_cast<const char *>(name);
    }
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch)
        return reinterpret_cast<const char *>(name);
    // Empty when the pattern has no family at all.
    return {};
}

FaceLocation LocationOf(FcPattern *pattern) {
    FaceLocation location;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
        location.file = reinterpret_cast<const char *>(file);
    // The result is ignored, so a pattern without FC_INDEX leaves the index at its initial 0.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &location.index);
    location.family = FamilyOf(pattern);
    return location;
}

// Each optional stays empty until its own query has run, so a family's match and its fallbacks are
// filled independently.
struct FamilyFaces {
    std::optional<FaceLocation> match;
    std::optional<std::vector<FaceLocation>> fallbacks;
};

// What fontconfig said of each family, asked once per process.
std::mutex FamiliesLock;
std::unordered_map<std::string, FamilyFaces> &Families() {
    static std::unordered_map<std::string, FamilyFaces> families;
    return families;
}

struct PatternDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// FcFontMatch and FcFontSort expect a pattern that has already been through the configuration's
// substitutions and the defaults.
Pattern FamilyPattern(const std::string &family) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The characters of the faces fallbacks are chosen from, by file and index.
std::mutex CharsetsLock;
// Entries are never destroyed; each maps a file and face index to the character set copied from
// fontconfig.
std::map<std::pair<std::string, int>, FcCharSet *> &Charsets() {
    static std::map<std::pair<std::string, int>, FcCharSet *> charsets;
    return charsets;
}

} // namespace

// The lock is released during the fontconfig query, so two threads may query the same family; the
// later one overwrites the entry with the same answer. A failed match is cached as an empty
// location, which FontFace opens as invalid.
FaceLocation MatchFamily(const std::string &family) {
    EnsureFontconfig();
    {
        const std::lock_guard lock(FamiliesLock);
        const auto found = Families().find(family);
        if (found != Families().end() && found->second.match)
            return *found->second.match;
    }
    const Pattern pattern = FamilyPattern(family);
    FcResult result = FcResultNoMatch;
    FaceLocation location;
    if (FcPattern *matched = FcFontMatch(nullptr, pattern.get(), &result)) {
        location = LocationOf(matched);
        FcPatternDestroy(matched);
    }
    const std::lock_guard lock(FamiliesLock);
    Families()[family].match = location;
    return location;
}

std::vector<FaceLocation> FallbackFaces(const std::string &family) {
    EnsureFontconfig();
    {
        const std::lock_guard lock(FamiliesLock);
        const auto found = Families().find(family);
        if (found != Families().end() && found->second.fallbacks)
            return *found->second.fallbacks;
    }
    const Pattern pattern = FamilyPattern(family);
    FcResult result = FcResultNoMatch;
    std::vector<FaceLocation> faces;
    // Trimming with FcTrue drops fonts that add no new coverage to those sorted before them.
    if (FcFontSet *set = FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result)) {
        const std::lock_guard lock(CharsetsLock);
        for (int i = 0; i < set->nfont; ++i) {
            FaceLocation location = LocationOf(set->fonts[i]);
            FcCharSet *charset = nullptr;
            // operator[] inserts a null entry for every face seen, and only the first charset
            // found for a file and index is copied in; later sorts reuse it.
            auto &known = Charsets()[{location.file, location.index}];
            if (known == nullptr &&
                FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
                known = FcCharSetCopy(charset);
            faces.push_back(std::move(location));
        }
        FcFontSetDestroy(set);
    }
    const std::lock_guard lock(FamiliesLock);
    Families()[family].fallbacks = faces;
    return faces;
}

// False for faces FallbackFaces never listed, and for faces listed without a charset.
bool HasCharacter(const FaceLocation &face, char32_t character) {
    const std::lock_guard lock(CharsetsLock);
    const auto found = Charsets().find({face.file, face.index});
    return found != Charsets().end() && found->second != nullptr &&
           FcCharSetHasChar(found->second, character);
}

FontFace::FontFace(const FaceLocation &location) : location_(location) {
    {
        // FT_New_Face and FT_Done_Face touch the shared library, so both run under LibraryLock;
        // everything else on the face stays with its one user.
        const std::lock_guard lock(LibraryLock);
        FT_Library library = Library();
        if (library == nullptr || location.file.empty() ||
            FT_New_Face(library, location.file.c_str(), location.index, &face_) != 0)
            face_ = nullptr;
    }
    if (face_ == nullptr)
        return;
    unitsPerEm = face_->units_per_EM;
    // hhea's numberOfHMetrics (offset 34) is capped by how many 4-byte entries hmtx really holds:
    // a 400-byte hmtx caps it at 100.
    const std::vector<uint8_t> hhea = Table("hhea");
    hmtx = Table("hmtx");
    if (hhea.size() >= 36)
        numHMetrics = std::min<int>(U16(hhea, 34), static_cast<int>(hmtx.size() / 4));
    const std::vector<uint8_t> os2 = Table("OS/2");
    if (os2.size() >= 78) {
        // usWinAscent and usWinDescent sit at offsets 74 and 76 of an OS/2 table of at least 78
        // bytes.
        winAscent = U16(os2, 74);
        winDescent = U16(os2, 76);
        // A monospaced face (PANOSE proportion 9) measures in whole half-width cells.
        const auto averageWidth = static_cast<int16_t>(U16(os2, 2));
        // os2[35] is the fourth PANOSE byte, which starts at 32. halfWidth stays 0 when the face
        // isn't proportion 9 or its signed average width isn't positive.
        if (os2[32 + 3] == 9 && averageWidth > 0)
            halfWidth = averageWidth;
    } else if (hhea.size() >= 8) {
        // Without OS/2, hhea's ascender (offset 4) and descender (offset 6, negative below the
        // baseline, hence negated) are used, each clamped to at least 0.
        winAscent = std::max<int64_t>(static_cast<int16_t>(U16(hhea, 4)), 0);
        winDescent = std::max<int64_t>(-static_cast<int16_t>(U16(hhea, 6)), 0);
    }
}

FontFace::~FontFace() {
    if (face_ != nullptr) {
        const std::lock_guard lock(LibraryLock);
        FT_Done_Face(face_);
    }
}

uint32_t FontFace::GlyphIndex(char32_t character) const {
    // Glyph 0, the missing glyph, is also the answer for an invalid face.
    return face_ != nullptr ? FT_Get_Char_Index(face_, character) : 0;
}

std::vector<uint8_t> FontFace::Table(const char *tag) const {
    std::vector<uint8_t> table;
    if (face_ == nullptr || !FT_IS_SFNT(face_))
        return table;
    const FT_ULong name = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
    FT_ULong length = 0;
    // The first call only asks the length; a failure on the second load leaves the table empty.
    // The tag needs four characters.
    if (FT_Load_Sfnt_Table(face_, name, 0, nullptr, &length) != 0 || length == 0)
        return table;
    table.resize(length);
    if (FT_Load_Sfnt_Table(face_, name, 0, table.data(), &length) != 0)
        table.clear();
    return table;
}

int64_t FontFace::DesignAdvance(uint32_t glyph) const {
    if (numHMetrics > 0) {
        // Glyphs past the last long metric share its advance, so the index is clamped. With
        // numHMetrics 50, glyph 80 reads entry 49 at byte 196.
        const auto entry = static_cast<size_t>(std::min<int64_t>(glyph, numHMetrics - 1));
        return U16(hmtx, entry * 4);
    }
    FT_Fixed advance = 0;
    // Without hmtx, FreeType's unscaled advance is used, and 0 when that fails.
    if (face_ == nullptr || FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return advance;
}

namespace {

// A monochrome bitmap placed with its top-left pixel at (left, -top) from the pen origin.
struct PlacedBitmap {
    const FT_Bitmap *bitmap;
    int64_t left, top;

    bool At(int64_t x, int64_t y) const {
        // MONO packs eight pixels a byte, most significant bit first; other pixel modes count a
        // pixel as set at 128 or more.
        const unsigned char *row = bitmap->buffer + y * bitmap->pitch;
        return bitmap->pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1
                                                        : row[x] >= 128;
    }
};

} // namespace

const GlyphMask *FontFace::Mask(uint32_t glyph, int64_t em, int64_t thicken) {
    if (face_ == nullptr || em <= 0 || em > TextLayout::MaxMaskEm)
        return nullptr;
    // The cache holds one em and thickening. Changing either drops every mask, so alternating
    // sizes rebuilds each time. A failed FT_Set_Pixel_Sizes returns null before maskEm_ is
    // updated, so the next call tries again.
    if (maskEm_ != em || maskThicken_ != thicken) {
        masks_.clear();
        maskBytes_ = 0;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0)
            return nullptr;
        maskEm_ = em;
        maskThicken_ = thicken;
    }
    const auto found = masks_.find(glyph);
    if (found != masks_.end())
        return &found->second;
    // Thickened masks may be a megabit each: past the bound, the kept ones go and are made
    // again when asked for. A mask given out is used before the next is asked for.
    if (maskBytes_ > MaxMaskBytes) {
        masks_.clear();
        maskBytes_ = 0;
    }
    // The entry exists before loading, so a glyph that fails to load or render stays cached, and
    // is returned, as an empty mask.
    GlyphMask &mask = masks_[glyph];
    // Hinted for a monochrome target, as the glyphs were always drawn.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0)
        return &mask;
    FT_GlyphSlot slot = face_->glyph;
    // The edges to grow are the hinted outline's, taken before the slot renders it.
    const std::vector<OutlineEdge> edges = thicken > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE
                                               ? FlattenOutline(slot->outline, 1.0 / 64)
                                               : std::vector<OutlineEdge>();
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return &mask;
    // The loop below takes a list of pieces, though only the slot's one bitmap is placed here.
    std::vector<PlacedBitmap> pieces{{&slot->bitmap, slot->bitmap_left, slot->bitmap_top}};
    // The mask covers every piece that has pixels; its bits are their union.
    bool first = true;
    // Bounds are in glyph pixels with y down, so a bitmap's top row is at -bitmap_top.
    int64_t left = 0, top = 0, right = 0, bottom = 0; // bottom as -top: rows grow down
    for (const PlacedBitmap &piece : pieces) {
        if (piece.bitmap->width == 0 || piece.bitmap->rows == 0)
            continue;
        const int64_t pieceRight = piece.left + piece.bitmap->width;
        const int64_t pieceBottom = -piece.top + piece.bitmap->rows;
        left = first ? piece.left : std::min(left, piece.left);
        top = first ? -piece.top : std::min(top, -piece.top);
        right = first ? pieceRight : std::max(right, pieceRight);
        bottom = first ? pieceBottom : std::max(bottom, pieceBottom);
        first = false;
    }
    const double radius = static_cast<double>(thicken) / 2;
    // Each edge widens the bounds by the radius and a pixel of margin. With thicken 3 (radius 1.5)
    // and x from 2.0 to 5.0, the bounds run from floor(0.5) - 1 = -1 to ceil(6.5) + 1 = 8.
    for (const OutlineEdge &e : edges) {
        // The pixels whose centres lie within the radius of the edge, and a pixel more.
        const auto lowest = [radius](double a, double b) {
            return static_cast<int64_t>(std::floor(std::min(a, b) - radius)) - 1;
        };
        const auto highest = [radius](double a, double b) {
            return static_cast<int64_t>(std::ceil(std::max(a, b) + radius)) + 1;
        };
        left = first ? lowest(e.x0, e.x1) : std::min(left, lowest(e.x0, e.x1));
        top = first ? lowest(e.y0, e.y1) : std::min(top, lowest(e.y0, e.y1));
        right = first ? highest(e.x0, e.x1) : std::max(right, highest(e.x0, e.x1));
        bottom = first ? highest(e.y0, e.y1) : std::max(bottom, highest(e.y0, e.y1));
        first = false;
    }
    // Still true when there are no pixels and no edges, as for a blank glyph: width and height
    // stay 0 and only the placement is set.
    if (first) {
        mask.left = slot->bitmap_left;
        mask.top = slot->bitmap_top;
        return &mask;
    }
    mask.left = left;
    mask.top = -top;
    mask.width = right - left;
    mask.height = bottom - top;
    // Rows are rounded up to whole bytes: a width of 10 gives a pitch of 2.
    mask.pitch = (mask.width + 7) / 8;
    mask.bits.assign(static_cast<size_t>(mask.pitch * mask.height), 0);
    maskBytes_ += mask.bits.size();
    const auto set = [&mask](int64_t mx, int64_t my) {
        mask.bits[static_cast<size_t>(my * mask.pitch + mx / 8)] |=
            static_cast<uint8_t>(0x80 >> (mx % 8));
    };
    // The offsets -left and -top are passed so that runs come back in mask coordinates, each
    // inclusive from x0 to x1.
    GrowthSpans(edges, radius, static_cast<double>(-left), static_cast<double>(-top), 0, 0,
                mask.width, mask.height, [&set](int64_t y, int64_t x0, int64_t x1) {
                    for (int64_t x = x0; x <= x1; ++x)
                        set(x, y);
                });
    // The rendered bitmap is ORed over the grown outline, so the mask is their union; dx and dy
    // place the piece inside the mask's bounds.
    for (const PlacedBitmap &piece : pieces) {
        const int64_t dx = piece.left - left, dy = -piece.top - top;
        for (int64_t y = 0; y < piece.bitmap->rows; ++y) {
            for (int64_t x = 0; x < piece.bitmap->width; ++x) {
                if (piece.At(x, y))
                    set(dx + x, dy + y);
            }
        }
    }
    return &mask;
}

namespace {

// Collects an outline in design units into a path in pixels, y down.
struct PathMaker {
    GlyphPath path;
    double scale;

    // FreeType's y grows up and the path's grows down, hence the negation. The scale is em /
    // unitsPerEm.
    void Point(const FT_Vector *v) {
        path.points.push_back(static_cast<double>(v->x) * scale);
        path.points.push_back(-static_cast<double>(v->y) * scale);
    }
    // Each callback returns 0 so that FT_Outline_Decompose goes on to the next segment.
    static int Move(const FT_Vector *to, void *user) {
        auto *m = static_cast<PathMaker *>(user);
        m->path.verbs.push_back(GlyphPath::Verb::Move);
        m->Point(to);
        return 0;
    }
    static int Line(const FT_Vector *to, void *user) {
        auto *m = static_cast<PathMaker *>(user);
        m->path.verbs.push_back(GlyphPath::Verb::Line);
        m->Point(to);
        return 0;
    }
    static int Conic(const FT_Vector *control, const FT_Vector *to, void *user) {
        auto *m = static_cast<PathMaker *>(user);
        m->path.verbs.push_back(GlyphPath::Verb::Quad);
        m->Point(control);
        m->Point(to);
        return 0;
    }
    static int Cubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
        auto *m = static_cast<PathMaker *>(user);
        m->path.verbs.push_back(GlyphPath::Verb::Cubic);
        m->Point(c1);
        m->Point(c2);
        m->Point(to);
        return 0;
    }
};

} // namespace

GlyphPath FontFace::Outline(uint32_t glyph, int64_t em) const {
    // NO_SCALE loads design units without hinting, and NO_BITMAP keeps bitmap-only glyphs out, so
    // those and any failure give an empty path.
    if (face_ == nullptr || unitsPerEm <= 0 ||
        FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    // With em 16 and 2048 units per em, a design x of 1024 becomes 8 pixels.
    PathMaker maker{{}, static_cast<double>(em) / static_cast<double>(unitsPerEm)};
    // Shift and delta 0 leave the design coordinates as they are while decomposing.
    const FT_Outline_Funcs funcs{
        &PathMaker::Move, &PathMaker::Line, &PathMaker::Conic, &PathMaker::Cubic, 0, 0};
    FT_Outline_Decompose(&face_->glyph->outline, &funcs, &maker);
    return std::move(maker.path);
}

} // namespace korvena
