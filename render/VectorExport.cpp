#include "render/VectorExport.h"

#include "platform/qt/Canvas.h"
#include "platform/qt/Codepage.h"
#include "platform/qt/RasterText.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <utility>

namespace korvena {

namespace {

// Dash patterns of thin styled pens in pixels, starting with a dash.
QList<qreal> DashPattern(int style) {
    switch (style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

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

// Paints one operation's outline (a path along pixel centres, or edges for even pens) with its
// fill and pen. Outlines reaching far past the surface are flattened and cut to a margin first,
// so that a huge shape costs no more than one on the surface and no viewer meets coordinates
// beyond its range.
class OutlinePainter {
public:
    OutlinePainter(QPainter &painter, const QRectF &surface, qreal margin)
        : painter_(painter), surface_(surface),
          limit_(surface.adjusted(-margin, -margin, margin, margin)) {}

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
    QRectF limit_;
};

} // namespace

VectorRecorder::Operation VectorRecorder::Record(Shape shape, const TCanvas &canvas, int x1, int y1,
                                                 int x2, int y2) {
    Operation op{};
    op.shape = shape;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.penColor = QColor::fromRgb(canvas.Pen().Rgb());
    op.penWidth = canvas.Pen().Width();
    op.penStyle = canvas.Pen().Style();
    op.brushColor = QColor::fromRgb(canvas.Brush().Rgb());
    op.brushSolid = canvas.Brush().Style() == bsSolid;
    return op;
}

void VectorRecorder::LineDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) {
    operations_.push_back(Record(Shape::Line, canvas, x1, y1, x2, y2));
}

void VectorRecorder::RectangleDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) {
    operations_.push_back(Record(Shape::Rectangle, canvas, x1, y1, x2, y2));
}

void VectorRecorder::RoundRectDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2,
                                    int cornerWidth, int cornerHeight) {
    Operation op = Record(Shape::RoundRect, canvas, x1, y1, x2, y2);
    op.cornerWidth = cornerWidth;
    op.cornerHeight = cornerHeight;
    operations_.push_back(std::move(op));
}

void VectorRecorder::EllipseDrawn(const TCanvas &canvas, int x1, int y1, int x2, int y2) {
    operations_.push_back(Record(Shape::Ellipse, canvas, x1, y1, x2, y2));
}

void VectorRecorder::TextDrawn(const TCanvas &canvas, int x, int y, const AnsiString &text) {
    if (text.empty())
        return;
    Operation op = Record(Shape::Text, canvas, x, y, x, y);
    op.text = DecodeCp932(text);
    op.font = canvas.QtFont();
    op.fontColor = QColor::fromRgb(canvas.Font().Rgb());
    // The cell and each character's place as the rasteriser lays them out (whole-pixel
    // advances from the face's design units), which a vector font's own advances would miss.
    RasterFont font(op.font);
    std::vector<PlacedGlyph> glyphs;
    for (qsizetype i = 0; i < op.text.size(); ++i) {
        if (op.text[i].isLowSurrogate())
            continue;
        op.characterX.push_back(static_cast<int>(font.Layout(op.text.left(i), glyphs)));
    }
    op.textWidth = static_cast<int>(font.Layout(op.text, glyphs));
    op.ascent = static_cast<int>(font.Ascent());
    op.textHeight = static_cast<int>(font.Ascent() + font.Descent());
    operations_.push_back(std::move(op));
}

