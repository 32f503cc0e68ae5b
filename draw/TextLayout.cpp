/*
 * Turns a font request into pixel-scaled glyphs: it matches a face by the decoded, substituted
 * family name, falls back per character to other faces, and lays UTF-16 text out as glyphs with
 * running advances. faces_ is shared by every method: index 0 is the requested font's face, which
 * is always present even when invalid, and fallback faces are only appended, so face indices
 * handed out by Layout stay valid. The fallback list, each face's vertical-form map, the full
 * width and the ink boxes are all worked out on first use and cached. Vertical forms come from the
 * face's GSUB table, read through a bounds-checked reader.
 */
#include "korvena/draw/TextLayout.h"

#include "korvena/draw/FontFace.h"
#include "korvena/draw/GlyphFill.h"
#include "korvena/draw/IntegerMath.h"
#include "korvena/platform/Codepage.h"
#include "korvena/platform/FontSubstitution.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace korvena {

namespace {

// round(units x em / unitsPerEm), halves up.
int64_t Scale(int64_t units, int64_t em, int64_t unitsPerEm) {
    if (unitsPerEm <= 0)
        return 0;
    // Adding unitsPerEm to twice the product and then dividing by twice unitsPerEm rounds halves
    // up. For example, units 1500, em 16 and unitsPerEm 2048 give 48000 + 2048 = 50048, and 50048
    // / 4096 = 12, which is 11.72 rounded. Int128 keeps the product from overflowing.
    const Int128 twice = Int128{2} * units * em + unitsPerEm;
    const int64_t div = 2 * unitsPerEm;
    // C++ division truncates toward zero, so a negative numerator is floored by hand. For units
    // -1536, em 1 and unitsPerEm 2048, twice is -1024, which gives -((1024 + 4095) / 4096) = -1,
    // the rounding of -0.75.
    return static_cast<int64_t>(twice >= 0 ? twice / div : -((-twice + div - 1) / div));
}

// Big-endian read with no bounds check of its own; TableReader calls it only after Has.
uint32_t U32(const std::vector<uint8_t> &table, size_t offset) {
    return uint32_t{table[offset]} << 24 | uint32_t{table[offset + 1]} << 16 |
           uint32_t{table[offset + 2]} << 8 | table[offset + 3];
}

uint16_t U16(const std::vector<uint8_t> &table, size_t offset) {
    return static_cast<uint16_t>(table[offset] << 8 | table[offset + 1]);
}

using GlyphMap = std::vector<std::pair<uint32_t, uint32_t>>;

// Bounds-checked reading of an OpenType layout table: a damaged table yields fewer
// substitutions, never a read outside it.
class TableReader {
public:
    explicit TableReader(const std::vector<uint8_t> &table) : table_(table) {}

    bool Has(int64_t offset, int64_t bytes) const {
        return offset >= 0 && bytes >= 0 && offset + bytes <= static_cast<int64_t>(table_.size());
    }
    // -1 marks a read past the table's end; every real value is non-negative, so callers treat it
    // as absent.
    int64_t U16At(int64_t offset) const {
        return Has(offset, 2) ? U16(table_, static_cast<size_t>(offset)) : -1;
    }
    int64_t U32At(int64_t offset) const {
        return Has(offset, 4) ? U32(table_, static_cast<size_t>(offset)) : -1;
    }

    // The glyphs a coverage table lists, in coverage order.
    std::vector<uint32_t> Coverage(int64_t at) const {
        std::vector<uint32_t> glyphs;
        const int64_t format = U16At(at), count = U16At(at + 2);
        // A negative count means the coverage header itself lies outside the table, so nothing is
        // listed.
        if (count < 0)
            return glyphs;
        if (format == 1) {
            for (int64_t i = 0; i < count && Has(at + 4 + 2 * i, 2); ++i)
                glyphs.push_back(static_cast<uint32_t>(U16At(at + 4 + 2 * i)));
        } else if (format == 2) {
            // Format 2 holds 6-byte range records, of which only the first two fields (first and
            // last glyph) are read. The 65536 cap is checked before each range, so listing stops
            // once that many glyphs are gathered.
            for (int64_t i = 0; i < count && Has(at + 4 + 6 * i, 6) && glyphs.size() < 0x10000;
                 ++i) {
                const int64_t first = U16At(at + 4 + 6 * i), last = U16At(at + 6 + 6 * i);
                // A range whose first glyph is past its last adds nothing.
                for (int64_t g = first; g <= last; ++g)
                    glyphs.push_back(static_cast<uint32_t>(g));
            }
        }
        return glyphs;
    }

