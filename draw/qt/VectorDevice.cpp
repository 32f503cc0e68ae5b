#include "korvena/draw/qt/VectorDevice.h"

#include "korvena/draw/qt/GlyphOutline.h"
#include "korvena/platform/qt/Codepage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <numeric>
#include <optional>
#include <utility>

namespace korvena {

namespace {

// The painter's state saved for a scope and restored when it ends, also when memory runs out
// on the way, so that whoever ends the painter then finds it as it was given.
class SavedState {
public:
    explicit SavedState(QPainter &painter) : painter_(painter) { painter_.save(); }
    ~SavedState() {
        try {
            painter_.restore();
        } catch (...) {
            // Restoring may ask for memory; a destructor must not throw.
        }
    }
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;

private:
    QPainter &painter_;
};

// Parameters t0 < t1 of the part of segment a-b inside the rectangle (Liang-Barsky), if any.
std::optional<std::pair<qreal, qreal>> ClipSegment(QPointF a, QPointF b, const QRectF &r) {
    const qreal dx = b.x() - a.x(), dy = b.y() - a.y();
    qreal t0 = 0, t1 = 1;
    const qreal p[4] = {-dx, dx, -dy, dy};
    const qreal q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const qreal t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 >= t1)
        return std::nullopt;
    return std::pair{t0, t1};
}

// A stretch of an outline inside the clip rectangle and how far along the outline it starts,
// which keeps a dash pattern in step with the unclipped outline.
struct Run {
    QPolygonF points;
    qreal phase = 0;
};

std::vector<Run> VisibleRuns(const QPolygonF &polyline, const QRectF &clip) {
    std::vector<Run> runs;
    qreal travelled = 0;
    bool open = false;
    for (qsizetype i = 0; i + 1 < polyline.size(); ++i) {
        const QPointF a = polyline[i], b = polyline[i + 1];
        const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
        const auto part = ClipSegment(a, b, clip);
        if (!part) {
            open = false;
        } else {
            const auto [t0, t1] = *part;
            const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
            if (!open || t0 > 0) {
                runs.push_back({{from}, travelled + length * t0});
            }
            runs.back().points << to;
            open = t1 >= 1;
        }
        travelled += length;
    }
    return runs;
}

// The polygon cut to the rectangle (Sutherland-Hodgman; exact for the convex shapes drawn here).
QPolygonF ClipPolygon(const QPolygonF &polygon, const QRectF &r) {
    QPolygonF result = polygon;
    auto clipEdge = [&result](auto inside, auto cross) {
        QPolygonF input = std::exchange(result, {});
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QPointF current = input[i];
            const QPointF previous = input[(i + input.size() - 1) % input.size()];
            if (inside(current)) {
                if (!inside(previous))
                    result << cross(previous, current);
                result << current;
            } else if (inside(previous)) {
                result << cross(previous, current);
            }
        }
    };
    auto atX = [](qreal x) {
        return [x](QPointF a, QPointF b) {
            return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        };
    };
    auto atY = [](qreal y) {
        return [y](QPointF a, QPointF b) {
            return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
        };
    };
    clipEdge([&](QPointF p) { return p.x() >= r.left(); }, atX(r.left()));
    clipEdge([&](QPointF p) { return p.x() <= r.right(); }, atX(r.right()));
    clipEdge([&](QPointF p) { return p.y() >= r.top(); }, atY(r.top()));
    clipEdge([&](QPointF p) { return p.y() <= r.bottom(); }, atY(r.bottom()));
    return result;
}

