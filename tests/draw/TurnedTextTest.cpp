// Ring and column text in pixels: a quarter turn is the upright glyph turned exactly, an
// upright glyph in a column is the glyph Text draws, vertical forms stand the other way, and
// nothing but glyph pixels changes.

#include "korvena/draw/Image.h"
#include "korvena/draw/Raster.h"
#include "korvena/draw/TextLayout.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/qt/Codepage.h"

#include "tests/support/GuiTest.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

using namespace korvena;

namespace {

using namespace pixels;

class TurnedText : public GuiTest {
protected:
    // A white surface with red IPAGothic at 27 pixels (cells 29 high, half-width 14) and the
    // brush as asked.
    static TCanvas &Prepare(TImage &image, int width, int height, bool solidBrush) {
        image.SetWidth(width);
        image.SetHeight(height);
        TCanvas &canvas = image.Canvas();
        canvas.Brush().SetStyle(bsClear);
        if (solidBrush)
            canvas.Brush().SetColor(static_cast<TColor>(0xFF0000));
        canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
        canvas.Font().SetSize(20);
        canvas.Font().SetColor(clRed);
        return canvas;
    }

    static std::vector<std::pair<int, int>> Ink(const QImage &image) {
        std::vector<std::pair<int, int>> ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == Red)
                    ink.emplace_back(x, y);
            }
        }
        return ink;
    }

    static QRect Bounds(const QImage &image) {
        QRect bounds;
        for (const auto &[x, y] : Ink(image))
            bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
};

} // namespace

// One character at angle 0, 90, 180 or 270: each ink pixel of the upright glyph, turned about
// the cell's centre onto the centre for that angle, is an ink pixel of the turned one, and there
// are no others. The centres lie r - 14.5 from (60, 60).
TEST_F(TurnedText, QuarterTurnsAreTheUprightGlyphTurnedExactly) {
    constexpr int cx = 60, cy = 60, r = 50;
    constexpr double d = r - 14.5;
    for (const char16_t *text : {u"F", u"紀", u"g"}) {
        const AnsiString bytes = EncodeCp932(text);
        TImage upright;
        Prepare(upright, 120, 120, false).TextArc(bytes, cx, cy, r, 0, 0);
        const auto ink = Ink(ImageOf(upright.Picture()));
        ASSERT_FALSE(ink.empty());
        struct Case {
            int angle;
            double centreX, centreY;
        } const cases[] = {{90, cx + d, cy}, {180, cx, cy + d}, {270, cx - d, cy}};
        for (const Case &c : cases) {
            TImage turned;
            Prepare(turned, 120, 120, false).TextArc(bytes, cx, cy, r, c.angle, c.angle);
            std::vector<std::pair<int, int>> expected;
            for (const auto &[x, y] : ink) {
                // From the upright cell's centre (cx, cy - d), turned clockwise.
                double vx = x + 0.5 - cx, vy = y + 0.5 - (cy - d);
                for (int q = 0; q < c.angle / 90; ++q)
                    vx = -std::exchange(vy, vx);
                const double px = c.centreX + vx - 0.5, py = c.centreY + vy - 0.5;
                ASSERT_EQ(px, std::floor(px));
                ASSERT_EQ(py, std::floor(py));
                expected.emplace_back(static_cast<int>(px), static_cast<int>(py));
            }
            std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
                return std::pair(a.second, a.first) < std::pair(b.second, b.first);
            });
            EXPECT_EQ(Ink(ImageOf(turned.Picture())), expected)
                << QString::fromUtf16(text).toStdString() << " at " << c.angle;
        }
    }
}

