/*
 * Lays out and measures text for pixel drawing, taking integer advances from the face's own tables
 * rather than from Qt's positions. RasterFont derives a hinted, unantialiased, unkerned draw font
 * and reads hmtx, hhea and OS/2 through MetricsOf; Scale turns those units into pixels. Layout
 * maps characters through the primary face. When any glyph is missing, it falls back to
 * QTextLayout to choose faces, which FaceIndex registers in three parallel vectors. Ems too large
 * to render are laid out at a small size and drawn from design-unit outlines scaled back up.
 * VerticalForm reads each face's GSUB vertical substitutions on first use and caches them.
 */
#include "platform/qt/RasterText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace korvena {

namespace {

// FreeType renders no em above this; larger text is drawn from outlines.
constexpr int64_t MaxRenderedEm = 65535;
// The em text is laid out at when the requested one can't be rendered.
constexpr int LayoutEm = 64;

// Reads big-endian with no bounds check. Callers check the table size first, as MetricsOf and
// TableReader do.
quint16 U16(const QByteArray &table, qsizetype offset) {
    return qFromBigEndian<quint16>(table.constData() + offset);
}

qint16 S16(const QByteArray &table, qsizetype offset) {
    return qFromBigEndian<qint16>(table.constData() + offset);
}

// round(units x em / unitsPerEm), halves up.
int64_t Scale(int64_t units, int64_t em, int64_t unitsPerEm) {
    // A face without a units-per-em value scales everything to 0.
    if (unitsPerEm <= 0)
        return 0;
    // Example: units 1800, em 16, unitsPerEm 2048 gives twice 59648 and div 4096, so 14 (the exact
    // value is 14.06). Units 1024, em 1 is exactly 0.5 and gives 1.
    const int64_t twice = 2 * units * em + unitsPerEm;
    const int64_t div = 2 * unitsPerEm;
    // Negative sums use floor division, so halves still round up: units -3072, em 1, unitsPerEm
    // 2048 (-1.5) gives -1.
    return twice >= 0 ? twice / div : -((-twice + div - 1) / div);
}

quint32 U32(const QByteArray &table, qsizetype offset) {
    return qFromBigEndian<quint32>(table.constData() + offset);
}

using GlyphMap = std::vector<std::pair<quint32, quint32>>;

// Bounds-checked reading of an OpenType layout table: a damaged table yields fewer
// substitutions, never a read outside it.
class TableReader {
public:
    explicit TableReader(const QByteArray &table) : table_(table) {}

    // Every read goes through this check. A failed read's -1, when used as an offset, is refused
    // here.
    bool Has(int64_t offset, int64_t bytes) const {
        return offset >= 0 && bytes >= 0 && offset + bytes <= table_.size();
    }
    // -1 means out of range. Callers treat any negative value as absent.
    int64_t U16At(int64_t offset) const { return Has(offset, 2) ? U16(table_, offset) : -1; }
    int64_t U32At(int64_t offset) const { return Has(offset, 4) ? U32(table_, offset) : -1; }

    // The glyphs a coverage table lists, in coverage order.
    std::vector<quint32> Coverage(int64_t at) const {
        std::vector<quint32> glyphs;
        const int64_t format = U16At(at), count = U16At(at + 2);
        // An unreadable header yields an empty coverage.
        if (count < 0)
            return glyphs;
        if (format == 1) {
            // Format 1 is a plain glyph array. Reading stops at the table's end.
            for (int64_t i = 0; i < count && Has(at + 4 + 2 * i, 2); ++i)
                glyphs.push_back(static_cast<quint32>(U16At(at + 4 + 2 * i)));
        } else if (format == 2) {
            // Format 2 is 6-byte range records, expanded in record order. A range whose end is
            // below its start adds nothing, and the size cap stops further records.
            for (int64_t i = 0; i < count && Has(at + 4 + 6 * i, 6) && glyphs.size() < 0x10000;
                 ++i) {
                const int64_t first = U16At(at + 4 + 6 * i), last = U16At(at + 6 + 6 * i);
                for (int64_t g = first; g <= last; ++g)
                    glyphs.push_back(static_cast<quint32>(g));
            }
        }
        return glyphs;
    }

