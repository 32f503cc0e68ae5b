// The SVG writer: exact numbers, what QPainter draws read back by Qt's SVG renderer as QPainter
// draws it directly, refusal of what SVG Tiny can't say, and exact coordinates in exported
// pictures far larger than six digits.

#include "korvena/render/qt/SvgDocument.h"
#include "korvena/render/Export.h"
#include "tests/support/ExportToDevice.h"

#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <random>
#include <string>

using namespace korvena;

namespace {

class SvgDocumentTest : public GuiTest {};

double ReadBack(const std::string &text) {
    double value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << text;
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return value;
}

// What `draw` paints, written as SVG on a view box of `size` pixels; empty when end() fails.
QByteArray Svg(QSize size, const std::function<void(QPainter &)> &draw,
               const QString &title = QStringLiteral("t")) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    SvgDocument document(out, size, QSizeF(size) / 4, title, QStringLiteral("d"));
    QPainter painter(&document);
    draw(painter);
    const bool ended = painter.end();
    EXPECT_EQ(ended, !out.data().isEmpty());
    return out.data();
}

QImage White(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QByteArray Export(const char *script) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ExportOptions options;
    options.format = ExportFormat::Svg;
    const ExportResult result = ExportScriptBytes(script, options, out);
    EXPECT_TRUE(result.ok) << script << result.error;
    return out.data();
}

// Every number in the document's attributes, as written.
QStringList Numbers(const QByteArray &svg) {
    QStringList numbers;
    static const QRegularExpression attribute(
        QStringLiteral("\\s(?:d|transform|x|y)=\"([^\"]*)\""));
    static const QRegularExpression number(QStringLiteral("[-+0-9.eE]+"));
    for (const auto &value : attribute.globalMatch(QString::fromUtf8(svg))) {
        for (const auto &n : number.globalMatch(value.captured(1)))
            numbers << n.captured();
    }
    return numbers;
}

} // namespace