void VectorRecorder::Paint(QPainter &painter, QSize surface, bool transparent) const {
    const QRectF surfaceRect(QPointF(0, 0), QSizeF(surface));
    painter.save();
    painter.setClipRect(surfaceRect, Qt::IntersectClip);
    if (!transparent)
        painter.fillRect(surfaceRect, Qt::white);

    for (const Operation &op : operations_) {
        // Widths 0 and 1 draw alike. An odd pen is centred on pixel centres, an even one on the
        // edges between pixels, as the rasteriser covers p - w/2 .. p + (w - 1)/2.
        const int width = std::max(op.penWidth, 1);
        const bool thin = width == 1;
        const qreal offset = width % 2 == 1 ? 0.5 : 0.0;
        const qreal margin = width + 2;
        const OutlinePainter outlines(painter, surfaceRect, margin);
        const QList<qreal> dashes = thin ? DashPattern(op.penStyle) : QList<qreal>{};

        QPen pen(op.penColor, width, Qt::SolidLine, thin ? Qt::FlatCap : Qt::RoundCap,
                 thin ? Qt::MiterJoin : Qt::RoundJoin);
        pen.setCosmetic(false);
        // The gaps of a styled pen take the brush colour when the brush is solid.
        auto stroke = [&](const QPainterPath &outline, const QList<qreal> &pattern) {
            if (pattern.isEmpty()) {
                outlines.Stroke(outline, pen);
                return;
            }
            if (op.brushSolid) {
                QPen gaps = pen;
                gaps.setColor(op.brushColor);
                outlines.Stroke(outline, gaps);
            }
            QPen dashed = pen;
            dashed.setDashPattern(pattern);
            outlines.Stroke(outline, dashed);
        };

        if (op.shape == Shape::Line) {
            if (op.x1 == op.x2 && op.y1 == op.y2)
                continue;
            QPointF from(op.x1 + offset, op.y1 + offset), to(op.x2 + offset, op.y2 + offset);
            QList<qreal> pattern = dashes;
            if (thin) {
                // A thin line covers its start pixel and stops before its end pixel: shift the
                // centre line back half a pixel along the major axis, and count the pattern along
                // that axis.
                const qreal dx = to.x() - from.x(), dy = to.y() - from.y();
                const qreal major = std::max(std::abs(dx), std::abs(dy));
                const QPointF back(dx / major / 2, dy / major / 2);
                from -= back;
                to -= back;
                const qreal stretch = std::hypot(dx, dy) / major;
                for (qreal &length : pattern)
                    length *= stretch;
            }
            QPainterPath outline(from);
            outline.lineTo(to);
            stroke(outline, pattern);
            continue;
        }

        if (op.shape == Shape::Text) {
            const QRectF cell(op.x1, op.y1, op.textWidth, op.textHeight);
            if (!cell.intersects(surfaceRect))
                continue;
            if (op.brushSolid) {
                QPainterPath box;
                box.addRect(cell);
                outlines.Fill(box, op.brushColor);
            }
            painter.setFont(op.font);
            painter.setPen(op.fontColor);
            size_t character = 0;
            for (qsizetype i = 0; i < op.text.size(); ++i) {
                const qsizetype length =
                    op.text[i].isHighSurrogate() && i + 1 < op.text.size() ? 2 : 1;
                const qreal x = op.x1 + op.characterX[character++];
                if (x < surfaceRect.right() && x + op.font.pixelSize() * 2 > 0)
                    painter.drawText(QPointF(x, op.y1 + op.ascent), op.text.mid(i, length));
                i += length - 1;
            }
            continue;
        }

        // Shapes: the box's corners sorted, the path through x1..x2-1 and y1..y2-1.
        const qreal left = std::min(op.x1, op.x2), right = std::max(op.x1, op.x2);
        const qreal top = std::min(op.y1, op.y2), bottom = std::max(op.y1, op.y2);
        if (left == right || top == bottom)
            continue;
        const QRectF box(QPointF(left + offset, top + offset),
                         QPointF(right - 1 + offset, bottom - 1 + offset));
        QPainterPath outline;
        if (op.shape == Shape::Rectangle ||
            (op.shape == Shape::RoundRect && (op.cornerWidth == 0 || op.cornerHeight == 0))) {
            // A styled outline runs from the top-right corner leftwards, then down, right and up.
            outline.moveTo(box.topRight());
            outline.lineTo(box.topLeft());
            outline.lineTo(box.bottomLeft());
            outline.lineTo(box.bottomRight());
            outline.closeSubpath();
        } else if (op.shape == Shape::RoundRect) {
            outline.addRoundedRect(box, std::abs(op.cornerWidth) / 2.0,
                                   std::abs(op.cornerHeight) / 2.0);
        } else {
            outline.addEllipse(box);
        }
        if (op.brushSolid)
            outlines.Fill(outline, op.brushColor);
        stroke(outline, dashes);
    }
    painter.restore();
}

} // namespace korvena