    // A single substitution subtable (lookup type 1), formats 1 and 2.
    void SingleSubstitution(int64_t at, GlyphMap &map) const {
        // The coverage offset is relative to this subtable.
        const int64_t format = U16At(at), coverage = U16At(at + 2);
        if (coverage < 0)
            return;
        const std::vector<quint32> glyphs = Coverage(at + coverage);
        if (format == 1) {
            // The delta is read as signed and added modulo 65536: a stored 0xFFFE turns glyph 100
            // into 98.
            const int64_t delta = static_cast<qint16>(U16At(at + 4));
            for (const quint32 g : glyphs)
                map.emplace_back(g, static_cast<quint32>((g + delta) & 0xFFFF));
        } else if (format == 2) {
            // The substitutes run parallel to coverage order. Pairs are made up to the shorter of
            // the two counts, and an unreadable entry is skipped.
            const int64_t count = U16At(at + 4);
            for (size_t i = 0; i < glyphs.size() && static_cast<int64_t>(i) < count; ++i) {
                const int64_t to = U16At(at + 6 + 2 * static_cast<int64_t>(i));
                if (to >= 0)
                    map.emplace_back(glyphs[i], static_cast<quint32>(to));
            }
        }
    }

    // A lookup's single substitutions, through extension subtables (type 7) where used.
    void Lookup(int64_t at, GlyphMap &map) const {
        // The lookup flag at offset 2 is not used. An unreadable count (-1) runs no subtables.
        const int64_t type = U16At(at), count = U16At(at + 4);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t offset = U16At(at + 6 + 2 * i);
            if (offset < 0)
                break;
            int64_t subtable = at + offset, subtype = type;
            // An extension subtable (format 1) holds the real type at +2 and a 32-bit offset,
            // relative to itself, at +4.
            if (type == 7 && U16At(subtable) == 1) {
                subtype = U16At(subtable + 2);
                const int64_t extension = U32At(subtable + 4);
                if (extension < 0)
                    continue;
                subtable += extension;
            }
            // Every other lookup type is ignored, so only one-to-one substitutions are collected.
            if (subtype == 1)
                SingleSubstitution(subtable, map);
        }
    }

private:
    // The reader holds a reference only, so the QByteArray must outlive it.
    const QByteArray &table_;
};

// The face's 'vert' and 'vrt2' substitutions, whatever script or language system lists them;
// where both give a glyph a form, the first found stands.
GlyphMap VerticalFormsOf(const QRawFont &face) {
    GlyphMap map;
    if (!face.isValid())
        return map;
    // A face without GSUB gives an empty table, every read fails and the map stays empty.
    const QByteArray gsub = face.fontTable("GSUB");
    const TableReader table(gsub);
    // The GSUB header keeps the FeatureList offset at 6 and the LookupList offset at 8.
    const int64_t features = table.U16At(6), lookups = table.U16At(8);
    if (features <= 0 || lookups <= 0)
        return map;
    const int64_t featureCount = table.U16At(features);
    const int64_t lookupCount = table.U16At(lookups);
    // Marks lookups already read, so a lookup listed under several features or scripts adds its
    // pairs once.
    std::vector<bool> used(static_cast<size_t>(std::max<int64_t>(lookupCount, 0)), false);
    for (int64_t f = 0; f < featureCount; ++f) {
        // Each feature record is a 4-byte tag and a 2-byte offset, following the 2-byte count.
        const int64_t record = features + 2 + 6 * f;
        if (!table.Has(record, 6))
            break;
        const QByteArray tag = gsub.mid(record, 4);
        if (tag != "vert" && tag != "vrt2")
            continue;
        // Feature offsets are relative to the FeatureList. The feature table keeps its index count
        // at 2 and its indices from 4.
        const int64_t feature = features + table.U16At(record + 4);
        const int64_t indexCount = table.U16At(feature + 2);
        for (int64_t i = 0; i < indexCount; ++i) {
            const int64_t index = table.U16At(feature + 4 + 2 * i);
            if (index < 0 || index >= lookupCount || used[static_cast<size_t>(index)])
                continue;
            used[static_cast<size_t>(index)] = true;
            // Lookup offsets are relative to the LookupList, after its 2-byte count.
            const int64_t offset = table.U16At(lookups + 2 + 2 * index);
            if (offset > 0)
                table.Lookup(lookups + offset, map);
        }
    }
    // Stable, so among pairs for one glyph the first found sorts first and unique keeps it. The
    // sorted order also serves VerticalForm's binary search.
    std::stable_sort(map.begin(), map.end(),
                     [](const auto &l, const auto &r) { return l.first < r.first; });
    map.erase(std::unique(map.begin(), map.end(),
                          [](const auto &l, const auto &r) { return l.first == r.first; }),
              map.end());
    return map;
}

} // namespace