TEST(SvgNumber, IsTheShortestExactDecimalWithoutExponent) {
    const std::pair<double, const char *> cases[] = {
        {1000003, "1000003"},
        {1e6, "1000000"},
        {123456.5, "123456.5"},
        {2147483648.5, "2147483648.5"},
        {-2147483648, "-2147483648"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {-0.8660254037844386, "-0.8660254037844386"},
        {6.123233995736766e-17, "0.00000000000000006123233995736766"},
        {-0.0, "0"},
        {1e21, "1000000000000000000000"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(SvgNumber(value), text);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-2147483648.0, 2147483648.0);
    for (int i = 0; i < 10000; ++i) {
        const double value = coordinate(random) / (1 << (i % 20));
        const std::string text = SvgNumber(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(ReadBack(text), value) << text;
    }
}

// Whatever a title or text holds, the document is well-formed XML and gives it back, with what
// XML can't hold as U+FFFD.
TEST_F(SvgDocumentTest, HostileTextStaysWellFormed) {
    const QString hostile = QStringLiteral("a<b&c\"'>\t\x01\x1f") + QChar(0xD800) +
                            QStringLiteral("z") + QChar(0xFFFE) + QStringLiteral("\U0001F600");
    const QString expected = QStringLiteral("a<b&c\"'>\t\uFFFD\uFFFD\uFFFDz\uFFFD\U0001F600");
    const QByteArray svg = Svg(
        QSize(50, 20),
        [&](QPainter &p) {
            p.setPen(Qt::black);
            p.drawText(QPointF(1, 15), hostile);
        },
        hostile);
    QXmlStreamReader xml(svg);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            (xml.name() == u"title" || xml.name() == u"text"))
            texts << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << svg.data();
    EXPECT_EQ(texts.value(0), expected);
    // Text items may come in pieces, one a script; QPainter steps over a tab.
    EXPECT_EQ(texts.mid(1).join(QString()), QString(expected).remove(u'\t'));
}

// Each case drawn by QPainter on an image and through the SVG read back by QSvgRenderer gives
// the same picture: pens, dashes, joins, fill rules, transforms and opacity keep their meaning.
TEST_F(SvgDocumentTest, QtReadsBackWhatWasPainted) {
    QPainterPath zigzag(QPointF(10, 60));
    zigzag.lineTo(40, 10);
    zigzag.lineTo(70, 60);
    zigzag.lineTo(75, 15); // a sharp turn, where the miter limit decides
    QPainterPath star;
    star.moveTo(50, 5);
    star.lineTo(80, 75);
    star.lineTo(10, 30);
    star.lineTo(90, 30);
    star.lineTo(20, 75);
    star.closeSubpath();
    const auto pen = [](qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
        return QPen(QColor(200, 0, 0), width, Qt::SolidLine, cap, join);
    };
    struct Case {
        const char *what;
        std::function<void(QPainter &)> draw;
    };
    const Case cases[] = {
        {"flat caps, bevel joins",
         [&](QPainter &p) { p.strokePath(zigzag, pen(9, Qt::FlatCap, Qt::BevelJoin)); }},
        {"square caps, round joins",
         [&](QPainter &p) { p.strokePath(zigzag, pen(9, Qt::SquareCap, Qt::RoundJoin)); }},
        {"round caps, miter joins cut at 2",
         [&](QPainter &p) { p.strokePath(zigzag, pen(7, Qt::RoundCap, Qt::SvgMiterJoin)); }},
        {"miter joins cut at 12",
         [&](QPainter &p) {
             QPen miter = pen(7, Qt::FlatCap, Qt::SvgMiterJoin);
             miter.setMiterLimit(12);
             p.strokePath(zigzag, miter);
         }},
        {"dashes with an offset, in pen widths",
         [&](QPainter &p) {
             QPen dashed = pen(3, Qt::FlatCap, Qt::BevelJoin);
             dashed.setDashPattern({4, 2, 1, 2});
             dashed.setDashOffset(3);
             p.strokePath(zigzag, dashed);
         }},
        {"a width-0 pen under a scale is one pixel, its dashes too",
         [&](QPainter &p) {
             p.scale(4, 4);
             QPen thin = pen(0, Qt::FlatCap, Qt::MiterJoin);
             thin.setStyle(Qt::DashLine);
             QPainterPath line(QPointF(1, 2.5));
             line.lineTo(24, 2.5);
             line.lineTo(24, 20);
             p.strokePath(line, thin);
         }},
        {"even-odd fill", [&](QPainter &p) { p.fillPath(star, QColor(0, 0, 200)); }},
        {"winding fill",
         [&](QPainter &p) {
             QPainterPath winding = star;
             winding.setFillRule(Qt::WindingFill);
             p.fillPath(winding, QColor(0, 0, 200));
         }},
        {"turned and moved, filled and outlined, half see-through",
         [&](QPainter &p) {
             p.translate(50, 40);
             p.rotate(30);
             p.setBrush(QColor(0, 150, 0, 128));
             p.setPen(pen(2, Qt::SquareCap, Qt::SvgMiterJoin));
             p.setOpacity(0.75);
             p.drawRect(QRectF(-30, -10, 60, 20));
             p.drawPolygon(QPolygonF({{-20, 15}, {0, 30}, {20, 15}}));
         }},
    };
    const QSize size(100, 80);
    for (const Case &c : cases) {
        QImage direct = White(size);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            c.draw(painter);
        }
        const QByteArray svg = Svg(size, c.draw);
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid()) << c.what << "\n" << svg.data();
        QImage read = White(size);
        {
            QPainter painter(&read);
            renderer.render(&painter);
        }
        // Edges may differ by rounding in the coverage; a shape in the wrong place differs a lot.
        int differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = direct.pixel(x, y), b = read.pixel(x, y);
                differing += std::abs(qRed(a) - qRed(b)) > 40 ||
                             std::abs(qGreen(a) - qGreen(b)) > 40 ||
                             std::abs(qBlue(a) - qBlue(b)) > 40;
            }
        }
        EXPECT_LE(differing, 2) << c.what << "\n" << svg.data();
    }
}