// At other angles the glyph keeps about its ink, turned about its centre the right way: "一"
// lies across the radius, so at 30 degrees it runs down to the right at 30 degrees.
TEST_F(TurnedText, OtherAnglesTurnTheGlyphAboutItsCentre) {
    const AnsiString bar = EncodeCp932(u"一");
    TImage upright, turned;
    Prepare(upright, 160, 160, false).TextArc(bar, 80, 80, 60, 0, 0);
    Prepare(turned, 160, 160, false).TextArc(bar, 80, 80, 60, 30, 30);
    const auto before = Ink(ImageOf(upright.Picture())), after = Ink(ImageOf(turned.Picture()));
    ASSERT_FALSE(before.empty());
    EXPECT_NEAR(static_cast<double>(after.size()), static_cast<double>(before.size()),
                static_cast<double>(before.size()) * 0.25);
    // The centre lies 60 - 14.5 out along the 30-degree line.
    const double d = 60 - 14.5, sine = 0.5, cosine = std::sqrt(0.75);
    const double centreX = 80 + d * sine, centreY = 80 - d * cosine;
    double sx = 0, sy = 0;
    for (const auto &[x, y] : after) {
        const double vx = x + 0.5 - centreX, vy = y + 0.5 - centreY;
        sx += vx;
        sy += vy;
        // Near the line through the centre in the direction (cos 30, sin 30).
        EXPECT_LT(std::abs(-sine * vx + cosine * vy), 3.0) << x << "," << y;
    }
    const auto n = static_cast<double>(after.size());
    EXPECT_LT(std::hypot(sx / n, sy / n), 3.0);
}

// In a column an upright glyph is the glyph Text draws, at the place centring gives it: "漢" at
// the column's left, "A" (14 of 28 wide) 7 pixels in; and whatever the brush, only glyph pixels
// change.
TEST_F(TurnedText, UprightCharactersInAColumnAreTextsGlyphs) {
    struct Case {
        const char16_t *text;
        int inset;
    } const cases[] = {{u"漢", 0}, {u"A", 7}, {u"g", 7}};
    for (const Case &c : cases) {
        const AnsiString bytes = EncodeCp932(c.text);
        for (const bool solid : {false, true}) {
            TImage column, line;
            Prepare(column, 60, 80, solid).TextVertical(10, 5 + 28, "A" + bytes);
            TCanvas &canvas = Prepare(line, 60, 80, false);
            canvas.TextOut(10 + 7, 5 + 28, "A");
            canvas.TextOut(10 + c.inset, 5 + 2 * 28, bytes);
            EXPECT_EQ(ImageOf(column.Picture()), ImageOf(line.Picture()))
                << QString::fromUtf16(c.text).toStdString() << (solid ? " solid brush" : "");
            EXPECT_EQ(Count(ImageOf(column.Picture()), Blue), 0);
        }
    }
}

// Full-width punctuation, brackets and the long vowel mark stand the other way in a column:
// "ー" is a horizontal bar in a line and a vertical one in a column; "「" opens downwards.
TEST_F(TurnedText, ColumnsTakeVerticalForms) {
    const struct {
        const char16_t *text;
        bool tallInLine, tallInColumn;
    } cases[] = {{u"ー", false, true}, {u"（", true, false}, {u"「", true, false}};
    for (const auto &c : cases) {
        const AnsiString bytes = EncodeCp932(c.text);
        TImage column, line;
        Prepare(column, 60, 60, false).TextVertical(10, 10, bytes);
        Prepare(line, 60, 60, false).TextOut(10, 10, bytes);
        const QRect inColumn = Bounds(ImageOf(column.Picture())),
                    inLine = Bounds(ImageOf(line.Picture()));
        const std::string what = QString::fromUtf16(c.text).toStdString();
        ASSERT_FALSE(inColumn.isEmpty()) << what;
        EXPECT_EQ(inLine.height() > inLine.width(), c.tallInLine) << what;
        EXPECT_EQ(inColumn.height() > inColumn.width(), c.tallInColumn) << what;
        // The column keeps the form inside its 28-pixel width.
        EXPECT_GE(inColumn.left(), 10) << what;
        EXPECT_LT(inColumn.right(), 10 + 28) << what;
    }
}

