#include "korvena/draw/qt/GlyphOutline.h"

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace korvena {

namespace {

// How far a flattened piece may stray from its curve, in device pixels.
constexpr double Tolerance = 1.0 / 32;
// Halving a curve this often leaves pieces far below a pixel, whatever the em.
constexpr int MaxDepth = 48;

// Builds the cut outline. A point is pressed onto the window (each coordinate clamped to its
// range): inside one of the nine regions the window's edges divide the plane into, that is an
// affine map, so a straight piece that stays in one region stays straight, and a piece beyond
// one edge lands on that edge, where it winds nothing inside.
class Cutter {
public:
    explicit Cutter(const QRectF &window)
        : left_(window.left()), top_(window.top()), right_(window.right()),
          bottom_(window.bottom()) {}

    void Start(QPointF p) {
        Close();
        start_ = p;
        last_ = p;
        open_ = true;
        Emit(p);
    }

    void Line(QPointF a, QPointF b) {
        // Split where the segment crosses the lines through the window's edges.
        std::array<double, 4> cuts{};
        size_t n = 0;
        const auto cross = [&](double from, double to, double at) {
            if ((from < at && to > at) || (from > at && to < at))
                cuts[n++] = (at - from) / (to - from);
        };
        cross(a.x(), b.x(), left_);
        cross(a.x(), b.x(), right_);
        cross(a.y(), b.y(), top_);
        cross(a.y(), b.y(), bottom_);
        // At most four: an insertion sort.
        for (size_t i = 1; i < n; ++i) {
            for (size_t j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
                std::swap(cuts[j], cuts[j - 1]);
        }
        double from = 0;
        for (size_t i = 0; i <= n; ++i) {
            const double to = i < n ? cuts[i] : 1;
            const QPointF middle = a + (b - a) * ((from + to) / 2);
            inside_ = inside_ || (middle.x() > left_ && middle.x() < right_ && middle.y() > top_ &&
                                  middle.y() < bottom_);
            Emit(i < n ? a + (b - a) * to : b);
            from = to;
        }
        last_ = b;
    }

    void Curve(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth = 0) {
        const double minX = std::min({p0.x(), p1.x(), p2.x(), p3.x()});
        const double maxX = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
        const double minY = std::min({p0.y(), p1.y(), p2.y(), p3.y()});
        const double maxY = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
        // The curve lies within its control points' box: beyond an edge, it lands on that edge.
        if (maxX <= left_ || minX >= right_ || maxY <= top_ || minY >= bottom_) {
            Emit(p3);
            last_ = p3;
            return;
        }
        if (depth >= MaxDepth || Flat(p0, p1, p2, p3)) {
            Line(p0, p3);
            return;
        }
        // Halved at its middle (de Casteljau).
        const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
        const QPointF d = (a + b) / 2, e = (b + c) / 2;
        const QPointF m = (d + e) / 2;
        Curve(p0, a, d, m, depth + 1);
        Curve(m, e, c, p3, depth + 1);
    }

    QPointF Current() const { return last_; }

    QPainterPath Finish() {
        Close();
        return std::move(path_);
    }

private:
    // True where both inner control points lie within the tolerance of the chord, and so
    // does the whole curve, which its control points enclose.
    static bool Flat(QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
        const QPointF chord = p3 - p0;
        const double length = std::hypot(chord.x(), chord.y());
        const auto distance = [&](QPointF p) {
            const QPointF d = p - p0;
            if (length == 0)
                return std::hypot(d.x(), d.y());
            return std::abs(d.x() * chord.y() - d.y() * chord.x()) / length;
        };
        return distance(p1) <= Tolerance && distance(p2) <= Tolerance;
    }

    void Emit(QPointF p) {
        const QPointF pressed(std::clamp(p.x(), left_, right_), std::clamp(p.y(), top_, bottom_));
        if (!polygon_.isEmpty() && pressed == polygon_.back())
            return;
        polygon_ << pressed;
    }

    // A fill closes every subpath with a straight line back to its start; so does the cut. A
    // subpath that never passes inside lies on the edge and winds every point inside as often
    // as it goes round (its area over the window's): left out where that is no time at all.
    void Close() {
        if (!open_)
            return;
        if (last_ != start_)
            Line(last_, start_);
        if (inside_ || std::abs(Area(polygon_)) > (right_ - left_) * (bottom_ - top_) / 2) {
            path_.addPolygon(polygon_);
            path_.closeSubpath();
        }
        polygon_.clear();
        open_ = inside_ = false;
    }

    static double Area(const QPolygonF &polygon) {
        double twice = 0;
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        return twice / 2;
    }

    double left_, top_, right_, bottom_;
    QPainterPath path_;
    QPointF start_, last_; // the subpath's start and the outline's current point
    QPolygonF polygon_;    // the subpath so far, pressed onto the window
    bool open_ = false, inside_ = false;
};

} // namespace

QPainterPath VisibleOutline(const QPainterPath &outline, const QTransform &toDevice,
                            const QRectF &window) {
    Cutter cutter(window);
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        const QPointF p = toDevice.map(QPointF(e.x, e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            cutter.Start(p);
            break;
        case QPainterPath::LineToElement:
            cutter.Line(cutter.Current(), p);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < outline.elementCount()) {
                const QPainterPath::Element c2 = outline.elementAt(i + 1);
                const QPainterPath::Element end = outline.elementAt(i + 2);
                cutter.Curve(cutter.Current(), p, toDevice.map(QPointF(c2.x, c2.y)),
                             toDevice.map(QPointF(end.x, end.y)));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    QPainterPath cut = cutter.Finish();
    cut.setFillRule(Qt::WindingFill);
    return cut;
}

} // namespace korvena
