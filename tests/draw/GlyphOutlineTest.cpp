// The part of an outline a window shows: inside the window it fills the pixels the whole mapped
// outline fills, wherever the outline lies and however large it is mapped, and it stays small.

#include "korvena/draw/qt/GlyphOutline.h"

#include "tests/support/GuiTest.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace korvena;

namespace {

constexpr int Side = 120;

// The pixels a path fills on a Side x Side surface, without antialiasing.
QImage Fill(const QPainterPath &path) {
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    return image;
}

int Differing(const QImage &a, const QImage &b) {
    int count = 0;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

int Black(const QImage &image) {
    int count = 0;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x)
            count += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    }
    return count;
}

const QRectF Window(-1, -1, Side + 2, Side + 2);

// A glyph-like outline in units of 100: a ring (outer anticlockwise, inner clockwise, so the
// hole winds 0), a square crossing it, a triangle wound twice, and a cubic lobe.
QPainterPath Outline() {
    QPainterPath path;
    path.addEllipse(QPointF(50, 50), 40, 40);
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 20, 20);
    path.addPath(hole.toReversed());
    path.addRect(QRectF(60, 10, 30, 30));
    path.moveTo(10, 90);
    path.lineTo(40, 70);
    path.lineTo(30, 98);
    path.lineTo(10, 90);
    path.lineTo(40, 70);
    path.lineTo(30, 98);
    path.moveTo(0, 0);
    path.cubicTo(QPointF(80, -30), QPointF(-30, 80), QPointF(0, 0));
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace

const QTransform Turned =
    QTransform().translate(60, 60).rotate(33).scale(1.9, 1.9).translate(-50, -50);

// Placed so that parts lie beyond every edge, the cut fills what the whole outline flattened the
// same way fills: only a pixel whose centre lies within a hair of a curve may differ, where the
// cut halved the curve at other places.
TEST(GlyphOutline, FillsWhatTheWholeOutlineFills) {
    struct Case {
        const char *name;
        QTransform map;
    } const cases[] = {
        {"whole", QTransform::fromScale(1.1, 1.1)},
        {"beyond the left and top", QTransform(1.7, 0, 0, 1.7, -40, -35)},
        {"beyond the right and bottom", QTransform(2.3, 0, 0, 2.1, 10, 20)},
        {"turned", Turned},
        {"mirrored", QTransform(-1.5, 0, 0, 1.5, 130, -10)},
        {"only the hole's edge", QTransform(6, 0, 0, 6, -180, -130)},
    };
    const QRectF everything(-1e6, -1e6, 2e6, 2e6);
    for (const Case &c : cases) {
        const QImage whole = Fill(VisibleOutline(Outline(), c.map, everything));
        const QPainterPath cut = VisibleOutline(Outline(), c.map, Window);
        EXPECT_GT(Black(whole), 0) << c.name;
        EXPECT_LE(Differing(whole, Fill(cut)), 1) << c.name;
        EXPECT_TRUE(Window.contains(cut.boundingRect())) << c.name;
    }
}

// Curves are followed closely: every pixel whose centre lies more than a tenth of a pixel from
// the ring's circles is filled just when it lies between them.
TEST(GlyphOutline, CurvesStayWithinATenthOfAPixel) {
    QPainterPath ring;
    ring.addEllipse(QPointF(50, 50), 40, 40);
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 20, 20);
    ring.addPath(hole.toReversed());
    for (const QTransform &map :
         {QTransform(1.3, 0, 0, 1.3, 0, 0), Turned, QTransform(3, 0, 0, 3, -100, -40)}) {
        const QImage image = Fill(VisibleOutline(ring, map, Window));
        const double scale = std::sqrt(std::abs(map.determinant()));
        const QTransform back = map.inverted();
        int checked = 0;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                const QPointF p = back.map(QPointF(x + 0.5, y + 0.5)) - QPointF(50, 50);
                const double r = std::hypot(p.x(), p.y()) * scale;
                if (std::abs(r - 40 * scale) < 0.1 || std::abs(r - 20 * scale) < 0.1)
                    continue;
                const bool inside = r > 20 * scale && r < 40 * scale;
                EXPECT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), inside) << x << "," << y;
                ++checked;
            }
        }
        EXPECT_GT(checked, Side * Side * 9 / 10);
    }
}

// Mapped a billion times larger and a billion pixels away, the outline shows in the window as
// the same piece mapped near it shows: nothing is lost to the size of the numbers, and the cut
// has a handful of points, not the millions a curve that long would take to flatten.
TEST(GlyphOutline, HugeMapsShowTheSamePiece) {
    struct Case {
        const char *name;
        double scale;
        QPointF piece; // the outline's point at the window's top-left, in units
    } const cases[] = {
        {"inside the ring", 1e9, {50, 12}},        // the ring's band: all black
        {"in the hole", 1e9, {50, 50}},            // winds 0: all white
        {"outside", 1e9, {99, 99}},                // all white
        {"in the double triangle", 1e8, {30, 86}}, // winds 2: all black
    };
    for (const Case &c : cases) {
        const QTransform map(c.scale, 0, 0, c.scale, -c.piece.x() * c.scale,
                             -c.piece.y() * c.scale);
        const QPainterPath cut = VisibleOutline(Outline(), map, Window);
        EXPECT_LT(cut.elementCount(), 100) << c.name;
        const int black = Black(Fill(cut));
        EXPECT_TRUE(black == 0 || black == Side * Side) << c.name << ": " << black;
        QPainterPath near = QTransform::fromScale(1e4, 1e4).map(Outline());
        near.setFillRule(Qt::WindingFill);
        EXPECT_EQ(black == Side * Side, near.contains(c.piece * 1e4 + QPointF(0.5, 0.5))) << c.name;
    }

    // The top of the ring crossing the window 4e8 pixels from the ring's centre, 60.3 pixels
    // down: rows whose centres lie above it stay white, the rest are black, across the window
    // (the circle bends by a millionth of a pixel over it).
    const double scale = 1e7;
    const QTransform map(scale, 0, 0, scale, -50 * scale + Side / 2.0, -10 * scale + 60.3);
    const QImage image = Fill(VisibleOutline(Outline(), map, Window));
    for (const int x : {0, Side / 2, Side - 1}) {
        EXPECT_EQ(image.pixel(x, 59), qRgb(255, 255, 255)) << x;
        EXPECT_EQ(image.pixel(x, 60), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, Side - 1), qRgb(0, 0, 0)) << x;
    }
    EXPECT_EQ(Black(image), Side * (Side - 60));
}