// The polygon turned anticlockwise in y-up terms if it is not, so that convex pieces filled
// together by the winding rule make their union.
QPolygonF Oriented(QPolygonF polygon) {
    qreal area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    if (area < 0)
        std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

// The disk's part inside the window, as a convex polygon within a hundredth of a pixel of it.
// Only the arc that can meet the window is followed, so a disk of any radius costs little.
QPolygonF DiskInWindow(QPointF centre, qreal radius, const QRectF &window) {
    const QPointF corners[4] = {window.topLeft(), window.topRight(), window.bottomRight(),
                                window.bottomLeft()};
    qreal farthest = 0;
    for (const QPointF corner : corners)
        farthest = std::max(farthest, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    if (farthest <= radius)
        return QPolygonF(QList<QPointF>(std::begin(corners), std::end(corners)));
    const qreal nearX = std::clamp(centre.x(), window.left(), window.right());
    const qreal nearY = std::clamp(centre.y(), window.top(), window.bottom());
    if (std::hypot(nearX - centre.x(), nearY - centre.y()) >= radius)
        return {};
    // The angles under which the window is seen from outside it, or the whole turn.
    qreal from = -std::numbers::pi, to = std::numbers::pi;
    const bool inside = window.contains(centre);
    if (!inside) {
        const qreal towards =
            std::atan2(window.center().y() - centre.y(), window.center().x() - centre.x());
        qreal low = 0, high = 0;
        for (const QPointF corner : corners) {
            const qreal angle = std::remainder(
                std::atan2(corner.y() - centre.y(), corner.x() - centre.x()) - towards,
                2 * std::numbers::pi);
            low = std::min(low, angle);
            high = std::max(high, angle);
        }
        from = towards + low;
        to = towards + high;
    }
    // Chords that stray at most a hundredth of a pixel inside the circle.
    const qreal step = 2 * std::acos(std::max<qreal>(1 - 0.01 / radius, -1));
    const int steps = static_cast<int>(std::clamp(std::ceil((to - from) / step), 8.0, 1e5));
    QPolygonF sector;
    if (!inside)
        sector << centre;
    for (int i = 0; i <= steps; ++i) {
        const qreal angle = from + (to - from) * i / steps;
        sector << centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
    }
    return ClipPolygon(Oriented(sector), window);
}

// The area a round pen of the radius covers along the outline (every point within the radius of
// it), cut to the window: the union of a disk at each corner and a band along each side, each
// convex and cut on its own. A pen far wider than the window leaves only few of these pieces.
QPainterPath RoundPenArea(const QPainterPath &outline, qreal radius, const QRectF &window) {
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    const auto add = [&area](const QPolygonF &piece) {
        if (piece.size() > 2)
            area.addPolygon(piece);
    };
    for (const QPolygonF &polyline : outline.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polyline.size(); ++i) {
            const QPointF a = polyline[i];
            add(DiskInWindow(a, radius, window));
            if (i + 1 == polyline.size())
                break;
            const QPointF b = polyline[i + 1];
            const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
            if (length == 0)
                continue;
            const QPointF across = QPointF(a.y() - b.y(), b.x() - a.x()) * (radius / length);
            add(ClipPolygon(Oriented(QPolygonF({a + across, b + across, b - across, a - across})),
                            window));
        }
    }
    return area;
}

// Paints one operation's outline (a path along pixel centres, or edges for even pens) with its
// fill and pen. Outlines reaching far past the surface are flattened and cut to a margin first,
// so that a huge shape costs no more than one on the surface and no viewer meets coordinates
// beyond its range.
class OutlinePainter {
public:
    // `reach`: how far from the origin, in surface pixels, the painter may be handed
    // coordinates. A pen whose margin goes beyond it is painted as the area it covers.
    OutlinePainter(QPainter &painter, const QRectF &surface, qreal margin, qreal reach)
        : painter_(painter), surface_(surface),
          outline_(margin > reach - std::max(surface.width(), surface.height())) {
        if (outline_)
            margin = 2;
        limit_ = surface.adjusted(-margin, -margin, margin, margin);
    }

    void Fill(const QPainterPath &outline, const QColor &color) const {
        if (limit_.contains(outline.controlPointRect())) {
            painter_.fillPath(outline, color);
            return;
        }
        QPainterPath clipped;
        clipped.addPolygon(ClipPolygon(outline.toFillPolygon(), limit_));
        painter_.fillPath(clipped, color);
    }

    void Stroke(const QPainterPath &outline, const QPen &pen) const {
        // Dashes are always cut to the surface itself: Qt's raster dasher loses the pattern's
        // phase on a line that starts outside the device (a thin line loses nothing by the cut).
        const bool dashed = pen.style() == Qt::CustomDashLine;
        if (outline_) {
            painter_.fillPath(RoundPenArea(outline, pen.widthF() / 2, limit_), pen.color());
            return;
        }
        if (!dashed && limit_.contains(outline.controlPointRect())) {
            painter_.strokePath(outline, pen);
            return;
        }
        for (const QPolygonF &polygon : outline.toSubpathPolygons()) {
            for (const Run &run : VisibleRuns(polygon, dashed ? surface_ : limit_)) {
                QPen runPen = pen;
                if (pen.style() == Qt::CustomDashLine) {
                    // Reduced here: Qt's dasher loses precision on offsets of billions.
                    const QList<qreal> pattern = pen.dashPattern();
                    const qreal width = std::max<qreal>(pen.widthF(), 1);
                    const qreal period = std::accumulate(pattern.begin(), pattern.end(), 0.0);
                    runPen.setDashOffset(std::fmod(run.phase / width, period));
                }
                QPainterPath path;
                path.addPolygon(run.points);
                painter_.strokePath(path, runPen);
            }
        }
    }

private:
    QPainter &painter_;
    QRectF surface_;
    bool outline_; // the pen is too wide for the painter
    QRectF limit_;
};

// How far from the origin, in surface pixels, the painter may be handed coordinates for them to
// stay within `reach` both as they are and in its device's units (an engine may write either).
qreal SurfaceReach(const QPainter &painter, double reach) {
    if (!std::isfinite(reach))
        return reach;
    const QTransform t = painter.combinedTransform();
    const qreal scale =
        std::max(std::abs(t.m11()) + std::abs(t.m21()), std::abs(t.m12()) + std::abs(t.m22()));
    const qreal shift = std::max(std::abs(t.dx()), std::abs(t.dy()));
    return scale > 0 ? std::min(reach, (reach - shift) / scale) : reach;
}

// The outline of a shape through the points (left, top) .. (right, bottom): from where the
// top-right corner leaves the right side, anticlockwise on screen, corners as quarter ellipses of
// the given radii (none for a rectangle).
QPainterPath OutlinePath(qreal left, qreal top, qreal right, qreal bottom, qreal rx, qreal ry) {
    QPainterPath path;
    if (rx <= 0 || ry <= 0) {
        path.moveTo(right, top);
        path.lineTo(left, top);
        path.lineTo(left, bottom);
        path.lineTo(right, bottom);
        path.closeSubpath();
        return path;
    }
    const qreal w = 2 * rx, h = 2 * ry;
    path.moveTo(right, top + ry);
    path.arcTo(QRectF(right - w, top, w, h), 0, 90);
    path.arcTo(QRectF(left, top, w, h), 90, 90);
    path.arcTo(QRectF(left, bottom - h, w, h), 180, 90);
    path.arcTo(QRectF(right - w, bottom - h, w, h), 270, 90);
    path.closeSubpath();
    return path;
}

// Whether a document can hold the text as characters: XML, and so SVG, has no place for control
// characters other than tab and line ends, nor for U+FFFE, U+FFFF or a surrogate without its pair.
bool Writable(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF ||
            QChar::isLowSurrogate(c))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        }
    }
    return true;
}