    // A single substitution subtable (lookup type 1), formats 1 and 2.
    void SingleSubstitution(int64_t at, GlyphMap &map) const {
        const int64_t format = U16At(at), coverage = U16At(at + 2);
        if (coverage < 0)
            return;
        const std::vector<uint32_t> glyphs = Coverage(at + coverage);
        if (format == 1) {
            // The delta is signed 16-bit and the sum wraps to 16 bits: glyph 10 with delta -12
            // becomes 65534.
            const int64_t delta = static_cast<int16_t>(U16At(at + 4));
            for (const uint32_t g : glyphs)
                map.emplace_back(g, static_cast<uint32_t>((g + delta) & 0xFFFF));
        } else if (format == 2) {
            // In format 2 the substitutes are parallel to coverage order, so the i-th covered
            // glyph maps to the i-th substitute, up to whichever list is shorter.
            const int64_t count = U16At(at + 4);
            for (size_t i = 0; i < glyphs.size() && static_cast<int64_t>(i) < count; ++i) {
                const int64_t to = U16At(at + 6 + 2 * static_cast<int64_t>(i));
                if (to >= 0)
                    map.emplace_back(glyphs[i], static_cast<uint32_t>(to));
            }
        }
    }

    // A lookup's single substitutions, through extension subtables (type 7) where used.
    void Lookup(int64_t at, GlyphMap &map) const {
        // Lookup header: type at 0, subtable count at 4, 16-bit subtable offsets from 6, each
        // relative to the lookup.
        const int64_t type = U16At(at), count = U16At(at + 4);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t offset = U16At(at + 6 + 2 * i);
            if (offset < 0)
                break;
            int64_t subtable = at + offset, subtype = type;
            // An extension subtable (format 1) names the real type at +2 and holds a 32-bit offset
            // at +4, relative to the extension subtable itself.
            if (type == 7 && U16At(subtable) == 1) {
                subtype = U16At(subtable + 2);
                const int64_t extension = U32At(subtable + 4);
                if (extension < 0)
                    continue;
                subtable += extension;
            }
            // Only single substitutions are collected; every other lookup type is passed over.
            if (subtype == 1)
                SingleSubstitution(subtable, map);
        }
    }

private:
    const std::vector<uint8_t> &table_;
};

// The face's 'vert' and 'vrt2' substitutions, whatever script or language system lists them;
// where both give a glyph a form, the first found stands.
GlyphMap VerticalFormsOf(const FontFace &face) {
    GlyphMap map;
    if (!face.Valid())
        return map;
    const std::vector<uint8_t> gsub = face.Table("GSUB");
    const TableReader table(gsub);
    // GSUB header: feature list offset at 6, lookup list offset at 8. Zero means the list is
    // absent.
    const int64_t features = table.U16At(6), lookups = table.U16At(8);
    if (features <= 0 || lookups <= 0)
        return map;
    const int64_t featureCount = table.U16At(features);
    const int64_t lookupCount = table.U16At(lookups);
    // Marks lookups already read, so a lookup that both 'vert' and 'vrt2' name, or one listed
    // twice, adds its pairs only once.
    std::vector<bool> used(static_cast<size_t>(std::max<int64_t>(lookupCount, 0)), false);
    for (int64_t f = 0; f < featureCount; ++f) {
        // Feature records are a 4-byte tag followed by a 2-byte offset at +4, relative to the
        // feature list.
        const int64_t record = features + 2 + 6 * f;
        if (!table.Has(record, 6))
            break;
        const std::string_view tag(reinterpret_cast<const char *>(gsub.data()) + record, 4);
        if (tag != "vert" && tag != "vrt2")
            continue;
        const int64_t feature = features + table.U16At(record + 4);
        const int64_t indexCount = table.U16At(feature + 2);
        for (int64_t i = 0; i < indexCount; ++i) {
            const int64_t index = table.U16At(feature + 4 + 2 * i);
            if (index < 0 || index >= lookupCount || used[static_cast<size_t>(index)])
                continue;
            used[static_cast<size_t>(index)] = true;
            const int64_t offset = table.U16At(lookups + 2 + 2 * index);
            if (offset > 0)
                table.Lookup(lookups + offset, map);
        }
    }
    // The stable sort keeps pairs for the same source glyph in the order they were found, so
    // unique keeps the first one. VerticalForm's binary search relies on this order.
    std::stable_sort(map.begin(), map.end(),
                     [](const auto &l, const auto &r) { return l.first < r.first; });
    map.erase(std::unique(map.begin(), map.end(),
                          [](const auto &l, const auto &r) { return l.first == r.first; }),
              map.end());
    return map;
}

} // namespace