RasterFont::RasterFont(const QFont &font) : requested_(font), drawFont_(font) {
    // Glyph shapes match hinted, aliased rendering. Kerning and shaping are off because positions
    // come from Advance, not from Qt.
    drawFont_.setStyleStrategy(
        QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias | QFont::PreferNoShaping));
    drawFont_.setHintingPreference(QFont::PreferFullHinting);
    drawFont_.setKerning(false);
    // With no pixel size set, QFontInfo resolves the point size to pixels. The result is never
    // negative.
    em_ = std::max(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(), 0);

    // The design tables are the same at every size: an em the font engine can't render is laid
    // out with a small face, and its glyphs are drawn from their outlines in design units.
    outlines_ = em_ > MaxRenderedEm;
    // An em of 0 is still laid out at LayoutEm, so indexes and metrics are available, but the
    // drawn face is nulled below and nothing is drawn.
    if (outlines_ || em_ == 0)
        drawFont_.setPixelSize(LayoutEm);
    QRawFont face = QRawFont::fromFont(drawFont_);
    indexFace_ = face;
    if (em_ == 0)
        face = QRawFont();
    // Index 0 of keys_, faces_ and metrics_ is the requested face. keys_ holds faces as Qt returns
    // them, for FaceIndex to match, and faces_ holds them as drawn.
    keys_.push_back(face);
    faces_.push_back(DrawnFace(face));
    metrics_.push_back(MetricsOf(indexFace_));

    const Metrics &own = metrics_.front();
    // Example: winAscent 1802 at unitsPerEm 2048 and em 16 scales to 14.
    if (own.unitsPerEm > 0 && (own.winAscent > 0 || own.winDescent > 0)) {
        ascent_ = Scale(own.winAscent, em_, own.unitsPerEm);
        descent_ = Scale(own.winDescent, em_, own.unitsPerEm);
    } else {
        const QFontMetrics metrics(drawFont_);
        // laidAt is LayoutEm for outlines or an em of 0, otherwise the em itself. Example: an
        // ascent of 57 at 64 px scaled to em 100000 is 89062.5, which gives 89063.
        const int64_t laidAt = drawFont_.pixelSize();
        ascent_ = laidAt > 0 ? Scale(metrics.ascent(), em_, laidAt) : 0;
        descent_ = laidAt > 0 ? Scale(metrics.descent(), em_, laidAt) : 0;
    }
}

// The face as glyphs are drawn from it: itself, or for outlines, the face at its design size,
// where an outline's coordinates are the design's units.
QRawFont RasterFont::DrawnFace(const QRawFont &face) const {
    if (!outlines_ || !face.isValid())
        return face;
    QRawFont design = face;
    // At a pixel size equal to unitsPerEm, path coordinates are design units. The floor of 1 keeps
    // the size positive.
    design.setPixelSize(std::max<qreal>(face.unitsPerEm(), 1));
    return design;
}