QColor Colour(QRgb rgb) {
    return QColor::fromRgb(rgb | 0xFF000000u);
}

} // namespace

void VectorDevice::Begin(int width, int height) {
    surface_ = QSize(width, height);
}

void VectorDevice::ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                            const DeviceStroke &stroke) {
    Operation op;
    op.kind = Kind::ThinLine;
    op.x0 = x0;
    op.y0 = y0;
    op.x1 = x1;
    op.y1 = y1;
    op.color = stroke.color;
    op.dashes = Pattern(stroke.dashes);
    op.paintGaps = stroke.paintGaps && stroke.Styled();
    op.gapColor = stroke.gapColor;
    operations_.push_back(op);
}

void VectorDevice::WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) {
    Operation op;
    op.kind = Kind::WideLine;
    op.x0 = x0;
    op.y0 = y0;
    op.x1 = x1;
    op.y1 = y1;
    op.width = pen.width;
    op.color = pen.color;
    operations_.push_back(op);
}

void VectorDevice::Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) {
    Operation op;
    op.kind = Kind::Shape;
    op.x0 = shape.left;
    op.y0 = shape.top;
    op.x1 = shape.right;
    op.y1 = shape.bottom;
    op.cornerWidth = shape.cornerWidth;
    op.cornerHeight = shape.cornerHeight;
    op.width = pen.width;
    op.color = pen.color;
    if (!pen.Wide()) {
        op.dashes = Pattern(pen.thin.dashes);
        op.gapColor = pen.thin.gapColor;
    }
    op.paintGaps = brush.solid;
    op.fill = brush.color;
    operations_.push_back(op);
}

