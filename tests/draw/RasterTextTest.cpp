#include "RasterTestSupport.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using namespace korvena;

namespace {

using namespace raster_test;

// Text needs a QGuiApplication; another suite may already have one.
class RasterText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QGuiApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "raster-text-test";
            static char *argv[] = {name, nullptr};
            app_ = new QGuiApplication(argc, argv);
        }
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }

    static QFont Font(const QString &family, int pixels) {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }

    static std::set<QRgb> Colours(const QImage &image) {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        }
        return colours;
    }

    static QGuiApplication *app_;
};

QGuiApplication *RasterText::app_ = nullptr;

// Half-width advance round(1024 em / 2048), full-width exactly twice that in the monospaced
// faces; ascent round(1802 em / 2048), descent round(401 em / 2048), 455 for the Minchos.
TEST_F(RasterText, CellsOfTheIpaFaces) {
    struct Case {
        const char *family;
        int em;
        QString text;
        QSize cell;
    } const cases[] = {
        {"IPAGothic", 27, u"ABC"_qs, {42, 29}},
        {"IPAGothic", 27, u"00.02.06"_qs, {112, 29}},
        {"IPAGothic", 27, u"印"_qs, {28, 29}},
        {"IPAGothic", 27, u"A印鑑"_qs, {70, 29}},
        {"IPAGothic", 27, u""_qs, {0, 29}},
        {"IPAGothic", 20, u"ABC"_qs, {30, 22}},
        {"IPAGothic", 13, u"A印"_qs, {21, 14}},
        {"IPAMincho", 27, u"ABC印"_qs, {70, 30}},
        // A proportional face keeps its full-width advance as designed.
        {"IPAPGothic", 27, u"印"_qs, {27, 29}},
    };
    QImage image = Blank(4, 4);
    Rasterizer r(image);
    for (const Case &c : cases)
        EXPECT_EQ(r.TextExtent(c.text, Font(c.family, c.em)), c.cell)
            << c.family << " " << c.em << " " << c.text.toStdString();
}

// A character is placed as Qt itself draws it with its origin at (x, y + ascent). (Whole
// strings differ from Qt's own layout by design: advances here are whole pixels.)
TEST_F(RasterText, GlyphsSitOnTheBaselineAtYPlusAscent) {
    QFont font = Font(u"IPAGothic"_qs, 27);
    font.setHintingPreference(QFont::PreferFullHinting);
    for (const QChar ch : u"AHgjy_0印"_qs) {
        QImage ours = Blank(50, 50), qt = Blank(50, 50);
        Rasterizer r(ours);
        r.TextOut(10, 5, ch, font, Red, Clear());
        QPainter painter(&qt);
        painter.setPen(QColor::fromRgb(Red));
        painter.setFont(font);
        painter.drawText(QPoint(10, 5 + 24), ch);
        painter.end();
        EXPECT_GT(Count(ours, Red), 0);
        EXPECT_EQ(ours, qt) << QString(ch).toStdString();
        // All ink lies inside the cell: rows 5 .. 5 + 29 - 1.
        for (int y = 0; y < 50; ++y) {
            if (y < 5 || y > 33) {
                EXPECT_EQ(Row(ours, y), "") << QString(ch).toStdString() << " row " << y;
            }
        }
    }
}

TEST_F(RasterText, SolidBrushPaintsTheWholeCellFirst) {
    const QFont font = Font(u"IPAGothic"_qs, 27);
    QImage image = Blank(60, 40, Green);
    Rasterizer r(image);
    r.TextOut(3, 4, u"A印"_qs, font, Red, Solid(Blue));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool inCell = x >= 3 && x <= 3 + 42 - 1 && y >= 4 && y <= 4 + 29 - 1;
            if (inCell) {
                EXPECT_TRUE(image.pixel(x, y) == Red || image.pixel(x, y) == Blue) << x << "," << y;
            } else {
                EXPECT_EQ(image.pixel(x, y), Green) << x << "," << y;
            }
        }
    }
    EXPECT_GT(Count(image, Red), 50);

    // A clear brush changes exactly the glyph pixels.
    QImage clear = Blank(60, 40, Green);
    Rasterizer c(clear);
    c.TextOut(3, 4, u"A印"_qs, font, Red, Clear());
    EXPECT_EQ(Colours(clear), (std::set<QRgb>{Green, Red}));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ(clear.pixel(x, y) == Red, image.pixel(x, y) == Red) << x << "," << y;
    }
}