// SVG Tiny has no clipping, gradients or images: what would be drawn wrongly fails the document
// instead, and nothing is written; a clip holding the whole view box is the viewport's own.
TEST_F(SvgDocumentTest, RefusesWhatItCantExpress) {
    const QSize size(40, 30);
    struct Case {
        const char *what;
        std::function<void(QPainter &)> draw;
        bool written;
    };
    const Case cases[] = {
        {"the view box as clip",
         [](QPainter &p) {
             p.setClipRect(QRectF(0, 0, 40, 30));
             p.fillRect(QRectF(-5, -5, 60, 60), Qt::red);
         },
         true},
        {"a larger clip, turned a quarter",
         [](QPainter &p) {
             p.rotate(90);
             p.setClipRect(QRect(-1, -41, 31, 42));
             p.fillRect(QRectF(0, -40, 30, 40), Qt::red);
         },
         true},
        {"a clip ended by restore",
         [](QPainter &p) {
             p.save();
             p.setClipRect(QRect(5, 5, 10, 10));
             p.restore();
             p.fillRect(QRectF(0, 0, 40, 30), Qt::red);
         },
         true},
        {"a clip inside the picture",
         [](QPainter &p) {
             p.setClipRect(QRectF(0, 0, 20, 30));
             p.fillRect(QRectF(0, 0, 40, 30), Qt::red);
         },
         false},
        {"a clip path inside the picture",
         [](QPainter &p) {
             QPainterPath circle;
             circle.addEllipse(QRectF(0, 0, 40, 30));
             p.setClipPath(circle);
             p.drawLine(QLineF(0, 0, 40, 30));
         },
         false},
        {"a clip holding the picture with a hole in it",
         [](QPainter &p) {
             QPainterPath holed;
             holed.addRect(QRectF(-10, -10, 60, 50));
             holed.addRect(QRectF(10, 10, 5, 5));
             p.setClipPath(holed);
             p.fillRect(QRectF(0, 0, 40, 30), Qt::red);
         },
         false},
        {"a clip holding the picture with a part beside it",
         [](QPainter &p) {
             QPainterPath parts;
             parts.addRect(QRectF(0, 0, 40, 30));
             parts.addRect(QRectF(50, 0, 5, 5));
             p.setClipPath(parts);
             p.fillRect(QRectF(0, 0, 40, 30), Qt::red);
         },
         true},
        {"a gradient",
         [](QPainter &p) { p.fillRect(QRectF(0, 0, 40, 30), QLinearGradient(0, 0, 40, 0)); },
         false},
        {"a corner at infinity",
         [](QPainter &p) {
             p.setBrush(Qt::red);
             p.drawPolygon(QPolygonF({{0, 0}, {qInf(), 0}, {0, 30}}));
         },
         false},
        {"an image", [](QPainter &p) { p.drawImage(QPointF(0, 0), White(QSize(4, 4))); }, false},
    };
    for (const Case &c : cases) {
        const QByteArray svg = Svg(size, c.draw);
        EXPECT_EQ(!svg.isEmpty(), c.written) << c.what;
        if (c.written) {
            EXPECT_TRUE(svg.contains("<path")) << c.what << "\n" << svg.data();
        }
    }
}