// Both IPA faces carry vertical alternates; characters without one keep their glyph.
TEST_F(TurnedText, FacesGiveVerticalFormsOfPunctuationOnly) {
    for (const char *family : {"IPAGothic", "IPAMincho"}) {
        TextLayout font(FontRequest{family, 27, 400});
        const struct {
            const char16_t *text;
            bool changes;
        } cases[] = {{u"「", true}, {u"」", true}, {u"ー", true},  {u"、", true},
                     {u"。", true}, {u"（", true}, {u"漢", false}, {u"A", false}};
        for (const auto &c : cases) {
            std::vector<PlacedGlyph> glyphs;
            font.Layout(c.text, glyphs);
            ASSERT_EQ(glyphs.size(), 1u);
            const uint32_t form = font.VerticalForm(glyphs[0].face, glyphs[0].glyph);
            EXPECT_EQ(form != glyphs[0].glyph, c.changes) << family << " " << ToUtf8(c.text);
        }
        EXPECT_EQ(font.VerticalForm(-1, 5), 5u);
        EXPECT_EQ(font.VerticalForm(99, 5), 5u);
    }
}

// Beyond the largest em the font engine renders (65,535 pixels, 49,151 points) glyphs come from
// their outlines: a line through a ring or column character changes colour where it does one
// point smaller, give or take the pixel or two that the larger em moves them.
TEST_F(TurnedText, GlyphsBeyondTheFontEngineKeepTheirShape) {
    struct Case {
        const char *name;
        bool column;
        int angle;
        double y; // the column's top or the ring's centre, in ems
    } const cases[] = {
        {"column", true, 0, -1.0 / 3},
        {"ring at 45 degrees", false, 45, 0},
        {"ring at a quarter turn", false, 90, -0.2},
    };
    for (const Case &c : cases) {
        std::vector<int> edges[2];
        for (const int points : {49151, 49152}) {
            const int em = (points * 4 + 1) / 3;
            TImage image;
            TCanvas &canvas = Prepare(image, 200000, 1, false);
            canvas.Font().SetSize(points);
            const AnsiString text = EncodeCp932(u"印");
            const auto y = static_cast<int>(c.y * em);
            if (c.column)
                canvas.TextVertical(0, y, text);
            else
                canvas.TextArc(text, 0, y, em, c.angle, c.angle);
            const QImage &picture = ImageOf(image.Picture());
            for (int x = 1; x < picture.width(); ++x) {
                if ((picture.pixel(x, 0) == Red) != (picture.pixel(x - 1, 0) == Red))
                    edges[points - 49151].push_back(x);
            }
        }
        ASSERT_GE(edges[0].size(), 2u) << c.name;
        ASSERT_EQ(edges[0].size(), edges[1].size()) << c.name;
        for (size_t i = 0; i < edges[0].size(); ++i)
            EXPECT_LE(std::abs(edges[0][i] - edges[1][i]), 2) << c.name << " edge " << i;
    }
}