TEST_F(RasterText, GlyphPixelsAreExactlyTheTextColour) {
    const QRgb colour = 0xFF123456;
    for (const int em : {12, 27, 60, 130}) {
        QImage image = Blank(300, 160);
        Rasterizer r(image);
        r.TextOut(2, 2, u"あA印g"_qs, Font(u"IPAMincho"_qs, em), colour, Clear());
        EXPECT_EQ(Colours(image), (std::set<QRgb>{White, colour})) << em;

        QImage transparent(300, 160, QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        Rasterizer t(transparent);
        t.TextOut(2, 2, u"あA印g"_qs, Font(u"IPAMincho"_qs, em), colour, Clear());
        EXPECT_EQ(Colours(transparent), (std::set<QRgb>{0u, colour})) << em;
    }
}

TEST_F(RasterText, FullWidthCharactersAdvanceTwiceTheHalfWidth) {
    const QFont font = Font(u"IPAGothic"_qs, 27);
    QImage together = Blank(80, 40), apart = Blank(80, 40);
    Rasterizer t(together), a(apart);
    t.TextOut(5, 5, u"印A鑑"_qs, font, Red, Clear());
    a.TextOut(5, 5, u"印"_qs, font, Red, Clear());
    a.TextOut(5 + 28, 5, u"A"_qs, font, Red, Clear());
    a.TextOut(5 + 28 + 14, 5, u"鑑"_qs, font, Red, Clear());
    EXPECT_EQ(together, apart);
}

TEST_F(RasterText, PositionMovesByTheTextWidthAndEmptyTextPaintsNothing) {
    const QFont font = Font(u"IPAGothic"_qs, 27);
    QImage image = Blank(60, 40);
    Rasterizer r(image);
    r.TextOut(7, 9, u""_qs, font, Red, Solid(Blue));
    EXPECT_EQ(r.PenPos(), QPoint(7, 9));
    EXPECT_EQ(Count(image, White), 60 * 40);
    r.TextOut(7, 9, u"ABC"_qs, font, Red, Solid(Blue));
    EXPECT_EQ(r.PenPos(), QPoint(7 + 42, 9));
    r.TextOut(INT_MAX - 5, 9, u"ABC"_qs, font, Red, Solid(Blue));
    EXPECT_EQ(r.PenPos(), QPoint(INT_MAX, 9));
}

TEST_F(RasterText, HugeCoordinatesClipTheCell) {
    const QFont font = Font(u"IPAGothic"_qs, 27);
    QImage image = Blank(40, 40);
    Rasterizer r(image);
    for (const QPoint p : {QPoint(INT_MAX - 5, 3), QPoint(INT_MIN, 3), QPoint(3, INT_MIN),
                           QPoint(3, INT_MAX), QPoint(INT_MIN, INT_MIN)})
        r.TextOut(p.x(), p.y(), u"ABC印"_qs, font, Red, Solid(Blue));
    EXPECT_EQ(Count(image, White), 40 * 40);

    // Partly visible: the cell from x = -20 ends at x = 21.
    r.TextOut(-20, 2, u"ABC"_qs, font, Red, Solid(Blue));
    for (int y = 2; y < 31; ++y)
        EXPECT_EQ(Row(image, y, White), "22..39") << y;
    EXPECT_EQ(Row(image, 31, White), "0..39");
    EXPECT_GT(Count(image, Red), 0);
}

TEST_F(RasterText, HugeFontsKeepTheirCell) {
    QImage image = Blank(40, 40);
    Rasterizer r(image);
    const QFont huge = Font(u"IPAGothic"_qs, 100000);
    EXPECT_EQ(r.TextExtent(u"A"_qs, huge), QSize(50000, 87988 + 19580));
    r.TextOut(-100, -100, u"A"_qs, huge, Red, Solid(Blue));
    EXPECT_EQ(Count(image, Blue), 40 * 40);

    // Large but renderable: the glyph (a full-width box) covers the image.
    QImage big = Blank(40, 40);
    Rasterizer b(big);
    b.TextOut(-3000, -6000, u"■"_qs, Font(u"IPAGothic"_qs, 12000), Red, Clear());
    EXPECT_EQ(Count(big, Red), 40 * 40);
}

TEST_F(RasterText, CharactersTheFaceLacksComeFromAnotherFace) {
    const QFont font = Font(u"IPAGothic"_qs, 27);
    QImage image = Blank(80, 40);
    Rasterizer r(image);
    const int armenian = r.TextExtent(u"Ա"_qs, font).width();
    EXPECT_GT(armenian, 0);
    EXPECT_EQ(r.TextExtent(u"AԱB"_qs, font), QSize(14 + armenian + 14, 29));
    r.TextOut(0, 0, u"AԱB"_qs, font, Red, Clear());
    int inkOfFallback = 0;
    for (int x = 14; x < 14 + armenian; ++x)
        inkOfFallback += static_cast<int>(Column(image, x).size());
    EXPECT_GT(inkOfFallback, 0);
}

} // namespace