void VectorDevice::FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb color) {
    Operation op;
    op.kind = Kind::Box;
    op.x0 = left;
    op.y0 = top;
    op.x1 = right;
    op.y1 = bottom;
    op.fill = color;
    operations_.push_back(op);
}

namespace {

QPainterPath PainterPathOf(const GlyphPath &glyph) {
    QPainterPath path;
    const double *p = glyph.points.data();
    bool open = false;
    for (const GlyphPath::Verb verb : glyph.verbs) {
        switch (verb) {
        case GlyphPath::Verb::Move:
            if (open)
                path.closeSubpath();
            path.moveTo(p[0], p[1]);
            open = true;
            p += 2;
            break;
        case GlyphPath::Verb::Line:
            path.lineTo(p[0], p[1]);
            p += 2;
            break;
        case GlyphPath::Verb::Quad:
            path.quadTo(p[0], p[1], p[2], p[3]);
            p += 4;
            break;
        case GlyphPath::Verb::Cubic:
            path.cubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            p += 6;
            break;
        }
    }
    if (open)
        path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath OutlineOf(const TextLayout &layout, int face, uint32_t glyph) {
    return PainterPathOf(layout.Outline(face, glyph));
}

} // namespace

// Each character at the place the canvas laid its glyph: one glyph a character, as a face
// without shaping gives them; otherwise (fallback faces) the text as one piece.
void VectorDevice::Glyphs(const DeviceText &text) {
    const TextLayout &layout = *text.layout;
    const int64_t thicken = layout.Request().thicken;
    if (layout.DrawsOutlines() || textAsOutlines_) {
        QPainterPath ink;
        for (const PlacedGlyph &g : text.glyphs) {
            ink.addPath(
                VisibleOutline(OutlineOf(layout, g.face, g.glyph),
                               QTransform::fromTranslate(static_cast<double>(text.x + g.x),
                                                         static_cast<double>(text.y + text.ascent)),
                               OutlineWindow(thicken)));
        }
        Ink(std::move(ink), text.color, thicken);
        return;
    }
    Operation op;
    op.kind = Kind::Glyphs;
    op.x0 = text.x;
    op.y0 = text.y;
    op.x1 = text.x + text.width - 1;
    op.y1 = text.y + text.ascent + text.descent - 1;
    op.width = static_cast<int>(text.ascent); // the baseline's offset in the cell
    op.color = text.color;
    Text made;
    made.font = OutputFont(layout);
    made.thicken = thicken;
    const QString s = ToQString(text.text);
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            starts.push_back(i);
    }
    // Outlines are made only for glyphs that can reach the surface, as text is painted.
    const double reach = static_cast<double>(layout.Em()) * 2.0 + static_cast<double>(thicken);
    const auto visible = [&](const PlacedGlyph &glyph) {
        const auto x = static_cast<double>(text.x + glyph.x);
        return x < surface_.width() && x + reach > 0;
    };
    const auto blank = [](const PlacedGlyph &glyph) { return glyph.face == PlacedGlyph::NoFace; };
    if (starts.size() == text.glyphs.size()) {
        for (size_t c = 0; c < starts.size(); ++c) {
            if (blank(text.glyphs[c]))
                continue;
            const qsizetype end = c + 1 < starts.size() ? starts[c + 1] : s.size();
            Character character{s.mid(starts[c], end - starts[c]), text.glyphs[c].x, {}};
            if (textAsOutlines_ || !Writable(character.text)) {
                if (!visible(text.glyphs[c]))
                    continue;
                character.outline = OutlineOf(layout, text.glyphs[c].face, text.glyphs[c].glyph);
                character.text.clear();
            }
            made.characters.push_back(std::move(character));
        }
    } else if (!textAsOutlines_ && Writable(s) && std::ranges::none_of(text.glyphs, blank)) {
        made.characters.push_back({s, 0, {}});
    } else {
        Character outlines;
        for (const PlacedGlyph &glyph : text.glyphs) {
            if (visible(glyph))
                outlines.outline.addPath(OutlineOf(layout, glyph.face, glyph.glyph)
                                             .translated(static_cast<qreal>(glyph.x), 0));
        }
        made.characters.push_back(std::move(outlines));
    }
    if (thicken > 0) {
        for (const PlacedGlyph &glyph : text.glyphs) {
            if (!blank(glyph) && visible(glyph))
                made.thickened.addPath(OutlineOf(layout, glyph.face, glyph.glyph)
                                           .translated(static_cast<qreal>(glyph.x), 0));
        }
    }
    Push(op, std::move(made));
}