TextLayout::TextLayout(const FontRequest &request) : request_(request) {
    // A negative em is taken as 0, so every scaled metric is 0 too.
    request_.em = std::max<int64_t>(request_.em, 0);
    const std::string family = SubstituteFaceName(DecodeCp932(request_.face));
    faces_.push_back(std::make_unique<FontFace>(MatchFamily(family)));
    const FontFace &own = *faces_.front();
    // With no usable unitsPerEm, ascent and descent keep their default values.
    if (own.unitsPerEm > 0) {
        ascent_ = Scale(own.winAscent, request_.em, own.unitsPerEm);
        descent_ = Scale(own.winDescent, request_.em, own.unitsPerEm);
    }
}

TextLayout::~TextLayout() = default;

const std::string &TextLayout::Family() const {
    return faces_.front()->Location().family;
}

const std::string &TextLayout::FaceFamily(int face) const {
    return faces_[static_cast<size_t>(face)]->Location().family;
}

FontFace *TextLayout::Face(int face) const {
    if (face < 0 || static_cast<size_t>(face) >= faces_.size() ||
        !faces_[static_cast<size_t>(face)]->Valid())
        return nullptr;
    return faces_[static_cast<size_t>(face)].get();
}

int64_t TextLayout::Advance(int faceIndex, uint32_t glyph) const {
    const FontFace &face = *faces_[static_cast<size_t>(faceIndex)];
    const int64_t units = face.DesignAdvance(glyph);
    // A design advance that is a whole number of half widths is scaled as that many scaled half
    // widths, so a full-width glyph is exactly twice a half-width one. With halfWidth 1024,
    // unitsPerEm 2048 and em 15, a half width scales to 8, so 2048 units give 16 rather than 15.
    if (face.halfWidth > 0 && units % face.halfWidth == 0)
        return units / face.halfWidth * Scale(face.halfWidth, request_.em, face.unitsPerEm);
    return Scale(units, request_.em, face.unitsPerEm);
}

// The face that has the character: the font's own, else the first of fontconfig's fallbacks that
// has it (opened on first use), else the font's own, whose missing-glyph it then draws.
int TextLayout::FaceFor(char32_t character) {
    // The fallback list is built once, on the first character the own face lacks, and leaves out
    // the own face's file and index.
    if (!fallbacksLoaded_) {
        fallbacksLoaded_ = true;
        const std::string family = SubstituteFaceName(DecodeCp932(request_.face));
        for (const FaceLocation &location : FallbackFaces(family)) {
            if (location.file == faces_.front()->Location().file &&
                location.index == faces_.front()->Location().index)
                continue;
            fallbacks_.push_back(location);
        }
    }
    // Faces already opened are tried first; index 0 is skipped because Layout has already asked
    // it.
    for (size_t i = 1; i < faces_.size(); ++i) {
        if (faces_[i]->GlyphIndex(character) != 0)
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < fallbacks_.size(); ++i) {
        // HasCharacter is asked before a face is opened. The location leaves the list either way,
        // so a face that fails to open is not tried again and the character goes to face 0.
        if (!HasCharacter(fallbacks_[i], character))
            continue;
        auto face = std::make_unique<FontFace>(fallbacks_[i]);
        fallbacks_.erase(fallbacks_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!face->Valid() || face->GlyphIndex(character) == 0)
            return 0;
        faces_.push_back(std::move(face));
        return static_cast<int>(faces_.size() - 1);
    }
    return 0;
}

int64_t TextLayout::Layout(std::u16string_view text, std::vector<PlacedGlyph> &glyphs) {
    glyphs.clear();
    if (text.empty() || !faces_.front()->Valid())
        return 0;
    int64_t x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        // Only a high surrogate followed by a low one is joined; a lone surrogate is kept as its
        // own code.
        if (character >= 0xD800 && character <= 0xDBFF && i + 1 < text.size() &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        int face = 0;
        uint32_t glyph = faces_.front()->GlyphIndex(character);
        if (glyph == 0) {
            face = FaceFor(character);
            glyph = faces_[static_cast<size_t>(face)]->GlyphIndex(character);
        }
        // Private use covers U+E000 to U+F8FF and every code point from U+F0000 on.
        const bool privateUse =
            (character >= 0xE000 && character <= 0xF8FF) || character >= 0xF0000;
        if (glyph == 0 && privateUse) {
            // The missing glyph's advance, as before, so that the text after it stays in place.
            glyphs.push_back({PlacedGlyph::NoFace, 0, x});
            x += Advance(face, glyph);
            continue;
        }
        // Other missing characters keep glyph 0 and draw the face's missing-glyph.
        glyphs.push_back({face, glyph, x});
        x += Advance(face, glyph);
    }
    // Total advance in pixels.
    return x;
}