namespace {

// Where a one-pixel-high or -wide image changes between ink and no ink, along its length.
std::vector<int> Edges(const QImage &image, QRgb ink) {
    std::vector<int> edges;
    const int length = std::max(image.width(), image.height());
    const auto at = [&](int i) {
        return (image.width() > 1 ? image.pixel(i, 0) : image.pixel(0, i)) == ink;
    };
    for (int i = 1; i < length; ++i) {
        if (at(i) != at(i - 1))
            edges.push_back(i);
    }
    return edges;
}

} // namespace

// The largest em the font engine renders and the smallest drawn from the outline: a line through
// the glyph, across and down, changes colour at the same places, give or take the pixel that one
// part in 65,535 moves them and the one the engine's hinting may.
TEST_F(RasterText, TextBeyondTheFontEngineIsDrawnFromItsOutline) {
    struct Line {
        const char *name;
        int width, height;
        double x, y; // where the text goes, in ems
    } const lines[] = {
        {"across the middle", 70000, 1, 0, -0.5},
        {"down a third in", 1, 90000, -0.3, 0},
        {"across near the top", 70000, 1, 0, -0.2},
    };
    for (const Line &line : lines) {
        std::vector<int> edges[2];
        for (const int em : {65535, 65536}) {
            QImage image = Blank(line.width, line.height);
            Rasterizer r(image);
            r.TextOut(static_cast<int>(line.x * em), static_cast<int>(line.y * em), u"印"_qs,
                      Font(u"IPAGothic"_qs, em), Red, Clear());
            edges[em - 65535] = Edges(image, Red);
        }
        ASSERT_GE(edges[0].size(), 2u) << line.name;
        ASSERT_EQ(edges[0].size(), edges[1].size()) << line.name;
        for (size_t i = 0; i < edges[0].size(); ++i)
            EXPECT_LE(std::abs(edges[0][i] - edges[1][i]), 2) << line.name << " edge " << i;
    }
}

// The largest em of all, 2^31 - 1 pixels: the edge a line across the middle meets first, which
// lies 6,688 pixels in at an em of 65,536, lands where scaling it up puts it, within the width
// that one pixel at the smaller em scales to.
TEST_F(RasterText, TheLargestEmDrawsItsGlyphToScale) {
    constexpr int64_t em = INT_MAX;
    const double scale = static_cast<double>(em) / 65536;
    const auto expected = static_cast<int64_t>(6688 * scale);
    const int width = 2 * static_cast<int>(std::ceil(scale)) + 200;
    QImage image = Blank(width, 1);
    Rasterizer r(image);
    const int64_t left = expected - width / 2;
    r.TextOut(static_cast<int>(-left), static_cast<int>(-em / 2), u"印"_qs,
              Font(u"IPAGothic"_qs, static_cast<int>(em)), Red, Clear());
    const std::vector<int> edges = Edges(image, Red);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_LE(std::abs(left + edges.front() - expected), static_cast<int64_t>(scale) + 1);
}