// The font named by the face that really draws it, which viewers then find too: a face name of
// the script's own, which may hold any characters, never reaches the output. Made once for a
// run of text in the same font.
const QFont &VectorDevice::OutputFont(const TextLayout &layout) {
    if (!outputFont_ || !(requestedFont_ == layout.Request())) {
        requestedFont_ = layout.Request();
        QFont font;
        // setFamilies, not the family constructor, which would split a name at its commas.
        font.setFamilies({QString::fromStdString(layout.Family())});
        font.setPixelSize(static_cast<int>(std::max<int64_t>(layout.Em(), 1)));
        font.setWeight(QFont::Normal);
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setKerning(false);
        outputFont_ = font;
    }
    return *outputFont_;
}

// Text too large for a font engine is kept as its outlines, cut to the surface (far enough
// outside it that the thickening pen along the cut can't reach in).
void VectorDevice::Ink(QPainterPath ink, Argb color, int64_t thicken) {
    if (ink.isEmpty())
        return;
    ink.setFillRule(Qt::WindingFill);
    Operation op;
    op.kind = Kind::Ink;
    op.fill = color;
    Text made;
    made.ink = std::move(ink);
    made.thicken = thicken;
    Push(op, std::move(made));
}

QRectF VectorDevice::OutlineWindow(int64_t thicken) const {
    const auto margin = static_cast<qreal>(2 + thicken);
    return QRectF(QPointF(0, 0), QSizeF(surface_)).adjusted(-margin, -margin, margin, margin);
}