// Pictures far wider than six significant digits keep every coordinate: the view box, a thin
// line's ends on pixel edges, a half-pixel centre beyond 100,000, a quarter turn of text, text
// beyond 2^25 pixels; the physical size is the exact quotient, and no number takes exponent form.
TEST_F(SvgDocumentTest, LargePicturesKeepExactCoordinates) {
    const QByteArray wide = Export("Size 1000003 1\nReso 360\nLINEWIDTH 1\n"
                                   "Line 999990 0 1000002 0\n");
    EXPECT_TRUE(wide.contains("<svg width=\"70555.76722222222mm\" "
                              "height=\"0.07055555555555555mm\" viewBox=\"0 0 1000003 1\""))
        << wide.left(300).data();
    EXPECT_TRUE(wide.contains("d=\"M999990 0.5L1000002 0.5\"")) << wide.data();

    const QByteArray tall = Export("Size 200000 20\nLINEWIDTH 1\nLine 123456 0 123456 20\n"
                                   "LINEWIDTH 3\nLine 123457 3 199999 3\n");
    EXPECT_TRUE(tall.contains("d=\"M123456.5 0L123456.5 20\"")) << tall.data();
    EXPECT_TRUE(tall.contains("d=\"M123457.5 3.5L199999.5 3.5\"")) << tall.data();

    // Cell centres at 90 and 270 degrees on a circle of 50 around (100, 100): each cell's
    // corner lands 50 from the centre, exactly.
    const QByteArray turned = Export("Size 200 200\nFONTSIZE 20\nTextArc AB 100 100 50 90 270\n");
    EXPECT_TRUE(turned.contains("transform=\"matrix(0 1 -1 0 150 ")) << turned.data();
    EXPECT_TRUE(turned.contains("transform=\"matrix(0 -1 1 0 50 ")) << turned.data();

    // Past QPainter's fixed-point reach of 2^25 pixels, text is placed by a translation.
    const QByteArray far = Export("Size 100000000 2\nFONTSIZE 5\nText AB 99999980 -3\n");
    EXPECT_TRUE(far.contains("<text x=\"0\" y=\"0\" transform=\"matrix(1 0 0 1 99999980 3)\""))
        << far.data();
    EXPECT_TRUE(far.contains(">B</text>")) << far.data();

    const QByteArray ring = Export("Size 2000000 100\nTextArc ABCDEFG 1999950 50 45 -150 150\n"
                                   "Circle 1000000 0 1999999 99\n");
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QStringList numbers = Numbers(ring);
    EXPECT_GT(numbers.size(), 7 * 8);
    for (const QString &number : numbers)
        EXPECT_TRUE(plain.match(number).hasMatch()) << number.toStdString();
}

// The face written first, then faces of its kind that Japanese systems have, then the generic
// family: a viewer without the IPA fonts picks the nearest Mincho or Gothic.
TEST(SvgFontFamilies, FollowTheFaceWithOthersOfItsKind) {
    struct Case {
        QString family;
        QString starts, holds, ends;
    };
    const Case cases[] = {
        {u"IPAMincho"_qs, u"'IPAMincho', 'IPA明朝', 'Noto Serif CJK JP'"_qs, u"'Yu Mincho'"_qs,
         u"'MS Mincho', serif"_qs},
        {u"IPAPMincho"_qs, u"'IPAPMincho', 'IPA P明朝', "_qs, u"'Source Han Serif'"_qs,
         u"'MS PMincho', serif"_qs},
        {u"IPAGothic"_qs, u"'IPAGothic', 'IPAゴシック', 'Noto Sans CJK JP'"_qs, u"'Yu Gothic'"_qs,
         u"'MS Gothic', sans-serif"_qs},
        {u"IPAPGothic"_qs, u"'IPAPGothic', 'IPA Pゴシック', "_qs, u"'Hiragino Sans'"_qs,
         u"'MS PGothic', sans-serif"_qs},
        {u"Noto Serif CJK JP"_qs, u"'Noto Serif CJK JP', 'Source Han Serif JP'"_qs,
         u"'Yu Mincho'"_qs, u", serif"_qs},
        {u"DejaVu Sans"_qs, u"'DejaVu Sans', 'Noto Sans CJK JP'"_qs, u"'MS Gothic'"_qs,
         u", sans-serif"_qs},
        // Quotes and backslashes in a name stay inside its CSS string.
        {u"It's\\"_qs, u"'It\\'s\\\\', "_qs, u"'Yu Gothic'"_qs, u"sans-serif"_qs},
    };
    for (const Case &c : cases) {
        const QString list = SvgFontFamilies(c.family);
        EXPECT_TRUE(list.startsWith(c.starts)) << list.toStdString();
        EXPECT_TRUE(list.contains(c.holds)) << list.toStdString();
        EXPECT_TRUE(list.endsWith(c.ends)) << list.toStdString();
        EXPECT_EQ(list.count(u'\''), 2 * list.count(u',') + c.family.count(u'\''))
            << list.toStdString();
    }
}
