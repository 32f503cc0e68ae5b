#include "platform/Exceptions.h"
#include "platform/qt/Codepage.h"
#include "platform/qt/Image.h"

#include "tests/support/GuiTest.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <climits>

namespace {

bool AllPixels(const QImage &image, QRgb pixel) {
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != pixel)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(Image, NewImageHasTheInitialStateAndNoPictureUntilAsked) {
    TImage image;
    EXPECT_EQ(image.Width(), 105);
    EXPECT_EQ(image.Height(), 105);
    EXPECT_FALSE(image.HasPicture());
    EXPECT_TRUE(image.Picture().isNull());

    const TCanvas &canvas = image.Canvas();
    ASSERT_TRUE(image.HasPicture());
    EXPECT_EQ(image.Picture().size(), QSize(105, 105));
    EXPECT_EQ(image.Picture().format(), QImage::Format_RGB32);
    EXPECT_TRUE(AllPixels(image.Picture(), 0xFFFFFFFF));
    EXPECT_EQ(&canvas.Surface(), &image.Picture());

    EXPECT_EQ(canvas.Pen().Color(), clBlack);
    EXPECT_EQ(canvas.Pen().Width(), 1);
    EXPECT_EQ(canvas.Pen().Style(), psSolid);
    EXPECT_EQ(canvas.Pen().Mode(), pmCopy);
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
    EXPECT_EQ(canvas.Brush().Style(), bsSolid);
    EXPECT_EQ(canvas.Font().Name(), EncodeCp932(u"ＭＳ Ｐゴシック"));
    EXPECT_EQ(canvas.Font().Size(), 9);
    EXPECT_EQ(canvas.Font().EmHeight(), 12);
    EXPECT_EQ(canvas.Font().Color(), clWindowText);
    EXPECT_EQ(canvas.Font().Rgb(), 0xFF000000u);
}

TEST(Image, FirstCanvasRequestFixesThePictureSize) {
    TImage image;
    image.SetWidth(40);
    image.SetHeight(30);
    image.Canvas().Pen().SetColor(clRed);
    EXPECT_EQ(image.Picture().size(), QSize(40, 30));

    image.SetWidth(400);
    image.SetHeight(300);
    TCanvas &again = image.Canvas();
    EXPECT_EQ(image.Width(), 400);
    EXPECT_EQ(image.Height(), 300);
    EXPECT_EQ(image.Picture().size(), QSize(40, 30));
    EXPECT_EQ(image.PictureWidth(), 40);
    EXPECT_EQ(again.Pen().Color(), clRed) << "the canvas keeps its state";
}

TEST(Image, TransparentPictureStartsFullyTransparent) {
    TImage image;
    image.SetTransparent(true);
    image.SetWidth(3);
    image.SetHeight(2);
    image.Canvas();
    EXPECT_EQ(image.Picture().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(AllPixels(image.Picture(), 0x00000000));
}

TEST(Image, NegativeAndZeroSizesMakeAPictureThatShowsNothing) {
    struct Case {
        int width, height, keptWidth, keptHeight;
    } const cases[] = {
        {-5, 20, 0, 20}, {20, INT_MIN, 20, 0}, {0, 0, 0, 0}, {0, INT_MAX, 0, INT_MAX}};
    for (const auto &c : cases) {
        TImage image;
        image.SetWidth(c.width);
        image.SetHeight(c.height);
        EXPECT_EQ(image.Width(), c.keptWidth);
        EXPECT_EQ(image.Height(), c.keptHeight);
        image.Canvas().Pen().SetWidth(5);
        EXPECT_TRUE(image.HasPicture());
        EXPECT_TRUE(image.Picture().isNull());
        EXPECT_EQ(image.PictureWidth(), c.keptWidth);
        EXPECT_EQ(image.PictureHeight(), c.keptHeight);
        EXPECT_EQ(image.Canvas().Pen().Width(), 5);
    }
}

TEST(Image, RefusesAPictureOverOneGibibyteAndNamesItsSize) {
    struct Case {
        int width, height;
        const char *named;
    } const cases[] = {
        {16384, 16385, "16384 x 16385 pixels"},
        {268435457, 1, "268435457 x 1 pixels"},
        {INT_MAX, INT_MAX, "2147483647 x 2147483647 pixels"},
    };
    for (const auto &c : cases) {
        TImage image;
        image.SetWidth(c.width);
        image.SetHeight(c.height);
        try {
            image.Canvas();
            ADD_FAILURE() << c.named << " was made";
        } catch (const Exception &error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
        EXPECT_FALSE(image.HasPicture());

        // Nothing changed, so a smaller size still works.
        image.SetHeight(1);
        image.SetWidth(2);
        image.Canvas();
        EXPECT_EQ(image.Picture().size(), QSize(2, 1));
    }
}

TEST(Canvas, PenIgnoresNegativeWidths) {
    TPen pen;
    pen.SetWidth(0);
    EXPECT_EQ(pen.Width(), 0);
    pen.SetWidth(7);
    pen.SetWidth(-2);
    EXPECT_EQ(pen.Width(), 7);
    pen.SetWidth(INT_MIN);
    EXPECT_EQ(pen.Width(), 7);
    pen.SetColor(0x00FF8040);
    EXPECT_EQ(pen.Rgb(), 0xFF4080FFu);
}

TEST(Canvas, ClearBrushIsWhiteAndAColourMakesItSolid) {
    TBrush brush;
    brush.SetColor(0x123456);
    EXPECT_EQ(brush.Style(), bsSolid);
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Style(), bsClear);
    EXPECT_EQ(brush.Color(), clWhite);

    brush.SetStyle(bsSolid);
    EXPECT_EQ(brush.Color(), clWhite) << "solid again, but still white";

    brush.SetStyle(bsClear);
    brush.SetColor(clBlack);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Color(), clBlack);
}

TEST(Canvas, FontNameIgnoresEmptyAndKeeps31Bytes) {
    TFont font;
    const AnsiString initial = font.Name();
    font.SetName("");
    EXPECT_EQ(font.Name(), initial);

    // 20 double-byte characters: the 31st byte is the lead byte of the 16th.
    AnsiString forty;
    for (int i = 0; i < 20; ++i)
        forty += "\x82\xA0";
    font.SetName(forty);
    EXPECT_EQ(font.Name(), forty.substr(0, 31));
    EXPECT_EQ(font.Name().size(), 31u);

    font.SetName("Times New Roman");
    EXPECT_EQ(font.Name(), "Times New Roman");
}

TEST(Canvas, FontSizeGivesRoundedEmHeightWithinBounds) {
    struct Case {
        int points, em;
    } const cases[] = {
        {9, 12},   {20, 27},     {1, 1},       {2, 3},          {72, 96},        {0, 1},
        {-20, 27}, {6144, 8192}, {6145, 8192}, {INT_MAX, 8192}, {INT_MIN, 8192}, {-6144, 8192},
    };
    for (const auto &c : cases) {
        TFont font;
        font.SetSize(c.points);
        EXPECT_EQ(font.Size(), c.points);
        EXPECT_EQ(font.EmHeight(), c.em) << c.points << " points";
    }
}

class CanvasFont : public GuiTest {};

TEST_F(CanvasFont, QtFontFollowsNameAndSize) {
    TImage image;
    TCanvas &canvas = image.Canvas();
    QFont font = canvas.QtFont();
    EXPECT_EQ(QFontInfo(font).family(), u"IPAPGothic");
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_TRUE(font.styleStrategy() & QFont::NoAntialias);

    canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
    canvas.Font().SetSize(20);
    font = canvas.QtFont();
    EXPECT_EQ(QFontInfo(font).family(), u"IPAGothic");
    EXPECT_EQ(font.pixelSize(), 27);

    // The metrics text drawing is measured against.
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.ascent(), 24);
    EXPECT_EQ(metrics.descent(), 5);
    EXPECT_EQ(metrics.horizontalAdvance(u"ABC"_qs), 42);
    EXPECT_EQ(metrics.horizontalAdvance(u"00.02.06"_qs), 112);

    canvas.Font().SetColor(clRed);
    EXPECT_EQ(canvas.QtFont(), font);
    canvas.Font().SetSize(-9);
    EXPECT_EQ(canvas.QtFont().pixelSize(), 12);
    canvas.Font().SetName("Korvena Unknown Face");
    EXPECT_EQ(canvas.QtFont().families(), QStringList{u"Korvena Unknown Face"_qs});
}

TEST_F(CanvasFont, HugeAndTinyFontsStayUsable) {
    TImage image;
    TCanvas &canvas = image.Canvas();
    canvas.Font().SetName(EncodeCp932(u"ＭＳゴシック"));
    for (const int points : {INT_MAX, INT_MIN, 0}) {
        canvas.Font().SetSize(points);
        const QFontMetrics metrics(canvas.QtFont());
        EXPECT_EQ(QFontInfo(canvas.QtFont()).family(), u"IPAGothic") << points;
        EXPECT_GT(metrics.ascent(), 0) << points;
        EXPECT_GE(metrics.descent(), 0) << points;
    }
}
