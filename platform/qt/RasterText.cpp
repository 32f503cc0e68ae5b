#include "platform/qt/RasterText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace korvena {

namespace {

// FreeType renders no em above this; larger text keeps its cell but draws no glyphs.
constexpr int64_t MaxRenderedEm = 65535;

quint16 U16(const QByteArray &table, qsizetype offset) {
    return qFromBigEndian<quint16>(table.constData() + offset);
}

qint16 S16(const QByteArray &table, qsizetype offset) {
    return qFromBigEndian<qint16>(table.constData() + offset);
}

// round(units x em / unitsPerEm), halves up.
int64_t Scale(int64_t units, int64_t em, int64_t unitsPerEm) {
    if (unitsPerEm <= 0)
        return 0;
    const int64_t twice = 2 * units * em + unitsPerEm;
    const int64_t div = 2 * unitsPerEm;
    return twice >= 0 ? twice / div : -((-twice + div - 1) / div);
}

} // namespace

RasterFont::RasterFont(const QFont &font) : requested_(font), drawFont_(font) {
    drawFont_.setStyleStrategy(
        QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias | QFont::PreferNoShaping));
    drawFont_.setHintingPreference(QFont::PreferFullHinting);
    drawFont_.setKerning(false);
    em_ = std::max(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(), 0);

    QRawFont face;
    if (em_ > 0 && em_ <= MaxRenderedEm)
        face = QRawFont::fromFont(drawFont_);
    // The design tables are the same at every size; a huge em reads them from a small face.
    indexFace_ = face;
    if (!indexFace_.isValid()) {
        QFont probe = drawFont_;
        probe.setPixelSize(64);
        indexFace_ = QRawFont::fromFont(probe);
    }
    faces_.push_back(face);
    metrics_.push_back(MetricsOf(indexFace_));

    const Metrics &own = metrics_.front();
    if (own.unitsPerEm > 0 && (own.winAscent > 0 || own.winDescent > 0)) {
        ascent_ = Scale(own.winAscent, em_, own.unitsPerEm);
        descent_ = Scale(own.winDescent, em_, own.unitsPerEm);
    } else {
        const QFontMetrics metrics(drawFont_);
        ascent_ = metrics.ascent();
        descent_ = metrics.descent();
    }
}

RasterFont::Metrics RasterFont::MetricsOf(const QRawFont &face) {
    Metrics m;
    if (!face.isValid())
        return m;
    m.unitsPerEm = std::llround(face.unitsPerEm());
    const QByteArray hhea = face.fontTable("hhea");
    m.hmtx = face.fontTable("hmtx");
    if (hhea.size() >= 36)
        m.numHMetrics = std::min<int>(U16(hhea, 34), static_cast<int>(m.hmtx.size() / 4));
    const QByteArray os2 = face.fontTable("OS/2");
    if (os2.size() >= 78) {
        m.winAscent = U16(os2, 74);
        m.winDescent = U16(os2, 76);
        // A monospaced face (PANOSE proportion 9) measures in whole half-width cells.
        const qint16 averageWidth = S16(os2, 2);
        if (static_cast<unsigned char>(os2[32 + 3]) == 9 && averageWidth > 0)
            m.halfWidth = averageWidth;
    } else if (hhea.size() >= 8) {
        m.winAscent = std::max<int64_t>(S16(hhea, 4), 0);
        m.winDescent = std::max<int64_t>(-S16(hhea, 6), 0);
    }
    return m;
}

int64_t RasterFont::Advance(int faceIndex, quint32 glyph) const {
    const Metrics &m = metrics_[faceIndex];
    if (m.numHMetrics > 0 && m.unitsPerEm > 0) {
        const auto entry = std::min<qsizetype>(glyph, m.numHMetrics - 1);
        const int64_t units = U16(m.hmtx, entry * 4);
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
    const double scale = face.pixelSize() > 0 ? static_cast<double>(em_) / face.pixelSize() : 1;
    return advances.isEmpty() ? 0 : static_cast<int64_t>(std::floor(advances[0].x() * scale + 0.5));
}

int64_t RasterFont::Layout(const QString &text, std::vector<PlacedGlyph> &glyphs) {
    glyphs.clear();
    if (text.isEmpty() || !indexFace_.isValid())
        return 0;
    indexes_ = indexFace_.glyphIndexesForString(text);
    if (indexes_.contains(0u) && faces_.front().isValid())
        return LayoutWithFallback(text, glyphs);
    int64_t x = 0;
    for (const quint32 glyph : std::as_const(indexes_)) {
        glyphs.push_back({0, glyph, x});
        x += Advance(0, glyph);
    }
    return x;
}

int RasterFont::FaceIndex(const QRawFont &face) {
    if (face == faces_.front())
        return 0;
    for (size_t i = 1; i < faces_.size(); ++i) {
        if (faces_[i] == face)
            return static_cast<int>(i);
    }
    faces_.push_back(face);
    metrics_.push_back(MetricsOf(face));
    return static_cast<int>(faces_.size() - 1);
}

// Characters the face lacks: Qt picks the faces that have them; the advances are still ours.
int64_t RasterFont::LayoutWithFallback(const QString &text, std::vector<PlacedGlyph> &glyphs) {
    QTextLayout layout(text, drawFont_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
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
        const int face = FaceIndex(run.rawFont());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            items.push_back({positions[i].x(), face, indexes[i]});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &l, const Item &r) { return l.qtX < r.qtX; });
    int64_t x = 0;
    for (const Item &item : items) {
        glyphs.push_back({item.face, item.glyph, x});
        x += Advance(item.face, item.glyph);
    }
    return x;
}

} // namespace korvena