// At any angle a turned glyph's pixel is ink exactly when its centre, turned back into the
// upright cell, falls on an ink pixel of the upright glyph. Checked pixel by pixel against that
// rule near quarter turns (where the device goes along a line from one change to the next),
// far from them, and at them, for FreeType's masks and for glyphs filled from outlines (one large
// enough that its strokes hold whole squares of ink, which the device passes in one step, and the
// same thickened, whose spans overlap the fill's), with the centre between pixels.
TEST_F(TurnedText, EachPixelIsTheUprightInkUnderItsCentreTurnedBack) {
    constexpr double centreX = 101.5, centreY = 95.25;
    constexpr double pi = 3.14159265358979323846;
    struct Size {
        int64_t em, thicken;
    };
    for (const Size size : {Size{27, 0}, Size{130, 0}, Size{700, 0}, Size{700, 40}}) {
        const int64_t em = size.em;
        TextLayout layout({EncodeCp932(u"ＭＳゴシック"), em, 400, size.thicken});
        std::vector<PlacedGlyph> placed;
        const int64_t cellWidth = layout.Layout(u"紀", placed);
        ASSERT_EQ(placed.size(), 1u);
        const PlacedGlyph &g = placed[0];
        const int64_t height = layout.Ascent() + layout.Descent();
        // The upright ink over the cell and a margin around it.
        const int64_t margin = em, w = cellWidth + 2 * margin, h = height + 2 * margin;
        std::vector<uint8_t> upright(static_cast<size_t>(w * h), 0);
        const auto set = [&](int64_t x, int64_t y) {
            if (x >= -margin && y >= -margin && x < cellWidth + margin && y < height + margin)
                upright[static_cast<size_t>((y + margin) * w + x + margin)] = 1;
        };
        if (em <= TextLayout::MaxMaskEm) {
            const GlyphMask *mask = layout.Mask(g.face, g.glyph);
            ASSERT_NE(mask, nullptr);
            for (int64_t y = 0; y < mask->height; ++y) {
                for (int64_t x = 0; x < mask->width; ++x) {
                    if (mask->At(x, y))
                        set(g.x + mask->left + x, layout.Ascent() - mask->top + y);
                }
            }
        } else {
            layout.FillGlyph(g.face, g.glyph, g.x + margin, layout.Ascent() + margin, w, h,
                             [&](int64_t y, int64_t x0, int64_t x1) {
                                 for (int64_t x = x0; x <= x1; ++x)
                                     set(x - margin, y - margin);
                             });
        }
        const auto inked = [&](double x, double y) {
            const auto ix = static_cast<int64_t>(std::floor(x));
            const auto iy = static_cast<int64_t>(std::floor(y));
            return ix >= -margin && iy >= -margin && ix < cellWidth + margin &&
                   iy < height + margin &&
                   upright[static_cast<size_t>((iy + margin) * w + ix + margin)] != 0;
        };
        for (const double angle : {0.0, 0.4, 3.0, 11.0, 30.0, 45.0, 78.0, 88.6, 90.0, 91.3, 180.0,
                                   183.5, 268.9, 270.0, 301.0, 359.7}) {
            const bool quarter = std::fmod(angle, 90.0) == 0;
            const int q = static_cast<int>(angle / 90.0);
            const double sine = quarter ? (q == 1   ? 1.0
                                           : q == 3 ? -1.0
                                                    : 0.0)
                                        : std::sin(angle * pi / 180);
            const double cosine = quarter ? (q == 0   ? 1.0
                                             : q == 2 ? -1.0
                                                      : 0.0)
                                          : std::cos(angle * pi / 180);
            const double cx = static_cast<double>(cellWidth) / 2;
            const double cy = static_cast<double>(height) / 2;
            const TurnedGlyph turned{g.face,
                                     g.glyph,
                                     g.x,
                                     cellWidth,
                                     centreX,
                                     centreY,
                                     angle,
                                     {cosine, -sine, sine, cosine,
                                      centreX - (cx * cosine - cy * sine),
                                      centreY - (cx * sine + cy * cosine)},
                                     u"紀"};
            QImage image = Blank(200, 200);
            RasterDevice device(ViewOf(image));
            DeviceTurnedText text;
            text.ascent = layout.Ascent();
            text.descent = layout.Descent();
            text.layout = &layout;
            text.glyphs = std::span<const TurnedGlyph>(&turned, 1);
            text.color = 0xFFFF0000;
            device.TurnedGlyphs(text);
            int wrong = 0, ink = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
                    const bool want =
                        inked(cx + dx * cosine + dy * sine, cy - dx * sine + dy * cosine);
                    ink += want;
                    if ((image.pixel(x, y) == Red) != want && ++wrong <= 5)
                        ADD_FAILURE() << "em " << em << " angle " << angle << ": (" << x << ", "
                                      << y << ") should be " << (want ? "ink" : "blank");
                }
            }
            EXPECT_GT(ink, 0) << "em " << em << " angle " << angle;
        }
    }
}