QPainterPath RasterFont::Outline(int faceIndex, quint32 glyph) const {
    if (faceIndex < 0 || static_cast<size_t>(faceIndex) >= faces_.size())
        return {};
    const QRawFont &face = faces_[static_cast<size_t>(faceIndex)];
    // The null face of an em of 0 yields an empty path.
    if (!face.isValid() || face.pixelSize() <= 0)
        return {};
    QPainterPath outline = face.pathForGlyph(glyph);
    if (!outlines_)
        return outline;
    // Example: unitsPerEm 2048 at em 100000 scales by 48.828125.
    const double scale = static_cast<double>(em_) / face.pixelSize();
    return QTransform::fromScale(scale, scale).map(outline);
}

RasterFont::Metrics RasterFont::MetricsOf(const QRawFont &face) {
    Metrics m;
    if (!face.isValid())
        return m;
    m.unitsPerEm = std::llround(face.unitsPerEm());
    const QByteArray hhea = face.fontTable("hhea");
    m.hmtx = face.fontTable("hmtx");
    // numberOfHMetrics at hhea offset 34 is capped to the whole 4-byte entries hmtx holds, so
    // Advance never reads past it.
    if (hhea.size() >= 36)
        m.numHMetrics = std::min<int>(U16(hhea, 34), static_cast<int>(m.hmtx.size() / 4));
    const QByteArray os2 = face.fontTable("OS/2");
    // usWinAscent is at 74 and usWinDescent at 76, so 78 bytes are needed.
    if (os2.size() >= 78) {
        m.winAscent = U16(os2, 74);
        m.winDescent = U16(os2, 76);
        // A monospaced face (PANOSE proportion 9) measures in whole half-width cells.
        const qint16 averageWidth = S16(os2, 2);
        if (static_cast<unsigned char>(os2[32 + 3]) == 9 && averageWidth > 0)
            m.halfWidth = averageWidth;
    } else if (hhea.size() >= 8) {
        // The hhea ascender at 4 and descender at 6 (stored negative) become non-negative extents.
        m.winAscent = std::max<int64_t>(S16(hhea, 4), 0);
        m.winDescent = std::max<int64_t>(-S16(hhea, 6), 0);
    }
    return m;
}

int64_t RasterFont::Advance(int faceIndex, quint32 glyph) const {
    // faceIndex must come from Layout or FaceIndex; it is not checked here.
    const Metrics &m = metrics_[faceIndex];
    if (m.numHMetrics > 0 && m.unitsPerEm > 0) {
        // Glyphs beyond numHMetrics share the last entry's advance.
        const auto entry = std::min<qsizetype>(glyph, m.numHMetrics - 1);
        const int64_t units = U16(m.hmtx, entry * 4);
        // Whole half-cells are rounded once and then multiplied. With halfWidth 1024, unitsPerEm
        // 2048 and em 15, a half cell is 8 and a 2048-unit glyph is 16, not Scale's 15.
        if (m.halfWidth > 0 && units % m.halfWidth == 0)
            return units / m.halfWidth * Scale(m.halfWidth, em_, m.unitsPerEm);
        return Scale(units, em_, m.unitsPerEm);
    }
    // A face without metric tables: its own advance, rounded the same way.
    const QRawFont &face = faceIndex == 0 ? indexFace_ : faces_[faceIndex];
    if (!face.isValid())
        return 0;
    const QList<QPointF> advances =
        face.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
    // The advance at the face's pixel size is scaled to the em and rounded half up.
    const double scale = face.pixelSize() > 0 ? static_cast<double>(em_) / face.pixelSize() : 1;
    return advances.isEmpty() ? 0 : static_cast<int64_t>(std::floor(advances[0].x() * scale + 0.5));
}