int64_t TextLayout::FullWidth() {
    // A negative value means the width has not been measured yet.
    if (fullWidth_ >= 0)
        return fullWidth_;
    // Without an ideographic space (U+3000), the em is used as the full width.
    fullWidth_ = request_.em;
    const uint32_t space = faces_.front()->GlyphIndex(U'\u3000');
    if (space != 0)
        fullWidth_ = Advance(0, space);
    return fullWidth_;
}

uint32_t TextLayout::VerticalForm(int faceIndex, uint32_t glyph) {
    if (Face(faceIndex) == nullptr)
        return glyph;
    // The cache grows with faces_, since FaceFor can append faces after earlier calls.
    if (verticalForms_.size() < faces_.size())
        verticalForms_.resize(faces_.size());
    auto &forms = verticalForms_[static_cast<size_t>(faceIndex)];
    // Each face's map is built on first use and kept, including when it is empty.
    if (!forms)
        forms = VerticalFormsOf(*faces_[static_cast<size_t>(faceIndex)]);
    const auto found =
        std::lower_bound(forms->begin(), forms->end(), glyph,
                         [](const auto &entry, uint32_t g) { return entry.first < g; });
    return found != forms->end() && found->first == glyph ? found->second : glyph;
}

GlyphPath TextLayout::Outline(int face, uint32_t glyph) const {
    const FontFace *f = Face(face);
    return f != nullptr ? f->Outline(glyph, request_.em) : GlyphPath{};
}

const GlyphMask *TextLayout::Mask(int face, uint32_t glyph) const {
    FontFace *f = Face(face);
    return f != nullptr ? f->Mask(glyph, request_.em, request_.thicken) : nullptr;
}

std::optional<InkBox> TextLayout::Ink(int face, uint32_t glyph) const {
    // The face goes in the high 32 bits and the glyph in the low 32. Empty results are cached as
    // well.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(face)) << 32 | glyph;
    if (const auto known = inks_.find(key); known != inks_.end())
        return known->second;
    return inks_[key] = MeasureInk(face, glyph);
}

std::optional<InkBox> TextLayout::MeasureInk(int face, uint32_t glyph) const {
    // Up to MaxMaskEm, the ink is the box of the mask's set pixels. Mask rows count down from top,
    // so row y sits at y - top about the baseline.
    if (request_.em <= MaxMaskEm) {
        const GlyphMask *mask = Mask(face, glyph);
        if (mask == nullptr)
            return std::nullopt;
        // The pixels set, which may be fewer than the mask's box.
        std::optional<InkBox> ink;
        for (int64_t y = 0; y < mask->height; ++y) {
            for (int64_t x = 0; x < mask->width; ++x) {
                if (mask->At(x, y))
                    Include(ink,
                            {mask->left + x, y - mask->top, mask->left + x + 1, y - mask->top + 1});
            }
        }
        return ink;
    }
    const GlyphPath path = Outline(face, glyph);
    if (path.points.size() < 2)
        return std::nullopt;
    // Points are interleaved x, y pairs; the box is widened out to whole pixels below.
    double left = path.points[0], right = left, top = path.points[1], bottom = top;
    for (size_t i = 0; i + 1 < path.points.size(); i += 2) {
        left = std::min(left, path.points[i]);
        right = std::max(right, path.points[i]);
        top = std::min(top, path.points[i + 1]);
        bottom = std::max(bottom, path.points[i + 1]);
    }
    // Grows each side by half the thickening, rounded up: thicken 3 grows by 2.
    const int64_t grow = (request_.thicken + 1) / 2;
    return InkBox{static_cast<int64_t>(std::floor(left)) - grow,
                  static_cast<int64_t>(std::floor(top)) - grow,
                  static_cast<int64_t>(std::ceil(right)) + grow,
                  static_cast<int64_t>(std::ceil(bottom)) + grow};
}

void TextLayout::FillGlyph(int face, uint32_t glyph, int64_t originX, int64_t originY,
                           int64_t clipWidth, int64_t clipHeight, const SpanSink &sink) const {
    FontFace *f = Face(face);
    if (f == nullptr)
        return;
    const GlyphOutline outline = LoadGlyphOutline(f->Handle(), glyph, request_.em);
    // The outline is filled first. When thickening is on, spans along its edges with radius
    // thicken / 2 go to the same sink, and both are clipped to clipWidth x clipHeight.
    FillOutline(outline, originX, originY, 0, 0, clipWidth, clipHeight, sink);
    if (request_.thicken > 0) {
        GrowthSpans(OutlineEdges(outline), static_cast<double>(request_.thicken) / 2,
                    static_cast<double>(originX), static_cast<double>(originY), 0, 0, clipWidth,
                    clipHeight, sink);
    }
}

} // namespace korvena