// The glyphs' strokes thickened: a round pen `thicken` wide along their outlines, in their colour,
// grows each by half of it on every side, as the raster device grows the glyphs it fills.
void VectorDevice::Thicken(QPainter &painter, const QPainterPath &outline, int64_t thicken,
                           QRgb color) const {
    if (thicken <= 0 || outline.isEmpty())
        return;
    QPen pen(Colour(color), static_cast<qreal>(thicken), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    pen.setCosmetic(false);
    painter.strokePath(outline, pen);
}

void VectorDevice::TurnedGlyphs(const DeviceTurnedText &text) {
    const int64_t thicken = text.layout->Request().thicken;
    if (text.layout->DrawsOutlines() || textAsOutlines_) {
        const double height = static_cast<double>(text.ascent + text.descent);
        QPainterPath ink;
        for (const TurnedGlyph &g : text.glyphs) {
            QTransform place;
            place.translate(g.centreX, g.centreY);
            place.rotate(g.angle);
            place.translate(-static_cast<double>(g.cellWidth) / 2, -height / 2);
            place.translate(static_cast<double>(g.penX), static_cast<double>(text.ascent));
            ink.addPath(VisibleOutline(OutlineOf(*text.layout, g.face, g.glyph), place,
                                       OutlineWindow(thicken)));
        }
        Ink(std::move(ink), text.color, thicken);
        return;
    }
    Operation op;
    op.kind = Kind::Turned;
    op.x0 = text.ascent;
    op.y0 = text.descent;
    op.color = text.color;
    Text made;
    made.font = OutputFont(*text.layout);
    made.thicken = thicken;
    for (const TurnedGlyph &g : text.glyphs) {
        if (g.face == PlacedGlyph::NoFace)
            continue;
        Turned turned{
            ToQString(g.character), {}, g.penX, g.cellWidth, g.centreX, g.centreY, g.angle, {}};
        if (textAsOutlines_ || turned.character.isEmpty() || !Writable(turned.character)) {
            turned.outline = OutlineOf(*text.layout, g.face, g.glyph);
            if (turned.outline.isEmpty())
                continue;
            turned.character.clear();
        }
        if (thicken > 0)
            turned.thickened = turned.character.isEmpty()
                                   ? turned.outline
                                   : OutlineOf(*text.layout, g.face, g.glyph);
        made.turned.push_back(std::move(turned));
    }
    if (!made.turned.empty())
        Push(op, std::move(made));
}

// The pattern's index, made once for a run of lines in the same pattern.
uint32_t VectorDevice::Pattern(std::span<const int> dashes) {
    if (dashes.empty())
        return 0;
    if (!std::ranges::equal(patterns_.back(), dashes))
        patterns_.emplace_back(dashes.begin(), dashes.end());
    return static_cast<uint32_t>(patterns_.size() - 1);
}

void VectorDevice::Push(Operation op, Text text) {
    op.text = static_cast<uint32_t>(texts_.size());
    texts_.push_back(std::move(text));
    operations_.push_back(op);
}

void VectorDevice::Paint(QPainter &painter, QColor background, double reach) const {
    const QRectF surface(QPointF(0, 0), QSizeF(surface_));
    const SavedState saved(painter);
    painter.setClipRect(surface, Qt::IntersectClip);
    if (mirrored_) {
        painter.translate(surface.width(), 0);
        painter.scale(-1, 1);
    }
    if (background.alpha() > 0)
        painter.fillRect(surface, background);
    const qreal surfaceReach = SurfaceReach(painter, reach);
    for (const Operation &op : operations_)
        PaintOperation(painter, op, surfaceReach);
}

void VectorDevice::PaintOperation(QPainter &painter, const Operation &op, double reach) const {
    const QRectF surface(QPointF(0, 0), QSizeF(surface_));
    // An odd pen is centred on pixel centres, an even one on the edges between pixels, as the
    // raster device covers p - w/2 .. p + (w - 1)/2.
    const int width = op.width;
    const bool thin = width <= 1;
    const qreal offset = width % 2 == 1 ? 0.5 : 0.0;
    const OutlinePainter outlines(painter, surface, qreal(width) + 2, reach);
    QPen pen(Colour(op.color), width, Qt::SolidLine, thin ? Qt::FlatCap : Qt::RoundCap,
             thin ? Qt::MiterJoin : Qt::RoundJoin);
    pen.setCosmetic(false);
    // The gaps of a styled pen take their colour first, then the dashes go over them.
    const auto stroke = [&](const QPainterPath &outline, QList<qreal> pattern, bool gaps) {
        if (pattern.isEmpty()) {
            outlines.Stroke(outline, pen);
            return;
        }
        if (gaps) {
            QPen under = pen;
            under.setColor(Colour(op.gapColor));
            outlines.Stroke(outline, under);
        }
        QPen dashed = pen;
        dashed.setDashPattern(pattern);
        outlines.Stroke(outline, dashed);
    };
    const std::vector<int> &dashes = patterns_[op.dashes];
    QList<qreal> pattern(dashes.begin(), dashes.end());

    switch (op.kind) {
    case Kind::ThinLine: {
        // A thin line covers its start pixel and stops before its end pixel: the centre line
        // goes back half a pixel along the major axis, and the pattern counts along that axis.
        QPointF from(op.x0 + offset, op.y0 + offset), to(op.x1 + offset, op.y1 + offset);
        const qreal dx = to.x() - from.x(), dy = to.y() - from.y();
        const qreal major = std::max(std::abs(dx), std::abs(dy));
        const QPointF back(dx / major / 2, dy / major / 2);
        from -= back;
        to -= back;
        const qreal stretch = std::hypot(dx, dy) / major;
        for (qreal &length : pattern)
            length *= stretch;
        QPainterPath outline(from);
        outline.lineTo(to);
        stroke(outline, pattern, op.paintGaps);
        return;
    }
    case Kind::WideLine: {
        const QPointF from(op.x0 + offset, op.y0 + offset), to(op.x1 + offset, op.y1 + offset);
        if (from == to) {
            // A zero-length wide line is the pen's round dot.
            QPainterPath dot;
            dot.addEllipse(from, width / 2.0, width / 2.0);
            outlines.Fill(dot, Colour(op.color));
            return;
        }
        QPainterPath outline(from);
        outline.lineTo(to);
        stroke(outline, {}, false);
        return;
    }
    case Kind::Shape: {
        const qreal left = op.x0 + offset, top = op.y0 + offset;
        const qreal right = op.x1 + offset, bottom = op.y1 + offset;
        const bool square = op.cornerWidth <= 1 && op.cornerHeight <= 1;
        const QPainterPath outline =
            OutlinePath(left, top, right, bottom, square ? 0 : (op.cornerWidth - 1) / 2.0,
                        square ? 0 : (op.cornerHeight - 1) / 2.0);
        if (op.paintGaps)
            outlines.Fill(outline, Colour(op.fill));
        stroke(outline, pattern, op.paintGaps);
        return;
    }
    case Kind::Box: {
        QPainterPath box;
        box.addRect(QRectF(QPointF(op.x0, op.y0), QPointF(op.x1 + 1, op.y1 + 1)));
        outlines.Fill(box, Colour(op.fill));
        return;
    }
    case Kind::Glyphs: {
        const Text &text = texts_[op.text];
        const auto grown = static_cast<qreal>(text.thicken);
        const QRectF cell(QPointF(op.x0, op.y0), QPointF(op.x1 + 1, op.y1 + 1));
        if (!cell.adjusted(-grown, -grown, grown, grown).intersects(surface))
            return;
        painter.setFont(text.font);
        painter.setPen(Colour(op.color));
        const qreal reach = text.font.pixelSize() * 2.0 + grown;
        const qreal baseline = static_cast<qreal>(op.y0 + op.width);
        for (const Character &c : text.characters) {
            const qreal x = static_cast<qreal>(op.x0 + c.x);
            if (c.text.isEmpty()) {
                const QPainterPath outline = c.outline.translated(x, baseline);
                if (outline.controlPointRect().intersects(surface))
                    painter.fillPath(outline, Colour(op.color));
                continue;
            }
            if (x >= surface.right() || x + reach <= 0)
                continue;
            // QPainter lays text out in 26.6 fixed point, which wraps at 2^25 pixels: text
            // further out is drawn at the origin of a painter moved there.
            constexpr qreal FixedPointReach = 1 << 24;
            if (std::abs(x) < FixedPointReach && std::abs(baseline) < FixedPointReach) {
                painter.drawText(QPointF(x, baseline), c.text);
                continue;
            }
            const SavedState saved(painter);
            painter.translate(x, baseline);
            painter.drawText(QPointF(0, 0), c.text);
        }
        if (text.thicken > 0) {
            const SavedState saved(painter);
            painter.translate(static_cast<qreal>(op.x0), baseline);
            Thicken(painter, text.thickened, text.thicken, op.color);
        }
        return;
    }
    case Kind::Ink: {
        const Text &text = texts_[op.text];
        painter.fillPath(text.ink, Colour(op.fill));
        Thicken(painter, text.ink, text.thicken, op.fill);
        return;
    }
    case Kind::Turned: {
        const Text &text = texts_[op.text];
        painter.setFont(text.font);
        painter.setPen(Colour(op.color));
        const qreal ascent = static_cast<qreal>(op.x0), height = static_cast<qreal>(op.x0 + op.y0);
        for (const Turned &g : text.turned) {
            // A glyph whose cell, turned any way, can't reach the surface is left out.
            const qreal reach = std::hypot(static_cast<qreal>(g.cellWidth), height) +
                                text.font.pixelSize() * 2.0 + static_cast<qreal>(text.thicken);
            if (g.centreX + reach < 0 || g.centreX - reach > surface.right() ||
                g.centreY + reach < 0 || g.centreY - reach > surface.bottom())
                continue;
            const SavedState saved(painter);
            painter.translate(g.centreX, g.centreY);
            painter.rotate(g.angle);
            painter.translate(-static_cast<qreal>(g.cellWidth) / 2, -height / 2);
            const QPointF origin(static_cast<qreal>(g.penX), ascent);
            if (g.character.isEmpty())
                painter.fillPath(g.outline.translated(origin), Colour(op.color));
            else
                painter.drawText(origin, g.character);
            Thicken(painter, g.thickened.translated(origin), text.thicken, op.color);
        }
        return;
    }
    }
}

} // namespace korvena