int64_t RasterFont::Layout(const QString &text, std::vector<PlacedGlyph> &glyphs) {
    glyphs.clear();
    if (text.isEmpty() || !indexFace_.isValid())
        return 0;
    // Glyph 0 marks a character the face lacks. Fallback needs a drawable face, so an em of 0
    // stays on the primary face.
    indexes_ = indexFace_.glyphIndexesForString(text);
    if (indexes_.contains(0u) && faces_.front().isValid())
        return LayoutWithFallback(text, glyphs);
    int64_t x = 0;
    for (const quint32 glyph : std::as_const(indexes_)) {
        // Each glyph sits at the running sum of the earlier advances. The sum is the line's width.
        glyphs.push_back({0, glyph, x});
        x += Advance(0, glyph);
    }
    return x;
}

int64_t RasterFont::FullWidth() {
    // A non-negative fullWidth_ is the cached answer.
    if (fullWidth_ >= 0)
        return fullWidth_;
    // Defaults to the em unless the face maps the ideographic space (U+3000) to exactly one
    // present glyph.
    fullWidth_ = em_;
    if (indexFace_.isValid()) {
        const QList<quint32> space = indexFace_.glyphIndexesForString(QStringLiteral("\u3000"));
        if (space.size() == 1 && space.front() != 0)
            fullWidth_ = Advance(0, space.front());
    }
    return fullWidth_;
}

quint32 RasterFont::VerticalForm(int faceIndex, quint32 glyph) {
    if (faceIndex < 0 || static_cast<size_t>(faceIndex) >= faces_.size())
        return glyph;
    // Grows with faces that FaceIndex adds later.
    if (verticalForms_.size() < faces_.size())
        verticalForms_.resize(faces_.size());
    auto &forms = verticalForms_[static_cast<size_t>(faceIndex)];
    // Read once per face and kept, even when empty.
    if (!forms)
        forms =
            VerticalFormsOf(faceIndex == 0 ? indexFace_ : faces_[static_cast<size_t>(faceIndex)]);
    // The binary search relies on the map being sorted by source glyph.
    const auto found =
        std::lower_bound(forms->begin(), forms->end(), glyph,
                         [](const auto &entry, quint32 g) { return entry.first < g; });
    return found != forms->end() && found->first == glyph ? found->second : glyph;
}

int RasterFont::FaceIndex(const QRawFont &face) {
    // Faces are matched by QRawFont equality. A new face is appended to all three parallel
    // vectors, and its index is returned.
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == face)
            return static_cast<int>(i);
    }
    keys_.push_back(face);
    faces_.push_back(DrawnFace(face));
    metrics_.push_back(MetricsOf(face));
    return static_cast<int>(faces_.size() - 1);
}

// Characters the face lacks: Qt picks the faces that have them; the advances are still ours.
int64_t RasterFont::LayoutWithFallback(const QString &text, std::vector<PlacedGlyph> &glyphs) {
    QTextLayout layout(text, drawFont_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A huge width keeps the whole text on one line.
    if (line.isValid())
        line.setLineWidth(1e9);
    layout.endLayout();

    struct Item {
        qreal qtX;
        int face;
        quint32 glyph;
    };
    std::vector<Item> items;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        // Each run's face is registered, and its glyphs are paired with Qt's positions up to the
        // shorter list.
        const int face = FaceIndex(run.rawFont());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            items.push_back({positions[i].x(), face, indexes[i]});
    }
    // Qt's x only orders the glyphs. The sort is stable, so equal positions keep run order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &l, const Item &r) { return l.qtX < r.qtX; });
    int64_t x = 0;
    for (const Item &item : items) {
        glyphs.push_back({item.face, item.glyph, x});
        // Positions come from this face's own advances, as in Layout.
        x += Advance(item.face, item.glyph);
    }
    return x;
}

} // namespace korvena
