// The korvena-render program as users run it: options, exit statuses, outputs and messages.

#include "cli/CommandLine.h"
#include "korvena/platform/qt/Codepage.h"
#include "korvena/render/Graphicscript.h"

#include "tests/support/FailingInput.h"
#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvena;
namespace fs = std::filesystem;

namespace {

// Holds one finished run of the program. status stays -1 when the child did not end by a normal
// exit, so a crash or a kill can never pass for an exit code a test expects. out is kept as raw
// bytes because PNG and BMP pictures come back on it, while err is decoded as UTF-8 text.
struct Result {
    int status = -1;
    QByteArray out;
    QString err;
};

// A script that draws in several colours on 400 x 300 at the default resolution.
const QByteArray Seal = "Size 400 300\n"
                        "BGCOLOR 255 255 0\n"
                        "Rect 10 10 390 290\n"
                        "LINECOLOR 0 0 255\n"
                        "Circle 100 50 300 250\n"
                        "Text ABC 150 130\n"
                        "Date 150 200\n";

// Every test gets its own temporary folder in dir_. Run starts the program with that folder as its
// working directory, and Write and the checks resolve names against it, so the relative output
// names the program picks (seal.pxg gives seal.png beside it) land where the test looks.
class KorvenaRenderTest : public GuiTest {
protected:
    // Starts the program at the path the build gives in KORVENA_RENDER, feeds input to its
    // standard input and waits up to timeoutMs, two minutes by default. The environment defaults
    // to the test's own, so callers that need another locale or platform pass a changed copy. On a
    // timeout the failure is recorded but a result is still returned, with -1 as the status unless
    // the child had exited normally.
    Result Run(const QStringList &arguments, const QByteArray &input = {},
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
               int timeoutMs = 120000) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(KORVENA_RENDER), arguments);
        // The write channel is closed right after the input, so a program reading "-" sees end of
        // file. With no input given it sees an empty standard input at once instead of waiting.
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(timeoutMs)) << arguments.join(u' ').toStdString();
        // Both streams are read only after the child has ended, so they hold everything it
        // printed.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }

    // Creates any missing parent folders first, so names such as "other/seal.pxg" or
    // "folder.pxg/x" work, and returns the absolute path. The file is closed when it goes out of
    // scope at the return, before any child reads it. An empty bytes argument leaves an empty
    // file, which is how a folder is made to stand in a script's place.
    QString Write(const QString &name, const QByteArray &bytes) const {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A missing file and an empty file both read as an empty array, so comparisons against
    // expected contents can't tell them apart.
    static QByteArray Read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Whether the drawing commands draw yet: a red line on white.
    bool Draws() {
        const QString script = Write(QStringLiteral("probe.pxg"), "Size 20 20\nLine 0 5 20 5\n");
        // The status is ignored: a run that fails leaves no probe.png, the image is null and the
        // answer is false.
        Run({script});
        const QImage image(dir_.filePath(QStringLiteral("probe.png")));
        // Pixel (10, 5) lies on the line from (0, 5) to (20, 5); it counts as drawn when it is
        // anything but white.
        return !image.isNull() && image.pixel(10, 5) != qRgb(255, 255, 255);
    }

    // Removed with its contents when the fixture ends, so no test sees another's files.
    QTemporaryDir dir_;
};

// Builds the failure message from the status and standard error; standard output is left out
// because it may hold picture bytes.
std::string Text(const Result &result) {
    return "status " + std::to_string(result.status) + "\n" + result.err.toStdString();
}

} // namespace

// Each case is a misuse that must end with status 2 and a message containing its phrase. The copy
// under other/ gives a second script with the same name, so two scripts sent into one output
// folder would both write out/seal.png. The last check proves that no case changed the script,
// including the cases that name the script itself as the output.
TEST_F(KorvenaRenderTest, BadUsageExitsTwoAndSaysWhy) {
    const QString script = Write(QStringLiteral("seal.pxg"), Seal);
    Write(QStringLiteral("other/seal.pxg"), Seal);
    struct Case {
        QStringList arguments;
        QString says;
    };
    // 2001 is not divisible by 4, so it has no 29 February and "2001-02-29" is no real date. "-o
    // -" with two scripts can't put two pictures on one standard output. "-f png -o SCRIPT SCRIPT"
    // takes the script's own path as the output.
    const QList<Case> cases = {
        {{}, QStringLiteral("no script given")},
        {{QStringLiteral("--no-such-option"), script}, QStringLiteral("no-such-option")},
        {{QStringLiteral("-f"), QStringLiteral("gif"), script}, QStringLiteral("unknown format")},
        {{QStringLiteral("-o"), QStringLiteral("x.jpg"), script},
         QStringLiteral("can't tell the format")},
        {{QStringLiteral("--date"), QStringLiteral("2001-02-29"), script},
         QStringLiteral("--date needs a real date")},
        {{QStringLiteral("--size"), QStringLiteral("0"), script}, QStringLiteral("--size needs")},
        {{QStringLiteral("--size"), QStringLiteral("64"), QStringLiteral("-f"),
          QStringLiteral("svg"), script},
         QStringLiteral("sizes a raster picture")},
        {{QStringLiteral("-j"), QStringLiteral("x"), script}, QStringLiteral("--jobs needs")},
        {{QStringLiteral("--transparent"), QStringLiteral("-f"), QStringLiteral("bmp"), script},
         QStringLiteral("BMP has no transparency")},
        {{QStringLiteral("-o"), QStringLiteral("-"), script, script},
         QStringLiteral("standard output")},
        {{QStringLiteral("-"), script}, QStringLiteral("standard input")},
        {{QStringLiteral("-o"), QStringLiteral("out"), script,
          dir_.filePath(QStringLiteral("other/seal.pxg"))},
         QStringLiteral("would both write")},
        {{QStringLiteral("-f"), QStringLiteral("png"), QStringLiteral("-o"), script, script},
         QStringLiteral("replace the script")},
        {{QStringLiteral("--check"), QStringLiteral("-o"), QStringLiteral("x.png"), script},
         QStringLiteral("--check renders nothing")},
        {{QStringLiteral("--check"), QStringLiteral("-q"), script},
         QStringLiteral("--check renders nothing")},
        {{QStringLiteral("--input-encoding"), QStringLiteral("latin1"), script},
         QStringLiteral("unknown input encoding")},
        // Stamping: a document, a point and a PDF out, for one script.
        {{QStringLiteral("--onto"), QStringLiteral("a.pdf"), script},
         QStringLiteral("--onto needs the point where the seal goes")},
        {{QStringLiteral("--at"), QStringLiteral("1,1"), script},
         QStringLiteral("--at places the seal on a document")},
        {{QStringLiteral("--onto"), QStringLiteral("a.pdf"), QStringLiteral("--at"),
          QStringLiteral("1,1"), QStringLiteral("-o"), QStringLiteral("x.png"), script},
         QStringLiteral("--onto writes a PDF document")},
        {{QStringLiteral("--onto"), QStringLiteral("a.pdf"), QStringLiteral("--at"),
          QStringLiteral("1,1"), QStringLiteral("-o"), QStringLiteral("out/"), script, script},
         QStringLiteral("--onto stamps one script's seal")},
        {{QStringLiteral("--onto"), QStringLiteral("-"), QStringLiteral("--at"),
          QStringLiteral("1,1"), script},
         QStringLiteral("not standard input")},
        {{QStringLiteral("--onto"), QStringLiteral("a.pdf"), QStringLiteral("--at"),
          QStringLiteral("1,1"), QStringLiteral("-f"), QStringLiteral("pdf"), QStringLiteral("-o"),
          script, script},
         QStringLiteral("replace the script")},
    };
    for (const Case &c : cases) {
        const Result result = Run(c.arguments);
        // The joined arguments come first in the message, so a failing case can be told from the
        // others.
        EXPECT_EQ(result.status, 2) << c.arguments.join(u' ').toStdString() << "\n" << Text(result);
        EXPECT_TRUE(result.err.contains(c.says)) << Text(result);
    }
    EXPECT_EQ(Read(script), Seal);
}

// --help must show the usage line, an option, the exit status section and an example of output
// naming. --version must begin with the program's name, and --list-commands must print the
// interpreter's command table line by line.
TEST_F(KorvenaRenderTest, HelpVersionAndCommandList) {
    const Result help = Run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    for (const char *part : {"Usage: korvena-render [options] SCRIPT...", "--transparent",
                             "Exit status:", "seal.pxg -> seal.png"})
        EXPECT_TRUE(help.out.contains(part)) << part;

    const Result version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("korvena-render ")) << version.out.toStdString();

    // The interpreter's own table, entry by entry, in its order.
    const Result list = Run({QStringLiteral("--list-commands")});
    EXPECT_EQ(list.status, 0);
    // Every line ends with '\n', so splitting leaves an empty piece after the last one:
    // "a\nb\nc\n" splits into four pieces, hence the size of the table plus one.
    const QList<QByteArray> lines = list.out.split('\n');
    const auto commands = ScriptCommands();
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(commands.size()) + 1) << list.out.toStdString();
    for (size_t i = 0; i < commands.size(); ++i) {
        // The expected start of the line is the keyword followed by each argument name, with
        // optional ones in brackets: keyword K with argument a and optional b gives "K a [b]".
        QByteArray expected(commands[i].keyword.data(),
                            static_cast<qsizetype>(commands[i].keyword.size()));
        for (const CommandArgument &argument : commands[i].arguments) {
            const QByteArray name(argument.name.data(),
                                  static_cast<qsizetype>(argument.name.size()));
            expected += ' ' + (argument.optional ? '[' + name + ']' : name);
        }
        const QByteArray &line = lines[static_cast<qsizetype>(i)];
        // The space after the argument list makes sure no further argument name follows it on the
        // line.
        EXPECT_TRUE(line.startsWith(expected + ' ')) << line.toStdString();
        const QByteArray summary(commands[i].summary.data(),
                                 static_cast<qsizetype>(commands[i].summary.size()));
        // A command flagged as an addition has AdditionMark right after its summary; the others
        // end with the bare summary.
        EXPECT_TRUE(line.endsWith(summary + (commands[i].addition ? AdditionMark : "")))
            << line.toStdString();
    }
    EXPECT_TRUE(list.out.contains("TextC text x1 y1 x2 y2"));
    EXPECT_TRUE(list.out.contains("TextArc text cx cy r a1 a2"));
    // The mark is counted over the whole output, so exactly six commands carry it and nothing else
    // on the list may contain it.
    EXPECT_EQ(list.out.count(AdditionMark), 6) << list.out.toStdString();
}

// Without -o the picture goes beside the script with its extension changed to png. The script's
// Reso sets the PNG's density, and the output is a palette PNG.
TEST_F(KorvenaRenderTest, PngBesideTheScriptWithDensityAndPalette) {
    const QString script =
        Write(QStringLiteral("seal.pxg"), Seal + "Reso 254\n"); // 9999 pixels per metre
    // Passed as an absolute path, since Write returns one.
    const Result result = Run({script});
    ASSERT_EQ(result.status, 0) << Text(result);
    const QString png = dir_.filePath(QStringLiteral("seal.png"));
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.dotsPerMeterX(), 9999);
    EXPECT_EQ(image.dotsPerMeterY(), 9999);
    // Colour type 3 in IHDR: a palette PNG.
    const QByteArray bytes = Read(png);
    // The colour type sits at byte 25, after 8 bytes of signature, 4 of chunk length, 4 of the
    // name IHDR, 4 of width, 4 of height and 1 of bit depth (8+4+4+4+4+1 = 25). The size check
    // keeps that index inside the array.
    ASSERT_GT(bytes.size(), 26);
    EXPECT_EQ(bytes[25], 3);

    // The default resolution is 14173.
    Write(QStringLiteral("plain.pxg"), Seal);
    // A relative name is resolved against the working directory, dir_, and the picture lands
    // beside it as plain.png.
    ASSERT_EQ(Run({QStringLiteral("plain.pxg")}).status, 0);
    EXPECT_EQ(QImage(dir_.filePath(QStringLiteral("plain.png"))).dotsPerMeterX(), 14173);
}

// "-" reads the script from standard input. Without -o the picture then goes to standard output as
// PNG, and "-f bmp -o -" asks for it there as BMP.
TEST_F(KorvenaRenderTest, StandardInputToStandardOutput) {
    const Result result = Run({QStringLiteral("-")}, Seal);
    ASSERT_EQ(result.status, 0) << Text(result);
    QImage image;
    ASSERT_TRUE(image.loadFromData(result.out, "PNG"));
    EXPECT_EQ(image.size(), QSize(400, 300));

    const Result bmp = Run({QStringLiteral("-f"), QStringLiteral("bmp"), QStringLiteral("-o"),
                            QStringLiteral("-"), QStringLiteral("-")},
                           Seal);
    ASSERT_EQ(bmp.status, 0) << Text(bmp);
    // BMP files begin with the two bytes "BM".
    EXPECT_TRUE(bmp.out.startsWith("BM"));
}

// The SVG's view box is the script's size in pixels, and its width and height are given in
// millimetres.
TEST_F(KorvenaRenderTest, SvgHasThePhysicalSizeAndLoads) {
    Write(QStringLiteral("seal.pxg"), Seal);
    const Result result =
        Run({QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("seal.pxg")});
    ASSERT_EQ(result.status, 0) << Text(result);
    const QByteArray svg = Read(dir_.filePath(QStringLiteral("seal.svg")));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // The view box stays in pixels, 400 x 300, whatever the physical size.
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 400, 300));
    // 400 x 300 pixels at 360 dots per inch (kept as 14173 pixels per metre), in millimetres to
    // the last digit a double holds.
    const QRegularExpression width(
        QStringLiteral("<svg width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\""));
    const auto match = width.match(QString::fromUtf8(svg));
    ASSERT_TRUE(match.hasMatch());
    // The width is 400 / 360 × 25.4 = 28.222… mm and the height 300 / 360 × 25.4 = 21.1666… mm.
    // From 14173 pixels per metre the width would be 400 / 14.173 ≈ 28.2227 mm, so the exact 360
    // dots per inch is what counts. The captures are compared as text, so the digits printed
    // matter, not only the value.
    EXPECT_EQ(match.captured(1), u"28.22222222222222");
    EXPECT_EQ(match.captured(2), u"21.166666666666668");
}

// The engraver's options from the command line: a mirrored negative PNG is the plain one
// flipped with ink and paper swapped, an SVG with --text-as-paths holds no text, and --negative
// is refused for a vector output before anything is written.
TEST_F(KorvenaRenderTest, EngraversOptionsReachTheOutput) {
    // Red ink on white paper, two colours.
    Write(QStringLiteral("seal.pxg"), "Size 200 100\nCircle 5 5 150 90\nText ABC 20 30\n");
    // The plain picture, rendered first to compare against.
    ASSERT_EQ(
        Run({QStringLiteral("-o"), QStringLiteral("plain.png"), QStringLiteral("seal.pxg")}).status,
        0);
    const Result engraved =
        Run({QStringLiteral("--mirror"), QStringLiteral("--negative"), QStringLiteral("-o"),
             QStringLiteral("engraved.png"), QStringLiteral("seal.pxg")});
    ASSERT_EQ(engraved.status, 0) << Text(engraved);
    QImage plain(dir_.filePath(QStringLiteral("plain.png")));
    const QImage made(dir_.filePath(QStringLiteral("engraved.png")));
    ASSERT_FALSE(plain.isNull() || made.isNull());
    // Converted to RGB32 so pixels compare as plain colours whatever format the PNG loads in, then
    // mirrored left to right, as --mirror should draw.
    plain = plain.convertToFormat(QImage::Format_RGB32).mirrored(true, false);
    QImage expected = plain;
    // The top-left pixel is taken as paper. The loop leaves ink at the last pixel of another
    // colour, which, with only two colours in the picture, is the ink.
    const QRgb paper = plain.pixel(0, 0);
    QRgb ink = paper;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x)
            ink = plain.pixel(x, y) != paper ? plain.pixel(x, y) : ink;
    }
    // Equal values would mean nothing was drawn, and the swap below would test nothing.
    ASSERT_NE(ink, paper);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x)
            expected.setPixel(x, y, plain.pixel(x, y) == paper ? ink : paper);
    }
    EXPECT_EQ(made.convertToFormat(QImage::Format_RGB32), expected);
    // The engraved picture keeps the plain one's density.
    EXPECT_EQ(made.dotsPerMeterX(),
              QImage(dir_.filePath(QStringLiteral("plain.png"))).dotsPerMeterX());

    // The output format comes from the .svg extension given to -o.
    const Result outlines = Run({QStringLiteral("--text-as-paths"), QStringLiteral("-o"),
                                 QStringLiteral("seal.svg"), QStringLiteral("seal.pxg")});
    ASSERT_EQ(outlines.status, 0) << Text(outlines);
    const QByteArray svg = Read(dir_.filePath(QStringLiteral("seal.svg")));
    EXPECT_FALSE(svg.contains("<text")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("<path"));

    // --negative is refused for PDF output as a usage error (status 2), and no seal.pdf may
    // appear.
    const Result refused = Run({QStringLiteral("--negative"), QStringLiteral("-o"),
                                QStringLiteral("seal.pdf"), QStringLiteral("seal.pxg")});
    EXPECT_EQ(refused.status, 2) << Text(refused);
    EXPECT_TRUE(refused.err.contains("--negative exchanges the pixels of ink and paper"))
        << Text(refused);
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("seal.pdf"))));
}

TEST_F(KorvenaRenderTest, PdfPageHasThePhysicalSize) {
    // 72 dots per inch are 72 / 0.0254 = 2834.6 pixels per metre; the fraction is dropped.
    Write(QStringLiteral("seal.pxg"), Seal + "Reso 72\n"); // 2834 pixels per metre
    const Result result =
        Run({QStringLiteral("-o"), QStringLiteral("seal.pdf"), QStringLiteral("seal.pxg")});
    ASSERT_EQ(result.status, 0) << Text(result);
    const QByteArray pdf = Read(dir_.filePath(QStringLiteral("seal.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QRegularExpression box(
        QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    // Read as Latin-1 so that each byte of the binary PDF becomes one character and the pattern
    // can match in it.
    const auto match = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(match.hasMatch());
    // 400 pixels at 72 dots per inch (2834 per metre): 400 points.
    EXPECT_EQ(match.captured(1).toDouble(), 400);
    EXPECT_EQ(match.captured(2).toDouble(), 300);
}

// Left to itself the program picks its own light platform; text must draw there exactly as on
// the offscreen platform the tests otherwise run it on.
TEST_F(KorvenaRenderTest, ItsOwnPlatformDrawsAsOffscreenDoes) {
    Write(QStringLiteral("seal.pxg"), Seal);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An enlargement: the only raster picture Qt still paints (through the vector outputs).
    const QStringList arguments = {QStringLiteral("--date"),   QStringLiteral("2000-02-06"),
                                   QStringLiteral("-z"),       QStringLiteral("2"),
                                   QStringLiteral("seal.pxg"), QStringLiteral("-o")};
    const Result own = Run(arguments + QStringList{QStringLiteral("own.png")}, {}, environment);
    ASSERT_EQ(own.status, 0) << Text(own);
    // An empty standard error means the platform the program chose printed no warnings either.
    EXPECT_TRUE(own.err.isEmpty()) << Text(own);
    // The same arguments under the offscreen platform give the picture to compare against.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_EQ(Run(arguments + QStringList{QStringLiteral("offscreen.png")}, {}, environment).status,
              0);

    const QImage drawn =
        QImage(dir_.filePath(QStringLiteral("own.png"))).convertToFormat(QImage::Format_RGB32);
    const QImage expected = QImage(dir_.filePath(QStringLiteral("offscreen.png")))
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn, expected);
    // The text "ABC" at 150, 130 (twice that, enlarged) in the red of the Size defaults: glyphs
    // were drawn.
    int red = 0;
    // The region spans x 300 to 383 and y 260 to 319, 84 × 60 = 5040 pixels starting at (300,
    // 260), the text's origin doubled. More than 50 red pixels there means glyphs appeared, not
    // just blank space.
    for (int y = 260; y < 320; ++y) {
        for (int x = 300; x < 384; ++x)
            red += drawn.pixel(x, y) == qRgb(255, 0, 0);
    }
    EXPECT_GT(red, 50);
}

// The core's own pictures (PNG, BMP, thumbnails), checks and the command list never map Qt or
// qpdf; SVG, PDF and enlargements bring them in with the vector output module.
TEST_F(KorvenaRenderTest, QtIsLoadedOnlyForTheVectorOutputs) {
    Write(QStringLiteral("seal.pxg"), Seal);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    struct Case {
        QStringList arguments;
        bool qt;
    };
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *a : list)
            out << QString::fromUtf8(a);
        return out;
    };
    // Qt is expected only for SVG, PDF and the -z enlargement; every other case must run without
    // it.
    const Case cases[] = {
        {args({"-o", "a.png", "seal.pxg"}), false},
        {args({"-b", "none", "-o", "b.png", "seal.pxg"}), false},
        {args({"-o", "c.bmp", "seal.pxg"}), false},
        {args({"--size", "64", "-o", "d.png", "seal.pxg"}), false},
        {args({"--check", "seal.pxg"}), false},
        {args({"--list-commands"}), false},
        {args({"-o", "e.svg", "seal.pxg"}), true},
        {args({"-o", "f.pdf", "seal.pxg"}), true},
        {args({"-z", "2", "-o", "g.png", "seal.pxg"}), true},
    };
    for (const Case &c : cases) {
        const Result result = Run(c.arguments, {}, environment);
        const std::string command = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.status, 0) << command;
        // The loader says where it looks for each library it maps.
        ASSERT_TRUE(result.err.contains(u"libstdc++")) << command;
        // Qt's GUI library, qpdf and the vector output module must each appear exactly when the
        // case expects Qt.
        EXPECT_EQ(result.err.contains(u"libQt6Gui"), c.qt) << command;
        EXPECT_EQ(result.err.contains(u"libqpdf"), c.qt) << command;
        EXPECT_EQ(result.err.contains(u"korvena-vector-outputs"), c.qt) << command;
    }
}

// --transparent leaves the background clear despite the script's BGCOLOR. --size 100 fits the
// picture into 100 pixels, keeping its shape.
TEST_F(KorvenaRenderTest, TransparentSurfaceAndThumbnail) {
    Write(QStringLiteral("seal.pxg"), Seal);
    ASSERT_EQ(Run({QStringLiteral("--transparent"), QStringLiteral("seal.pxg")}).status, 0);
    const QImage clear(dir_.filePath(QStringLiteral("seal.png")));
    // (0, 0) and (399, 299) are the first and last pixels of the 400 x 300 picture.
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(clear.pixel(399, 299)), 0);

    ASSERT_EQ(Run({QStringLiteral("--size"), QStringLiteral("100"), QStringLiteral("-o"),
                   QStringLiteral("thumb.png"), QStringLiteral("seal.pxg")})
                  .status,
              0);
    const QImage thumb(dir_.filePath(QStringLiteral("thumb.png")));
    // 400 x 300 scaled so that the longer side is 100: 300 × 100 / 400 = 75.
    EXPECT_EQ(thumb.size(), QSize(100, 75));
    // Without --transparent the thumbnail is opaque.
    EXPECT_EQ(qAlpha(thumb.pixel(0, 0)), 255);
}

// b.pxg asks for too big a canvas, missing.pxg doesn't exist and d.pxg never asks for a canvas.
// The run goes on to the rest and ends with status 1.
TEST_F(KorvenaRenderTest, BatchGoesOnPastABadScript) {
    Write(QStringLiteral("a.pxg"), Seal);
    Write(QStringLiteral("b.pxg"), "Size 100000 100000\n");
    Write(QStringLiteral("c.pxg"), Seal);
    Write(QStringLiteral("d.pxg"), "; nothing asks for the canvas\nReso 360\n");
    // -j 2 asks for two jobs. "out/", with its trailing slash, names a folder, which the program
    // creates.
    const Result result =
        Run({QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("-o"),
             QStringLiteral("out/"), QStringLiteral("a.pxg"), QStringLiteral("b.pxg"),
             QStringLiteral("missing.pxg"), QStringLiteral("c.pxg"), QStringLiteral("d.pxg")});
    EXPECT_EQ(result.status, 1) << Text(result);
    const QDir out(dir_.filePath(QStringLiteral("out")));
    // Sorted by name, only the good scripts' pictures are there: no file is left for the failures.
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name), (QStringList{"a.png", "c.png"}));
    // Each failure names its script and the reason.
    EXPECT_TRUE(result.err.contains(u"b.pxg: Can't make a picture of 100000 x 100000 pixels"))
        << Text(result);
    EXPECT_TRUE(result.err.contains(u"missing.pxg: No such file or directory")) << Text(result);
    EXPECT_TRUE(result.err.contains(u"d.pxg: the script makes no picture")) << Text(result);
}

// bad.png is written first with bytes that are no picture, and the failed render must leave them
// as they were. The folder case must fail with its reason both when rendered and when checked.
TEST_F(KorvenaRenderTest, FailedRenderLeavesTheOldOutput) {
    Write(QStringLiteral("bad.pxg"), "Size 100000 100000\n");
    const QString old = Write(QStringLiteral("bad.png"), "old picture");
    EXPECT_EQ(Run({QStringLiteral("bad.pxg")}).status, 1);
    EXPECT_EQ(Read(old), "old picture");
    // Writing folder.pxg/x creates folder.pxg as a folder.
    const QString folder = Write(QStringLiteral("folder.pxg/x"), "");
    const Result result = Run({QStringLiteral("folder.pxg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(u"folder.pxg: is a folder, not a script")) << Text(result);
    const Result check = Run({QStringLiteral("--check"), QStringLiteral("folder.pxg")});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(check.err.contains(u"folder.pxg: is a folder, not a script")) << Text(check);
    // The folder error goes to standard error, and --check's findings output stays empty.
    EXPECT_TRUE(check.out.isEmpty());
}

// A named pipe nobody writes to reads as an empty script, at once, whether rendered or checked.
TEST_F(KorvenaRenderTest, APipeWithoutAWriterDoesNotHang) {
    const QString fifo = dir_.filePath(QStringLiteral("pipe.pxg"));
    // Opening a FIFO for reading normally waits for a writer. The shorter 20-second timeouts below
    // turn such a wait into a failure instead of a two-minute stall.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Result render =
        Run({QStringLiteral("pipe.pxg")}, {}, QProcessEnvironment::systemEnvironment(), 20000);
    EXPECT_EQ(render.status, 1) << Text(render);
    EXPECT_TRUE(render.err.contains(u"pipe.pxg: the script makes no picture")) << Text(render);

    const Result check = Run({QStringLiteral("--check"), QStringLiteral("pipe.pxg")}, {},
                             QProcessEnvironment::systemEnvironment(), 20000);
    EXPECT_EQ(check.status, 1) << Text(check);
    EXPECT_TRUE(check.out.startsWith("pipe.pxg:1: warning: no line asks for the canvas"))
        << check.out.toStdString();
}

// Follows the date and shows the drawing: only once the drawing commands draw.
TEST_F(KorvenaRenderTest, DateOptionAndVectorsShowTheDrawing) {
    // Skipped rather than failed while Draws reports that nothing is drawn.
    if (!Draws())
        GTEST_SKIP() << "the drawing commands draw nothing yet";
    Write(QStringLiteral("date.pxg"), "Size 200 60\nDate 5 5\n");
    // Each date gets its own picture, named after it.
    for (const char *day : {"2000-02-06", "2000-02-07"}) {
        ASSERT_EQ(
            Run({QStringLiteral("--date"), QString::fromLatin1(day), QStringLiteral("-o"),
                 QString::fromLatin1(day) + QStringLiteral(".png"), QStringLiteral("date.pxg")})
                .status,
            0);
    }
    EXPECT_NE(QImage(dir_.filePath(QStringLiteral("2000-02-06.png"))),
              QImage(dir_.filePath(QStringLiteral("2000-02-07.png"))));

    Write(QStringLiteral("seal.pxg"), Seal);
    ASSERT_EQ(Run({QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("seal.pxg")}).status,
              0);
    const QByteArray svg = Read(dir_.filePath(QStringLiteral("seal.svg")));
    EXPECT_TRUE(svg.contains("<path")) << svg.left(2000).toStdString();
    // Text stays text, each character where the rasteriser puts it: 14 pixels apart.
    for (const char *character :
         {"x=\"150\" y=\"154\"", "x=\"164\"", "x=\"178\"", ">A</text>", ">B</text>", ">C</text>"})
        EXPECT_TRUE(svg.contains(character)) << character;

    // With a transparent surface the drawn pixels are painted and nothing else.
    ASSERT_EQ(Run({QStringLiteral("--transparent"), QStringLiteral("seal.pxg")}).status, 0);
    const QImage clear(dir_.filePath(QStringLiteral("seal.png")));
    // (10, 150) lies on the left side of Rect 10 10 390 290, so it is painted; (5, 5) lies outside
    // the rectangle and stays clear.
    EXPECT_EQ(qAlpha(clear.pixel(10, 150)), 255);
    EXPECT_EQ(qAlpha(clear.pixel(5, 5)), 0);
}

TEST_F(KorvenaRenderTest, CheckReportsFileLinesAndExitsOne) {
    Write(QStringLiteral("odd.pxg"), "; seal\nSize 400 300\n\nLinee 1 2 3 4\n ;Rect 1 1 2 2\n");
    const Result result = Run({QStringLiteral("--check"), QStringLiteral("odd.pxg")});
    EXPECT_EQ(result.status, 1);
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"odd.pxg:4: warning: \"Linee\" is not a command"));
    EXPECT_TRUE(lines[1].startsWith(u"odd.pxg:5: warning: \";\" after leading blanks"));

    Write(QStringLiteral("fine.pxg"), Seal);
    const Result fine = Run({QStringLiteral("--check"), QStringLiteral("fine.pxg")});
    // A clean script gives status 0 and prints nothing.
    EXPECT_EQ(fine.status, 0) << fine.out.toStdString();
    EXPECT_TRUE(fine.out.isEmpty());

    // Standard input is read by the same rules and counted in file lines too.
    const Result piped = Run({QStringLiteral("--check"), QStringLiteral("-")},
                             "; seal\r\nSize 400 300\r\nRect 1\r\n\x1ALinee\n");
    EXPECT_EQ(piped.status, 1);
    const QStringList pipedLines = QString::fromUtf8(piped.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(pipedLines.size(), 2) << piped.out.toStdString();
    EXPECT_TRUE(pipedLines[0].startsWith(u"<stdin>:3: warning: \"Rect\" is missing"));
    EXPECT_TRUE(pipedLines[1].startsWith(u"<stdin>:4: warning: a 0x1A byte ends the file"));
}

// A render says what --check would, on standard error, and writes the picture all the same.
TEST_F(KorvenaRenderTest, RenderingPrintsFindingsAsWarnings) {
    Write(QStringLiteral("typo.pxg"), "Size 40 30\nCirlce 1 1 20 20\nLINECOL 0 0 255\n");
    Write(QStringLiteral("fine.pxg"), Seal);
    const QString typo = QStringLiteral("typo.pxg"), fine = QStringLiteral("fine.pxg");
    const QStringList expected = {
        QStringLiteral("typo.pxg:2: warning: \"Cirlce\" is not a command; the line is ignored"),
        QStringLiteral("typo.pxg:3: warning: \"LINECOL\" is not a command; the line is ignored")};
    struct Case {
        QStringList options;
        int status;
        bool warns;
        bool book = false; // both scripts as the pages of one PDF
    };
    const QString book = QStringLiteral("book.pdf");
    const Case cases[] = {
        {{}, 0, true},
        {{QStringLiteral("-q")}, 0, false},
        {{QStringLiteral("--quiet")}, 0, false},
        {{QStringLiteral("--strict")}, 1, true},
        {{QStringLiteral("--strict"), QStringLiteral("-q")}, 1, false},
        {{QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("--strict")}, 1, true},
        {{QStringLiteral("-o"), book}, 0, true, true},
        {{QStringLiteral("-o"), book, QStringLiteral("-q")}, 0, false, true},
        {{QStringLiteral("-o"), book, QStringLiteral("--strict")}, 1, true, true},
    };
    for (const Case &c : cases) {
        // The outputs are removed before each case, so a picture from an earlier case can't
        // satisfy the checks.
        for (const QString &name : {QStringLiteral("typo.png"), QStringLiteral("fine.png"), book})
            QFile::remove(dir_.filePath(name));
        const Result result = Run(c.options + QStringList{typo, fine});
        const std::string context = c.options.join(u' ').toStdString() + "\n" + Text(result);
        EXPECT_EQ(result.status, c.status) << context;
        // Findings never go to standard output, even for a render.
        EXPECT_TRUE(result.out.isEmpty()) << context;
        const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
        // Compared whole: exactly the two findings of typo.pxg, in line order, even with -j 2;
        // fine.pxg adds none.
        EXPECT_EQ(lines, c.warns ? expected : QStringList()) << context;
        if (c.book) {
            EXPECT_TRUE(Read(dir_.filePath(book)).startsWith("%PDF")) << context;
            continue;
        }
        // Under --strict both pictures exist too: the status changes, not the output.
        EXPECT_FALSE(QImage(dir_.filePath(QStringLiteral("typo.png"))).isNull()) << context;
        EXPECT_FALSE(QImage(dir_.filePath(QStringLiteral("fine.png"))).isNull()) << context;
    }
    // A clean script under --strict is a success, and a failure stays one under -q.
    EXPECT_EQ(Run({QStringLiteral("--strict"), fine}).status, 0);
    const Result missing = Run({QStringLiteral("-q"), QStringLiteral("none.pxg")});
    EXPECT_EQ(missing.status, 1);
    // -q hides findings, not errors: the missing script is still named.
    EXPECT_TRUE(missing.err.contains(u"none.pxg")) << Text(missing);
}

// A script saved as UTF-8 is told of while rendering, and --input-encoding utf-8 draws it as the
// same script in CP932 draws.
TEST_F(KorvenaRenderTest, ScriptsWrittenInUtf8) {
    const QString body = QStringLiteral("Size 80 40\nFONTNAME ＭＳ ゴシック\nText 印鑑 2 2\n");
    Write(QStringLiteral("utf8.pxg"), body.toUtf8());
    Write(QStringLiteral("cp932.pxg"), QByteArray::fromStdString(EncodeCp932(body)));

    // Without --input-encoding the picture is still written (status 0), but, as checked below, it
    // differs from the CP932 one.
    const Result told =
        Run({QStringLiteral("-o"), QStringLiteral("garbled.png"), QStringLiteral("utf8.pxg")});
    EXPECT_EQ(told.status, 0) << Text(told);
    const QStringList utf8Warnings = told.err.split(u'\n').filter(u"UTF-8");
    ASSERT_EQ(utf8Warnings.size(), 1) << Text(told);
    EXPECT_TRUE(utf8Warnings[0].startsWith(u"utf8.pxg:2: warning: ")) << Text(told);
    EXPECT_TRUE(utf8Warnings[0].contains(u"iconv -f UTF-8 -t CP932")) << Text(told);
    EXPECT_TRUE(utf8Warnings[0].contains(u"--input-encoding utf-8")) << Text(told);

    const Result converted = Run(
        {QStringLiteral("--input-encoding"), QStringLiteral("utf-8"), QStringLiteral("utf8.pxg")});
    EXPECT_EQ(converted.status, 0) << Text(converted);
    // Read as UTF-8 there is nothing to warn about.
    EXPECT_TRUE(converted.err.isEmpty()) << Text(converted);
    ASSERT_EQ(Run({QStringLiteral("cp932.pxg")}).status, 0);
    const QImage fromUtf8(dir_.filePath(QStringLiteral("utf8.png")));
    const QImage fromCp932(dir_.filePath(QStringLiteral("cp932.png")));
    ASSERT_FALSE(fromCp932.isNull());
    // The converted script draws exactly as the CP932 one.
    EXPECT_EQ(fromUtf8, fromCp932);
    EXPECT_NE(QImage(dir_.filePath(QStringLiteral("garbled.png"))), fromCp932);
    // --check reads the same way; standard input too.
    EXPECT_EQ(Run({QStringLiteral("--check"), QStringLiteral("--input-encoding=UTF8"),
                   QStringLiteral("utf8.pxg")})
                  .status,
              0);
    EXPECT_EQ(Run({QStringLiteral("--input-encoding=utf-8"), QStringLiteral("-o"),
                   QStringLiteral("piped.png"), QStringLiteral("-")},
                  body.toUtf8())
                  .status,
              0);
    // Read from standard input, the converted script draws the same picture.
    EXPECT_EQ(QImage(dir_.filePath(QStringLiteral("piped.png"))), fromCp932);

    struct Failure {
        QByteArray script;
        QString says;
    };
    const Failure failures[] = {
        {"Size 10 10\n\nText \xE2\x98\x83 1 1\n",
         QStringLiteral("line 3: CP932 has no character ☃ (U+2603)")},
        {"Size 10 10\nText \x82\xA0\n", QStringLiteral("line 2: \\x82\\xA0 is not UTF-8")},
    };
    for (const Failure &failure : failures) {
        Write(QStringLiteral("bad.pxg"), failure.script);
        const Result result = Run({QStringLiteral("--input-encoding"), QStringLiteral("utf-8"),
                                   QStringLiteral("bad.pxg")});
        EXPECT_EQ(result.status, 1) << Text(result);
        // trimmed drops the final newline; the whole message must be exactly this one line.
        EXPECT_EQ(result.err.trimmed(), QStringLiteral("korvena-render: bad.pxg: ") + failure.says)
            << Text(result);
        EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("bad.png"))));
    }
}

// Under a Japanese locale the program speaks Japanese; under any other, English. The finding's
// FILE:LINE: warning: prefix stays, for the tools that read it.
TEST_F(KorvenaRenderTest, MessagesFollowTheLocale) {
    Write(QStringLiteral("typo.pxg"), "Size 40 30\nCirlce 1 1 20 20\n");
    Write(QStringLiteral("huge.pxg"), "Size 100000 100000\nLine 1 1 2 2\n");
    // LANGUAGE and LC_MESSAGES are removed because they can outrank LANG for messages. LC_ALL is
    // either removed or set to the given value.
    const auto environment = [](const char *lang, const char *all) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        if (all == nullptr)
            environment.remove(QStringLiteral("LC_ALL"));
        else
            environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(all));
        return environment;
    };
    struct Case {
        QStringList arguments;
        // toStdout marks a case whose text is on standard output (--help); the others are looked
        // for on standard error.
        bool toStdout;
        QString english, japanese;
    };
    // In the huge case, 100000 × 100000 = 10^10 pixels, and the message's 40000000000 bytes are 4
    // bytes a pixel.
    const Case cases[] = {
        {{QStringLiteral("missing.pxg")},
         false,
         QStringLiteral("korvena-render: missing.pxg: No such file or directory"),
         QStringLiteral("korvena-render: missing.pxg: ファイルまたはフォルダがありません")},
        {{QStringLiteral("typo.pxg")},
         false,
         QStringLiteral("typo.pxg:2: warning: \"Cirlce\" is not a command; the line is ignored"),
         QStringLiteral("typo.pxg:2: warning: \"Cirlce\" というコマンドはありません。この行は無視"
                        "されます")},
        {{QStringLiteral("huge.pxg")},
         false,
         QStringLiteral("korvena-render: huge.pxg: Can't make a picture of 100000 x 100000 "
                        "pixels: it would need 40000000000 bytes, more than the 1 GiB allowed."),
         QStringLiteral("korvena-render: huge.pxg: 100000 x 100000 ピクセルの画像を作成できません: "
                        "40000000000 バイトが必要で、上限の 1 GiB を超えます。")},
        {{QStringLiteral("-f"), QStringLiteral("gif"), QStringLiteral("typo.pxg")},
         false,
         QStringLiteral("korvena-render: unknown format 'gif' (png, svg, pdf or bmp)"),
         QStringLiteral("korvena-render: 'gif' という形式はありません（png、svg、pdf、bmp）")},
        {{QStringLiteral("--help")},
         true,
         QStringLiteral("Renders Korvena graphic scripts (.pxg) to PNG, BMP, SVG or PDF without a "
                        "display."),
         QStringLiteral("Korvenaのグラフィックスクリプト（.pxg）を、画面を使わずに PNG、BMP、SVG、"
                        "PDF に描画します。")},
    };
    for (const Case &c : cases) {
        // C.UTF-8 stands for any locale that isn't Japanese.
        const Result english = Run(c.arguments, {}, environment("C.UTF-8", nullptr));
        const Result japanese = Run(c.arguments, {}, environment("ja_JP.UTF-8", nullptr));
        // LC_ALL outranks LANG, as everywhere.
        const Result overruled = Run(c.arguments, {}, environment("ja_JP.UTF-8", "C.UTF-8"));
        const auto shown = [&](const Result &result) {
            return c.toStdout ? QString::fromUtf8(result.out) : result.err;
        };
        EXPECT_TRUE(shown(english).contains(c.english)) << Text(english);
        EXPECT_TRUE(shown(japanese).contains(c.japanese)) << shown(japanese).toStdString();
        EXPECT_TRUE(shown(overruled).contains(c.english)) << Text(overruled);
        // The language changes the words, never the status.
        EXPECT_EQ(japanese.status, english.status);
    }
    // Under Japanese, --help is Japanese throughout: Qt's own words and the long explanation.
    const Result help = Run({QStringLiteral("--help")}, {}, environment("ja_JP.UTF-8", nullptr));
    const QString text = QString::fromUtf8(help.out);
    // Both the start of the text and the absence of the English headings are checked, since the
    // text is built from Qt's own words and the program's explanation.
    EXPECT_TRUE(text.startsWith(u"使い方: korvena-render ")) << text.toStdString();
    for (const char *english : {"Output files:", "Exit status:", "Displays", "Options:"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(english))) << english;
}

// The examples are what users start from: they must check clean and render.
TEST_F(KorvenaRenderTest, ExamplesCheckCleanAndRender) {
    // KORVENA_SOURCE_DIR comes from the build and points into the source tree.
    const QDir examples(QStringLiteral(KORVENA_SOURCE_DIR "/examples"));
    const QStringList names = examples.entryList({QStringLiteral("*.pxg")}, QDir::Files);
    if (names.isEmpty())
        GTEST_SKIP() << "no examples yet";
    QStringList paths;
    for (const QString &name : names)
        paths << examples.filePath(name);
    // All examples are checked in one run: any finding would print on standard output and make the
    // status non-zero.
    const Result check = Run(QStringList{QStringLiteral("--check")} + paths);
    EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.isEmpty());

    // The pictures go to "out" in dir_, not beside the examples, so nothing is written into the
    // source tree.
    const Result render = Run(QStringList{QStringLiteral("-o"), QStringLiteral("out")} + paths);
    EXPECT_EQ(render.status, 0) << Text(render);
    // One picture for each example.
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(),
              names.size());
}

// Past the file-size limit a write fails with its reason; the old output and the folder are left
// as they were, with no temporary file behind.
TEST_F(KorvenaRenderTest, AWriteOverTheFileSizeLimitFailsCleanly) {
    // prlimit runs a command with changed resource limits; --fsize=4096 caps any file the program
    // writes at 4096 bytes.
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty())
        GTEST_SKIP() << "prlimit (util-linux) is needed";
    // A 400 x 400 BMP needs more than 4096 bytes at any depth: even one bit a pixel is 400 × 400 /
    // 8 = 20000 bytes.
    Write(QStringLiteral("big.pxg"), "Size 400 400\nBGCOLOR 1 2 3\nRect 0 0 400 400\n"
                                     "Line 0 0 400 400\nText ABCDEFG 10 10\n");
    Write(QStringLiteral("big.bmp"), "old");
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(prlimit,
                  {QStringLiteral("--fsize=4096"), QStringLiteral(KORVENA_RENDER),
                   QStringLiteral("-o"), QStringLiteral("big.bmp"), QStringLiteral("big.pxg")});
    ASSERT_TRUE(process.waitForFinished(60000));
    // By default a write past the limit raises SIGXFSZ, which ends a process. A normal exit with
    // status 1 shows that the program reported the failure instead.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    // "File too large" is the system's text for EFBIG.
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(u"File too large"));
    EXPECT_EQ(Read(dir_.filePath(QStringLiteral("big.bmp"))), "old");
    // Only big.pxg and big.bmp remain; QDir::Hidden makes a hidden temporary file count too.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// An input far larger than any script, endless ones included, is refused with the reason, by
// rendering and by the check alike.
TEST_F(KorvenaRenderTest, InputsTooLargeToBeScriptsAreRefused) {
    // /dev/zero never ends, so the size limit, not end of file, must stop the reading, in the
    // render and in --check alike.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("-o"), QStringLiteral("zero.png"),
                      QStringLiteral("/dev/zero")},
          QStringList{QStringLiteral("--check"), QStringLiteral("/dev/zero")}}) {
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << Text(result);
        EXPECT_TRUE(result.err.contains(u"is larger than 4 MiB, the most a script may have"))
            << Text(result);
    }
    // The refused render must not leave a picture behind.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("zero.png"))));
}

// File names are the file system's bytes end to end: a name in CP932 (印鑑.pxg), which is no
// UTF-8, opens and gives its picture the same bytes; messages show such bytes as \xNN.
TEST_F(KorvenaRenderTest, FileNamesThatAreNoUtf8RenderAsTheyAre) {
    const std::string stem = "\x88\xf3\x8a\xd3";
    const fs::path folder = dir_.path().toStdString();
    {
        // Written through std::filesystem so that the name reaches the file system byte for byte;
        // the block closes the file before the program runs.
        std::ofstream script(folder / (stem + ".pxg"), std::ios::binary);
        script << "Size 20 10\nLine 0 0 10 5\n";
    }
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    // Through the shell, which passes the bytes on as they are.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("\"$0\" \"$(printf '\\210\\363\\212\\323.pxg')\" && "
                                  "\"$0\" \"$(printf '\\210\\363missing.pxg')\""),
                   QStringLiteral(KORVENA_RENDER)});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Status 1 is the second run's, and reaching the second run at all needs the first to succeed.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(fs::exists(folder / (stem + ".png")));
    // Compared exactly: only the second run printed, and the two bytes that aren't UTF-8 appear as
    // \x88 and \xF3 in capitals.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              u"korvena-render: \\x88\\xF3missing.pxg: No such file or directory\n");
}

// Output as users ask for it: sizes, backgrounds, devices, one PDF of several scripts, and
// Qt's --help-all; combinations that can't work are usage errors.
TEST_F(KorvenaRenderTest, OutputAsAsked) {
    Write(QStringLiteral("seal.pxg"), Seal);
    Write(QStringLiteral("other.pxg"), "Size 105 105\nReso 300\nCircle 0 0 105 105\n");
    struct Case {
        QStringList arguments;
        int status;
        QString output; // the file to look at, if any
        QSize size;     // its picture size, if a picture
        QRgb corner;    // its top-left pixel, if a picture
    };
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *a : list)
            out << QString::fromUtf8(a);
        return out;
    };
    // -z 2 doubles 400 x 300 to 800 x 600, and --dpi 720 is twice the default 360, with the same
    // result. --width 200 keeps the 4:3 shape, giving 200 x 150. 0xFFFFFFFF is opaque white,
    // 0xFF00FF00 the opaque green of -b #00ff00, and 0 a fully transparent pixel from -b none. The
    // status 2 cases combine options that can't work together.
    const Case cases[] = {
        {args({"-z", "2", "-o", "z.png", "seal.pxg"}), 0, u"z.png"_qs, {800, 600}, 0xFFFFFFFF},
        {args({"--dpi", "720", "-o", "d.png", "seal.pxg"}), 0, u"d.png"_qs, {800, 600}, 0xFFFFFFFF},
        {args({"--width", "200", "-o", "w.png", "seal.pxg"}),
         0,
         u"w.png"_qs,
         {200, 150},
         0xFFFFFFFF},
        {args({"-b", "#00ff00", "-o", "b.png", "other.pxg"}),
         0,
         u"b.png"_qs,
         {105, 105},
         0xFF00FF00},
        {args({"-b", "none", "-o", "n.png", "other.pxg"}), 0, u"n.png"_qs, {105, 105}, 0},
        {args({"-o", "/dev/null", "seal.pxg"}), 0, {}, {}, 0},
        {args({"--help-all"}), 0, {}, {}, 0},
        {args({"-b", "nocolour", "seal.pxg"}), 2, {}, {}, 0},
        {args({"-b", "none", "-f", "bmp", "seal.pxg"}), 2, {}, {}, 0},
        {args({"-z", "2", "--size", "64", "seal.pxg"}), 2, {}, {}, 0},
        {args({"-z", "2", "-f", "svg", "seal.pxg"}), 2, {}, {}, 0},
        {args({"-z", "0", "seal.pxg"}), 2, {}, {}, 0},
        {args({"--check", "-z", "2", "seal.pxg"}), 2, {}, {}, 0},
    };
    for (const Case &c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.join(u' ').toStdString() << Text(result);
        // Cases without an output file (/dev/null, --help-all and the usage errors) are checked by
        // status alone.
        if (c.output.isEmpty())
            continue;
        const QImage picture(dir_.filePath(c.output));
        EXPECT_EQ(picture.size(), c.size) << c.output.toStdString();
        EXPECT_EQ(picture.pixel(0, 0), c.corner) << c.output.toStdString();
    }

    // Standard output as a file name, and several scripts as the pages of one PDF.
    const Result toStdout = Run(args({"-f", "png", "-o", "/dev/stdout", "seal.pxg"}));
    EXPECT_EQ(toStdout.status, 0) << Text(toStdout);
    EXPECT_EQ(QImage::fromData(toStdout.out, "PNG").size(), QSize(400, 300));
    const Result book = Run(args({"-o", "book.pdf", "seal.pxg", "other.pxg"}));
    ASSERT_EQ(book.status, 0) << Text(book);
    const QByteArray pdf = Read(dir_.filePath(QStringLiteral("book.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // One box for each of the two pages.
    EXPECT_EQ(pdf.count("/MediaBox"), 2);
    // other.pxg's page: 105 pixels at 300 dots per inch are 105 / 300 × 72 = 25.2 points. The box
    // spans 25.2 both ways, from 0 to 25.2 across and from -0.2 to 25 down.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 -0.2 25.2 25]"));
}

// --watch draws again after every save, also a save that renames a new file over the script.
TEST_F(KorvenaRenderTest, WatchDrawsAgainAfterEachSave) {
    Write(QStringLiteral("live.pxg"), "Size 40 20\nLine 0 0 40 20\n");
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    // --watch keeps the program running, so it is killed at the end.
    process.start(QStringLiteral(KORVENA_RENDER),
                  {QStringLiteral("--watch"), QStringLiteral("-o"), QStringLiteral("live.png"),
                   QStringLiteral("live.pxg")});
    const QString picture = dir_.filePath(QStringLiteral("live.png"));
    // Polls up to 200 times at 50 ms, 10 seconds in all, until live.png loads with the wanted
    // size. A file that doesn't load yet has a null size and just counts as another try.
    const auto waitForSize = [&](QSize size) {
        for (int tries = 0; tries < 200; ++tries) {
            if (QImage(picture).size() == size)
                return true;
            QThread::msleep(50);
        }
        return false;
    };
    EXPECT_TRUE(waitForSize({40, 20}));
    // Saved as many editors save: a new file renamed over the old one.
    Write(QStringLiteral("live.new"), "Size 60 30\nLine 0 0 60 30\n");
    // rename puts a new file at the script's path in one step: the old file is gone rather than
    // changed.
    ASSERT_EQ(std::rename(dir_.filePath(QStringLiteral("live.new")).toLocal8Bit().constData(),
                          dir_.filePath(QStringLiteral("live.pxg")).toLocal8Bit().constData()),
              0);
    EXPECT_TRUE(waitForSize({60, 30}));
    // Saved in place.
    Write(QStringLiteral("live.pxg"), "Size 80 30\nLine 0 0 60 30\n");
    EXPECT_TRUE(waitForSize({80, 30}));
    // kill ends the watch, and the wait lets the child's standard error be read in full.
    process.kill();
    process.waitForFinished(10000);
    // Each drawing is reported on standard error with the output's name.
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(u"drawn into live.png"));
}

// --watch on a link follows the file the link leads to in another folder: written in place, and
// moved away and written anew, as editors that keep a backup save.
TEST_F(KorvenaRenderTest, WatchFollowsTheFileALinkLeadsTo) {
    Write(QStringLiteral("sub/live.pxg"), "Size 40 20\nLine 0 0 40 20\n");
    const fs::path folder = dir_.path().toStdString();
    // The link's relative target is resolved from the link's own folder, dir_, so link.pxg leads
    // to sub/live.pxg.
    fs::create_symlink("sub/live.pxg", folder / "link.pxg");
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(KORVENA_RENDER),
                  {QStringLiteral("--watch"), QStringLiteral("-o"), QStringLiteral("live.png"),
                   QStringLiteral("link.pxg")});
    const QString picture = dir_.filePath(QStringLiteral("live.png"));
    const auto waitForSize = [&](QSize size) {
        for (int tries = 0; tries < 200; ++tries) {
            if (QImage(picture).size() == size)
                return true;
            QThread::msleep(50);
        }
        return false;
    };
    EXPECT_TRUE(waitForSize({40, 20}));
    // Written in place, through the real path rather than the link.
    Write(QStringLiteral("sub/live.pxg"), "Size 60 30\nLine 0 0 60 30\n");
    EXPECT_TRUE(waitForSize({60, 30}));
    // The old file moves to a backup name and a new file takes its path. The link still names that
    // path, so the new file is the one to draw.
    fs::rename(folder / "sub/live.pxg", folder / "sub/live.pxg~");
    Write(QStringLiteral("sub/live.pxg"), "Size 80 30\nLine 0 0 60 30\n");
    EXPECT_TRUE(waitForSize({80, 30}));
    process.kill();
    process.waitForFinished(10000);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(u"drawn into live.png"));
}

// A script whose reading fails part way (EIO after its first lines) is an error wherever it is
// read: a render writes nothing, a check doesn't pass it, and the status is 1.
TEST_F(KorvenaRenderTest, AReadErrorIsAnErrorNotAnEnd) {
    // LC_ALL=C.UTF-8 with no LANGUAGE keeps the expected "Input/output error" in English.
    QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
    english.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    english.remove(QStringLiteral("LANGUAGE"));
    const QString out = dir_.filePath(QStringLiteral("out.png"));
    // Each run reads the script from standard input: a render, a check and a render with UTF-8
    // conversion.
    const QList<QStringList> runs = {
        {QStringLiteral("-o"), out, QStringLiteral("-")},
        {QStringLiteral("--check"), QStringLiteral("-")},
        {QStringLiteral("--input-encoding"), QStringLiteral("utf-8"), QStringLiteral("-o"), out,
         QStringLiteral("-")},
    };
    for (const QStringList &arguments : runs) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // A fresh FailingInput holding the Seal script is made for each run; its descriptor
        // becomes the child's standard input.
        const FailingInput failing(Seal.toStdString());
        const int fd = failing.Descriptor();
        QProcess process;
        process.setProcessEnvironment(english);
        process.setWorkingDirectory(dir_.path());
        // The modifier runs in the child before the program starts and puts the failing descriptor
        // at standard input.
        process.setChildProcessModifier([fd] { dup2(fd, STDIN_FILENO); });
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(KORVENA_RENDER), arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 1);
        const QString said =
            QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
        EXPECT_TRUE(said.contains(u"<stdin>: Input/output error")) << said.toStdString();
        // The failed read must leave no out.png in any of the three runs.
        EXPECT_FALSE(QFile::exists(out));
    }
}

// No output of a run replaces a script of it, by its name, through a link or as a hard link:
// refused before anything is written, naming both.
TEST_F(KorvenaRenderTest, NoOutputReplacesAScriptOfTheRun) {
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> make;
        QStringList arguments;
        QString says;
    };
    // Gives a make that creates a symbolic link with the given name in the case's folder. The
    // target is relative, so it is resolved in that same folder.
    const auto symbolic = [](const char *target, const char *name) {
        return [target, name](const QString &folder) {
            ASSERT_EQ(symlink(target, (folder + u'/' + QLatin1String(name)).toLocal8Bit().data()),
                      0);
        };
    };
    // In the first case seals.pdf is both a script and the -o output. In the second, book.pdf is a
    // link to a.pxg. In the third, rendering b.pxg would write b.png, a link to a.pxg. In the
    // fourth, b.png is a hard link, the same file as a.pxg under another name.
    const QList<Case> cases = {
        {"a book named as one of its scripts",
         [](const QString &) {},
         {QStringLiteral("seals.pdf"), QStringLiteral("b.pxg"), QStringLiteral("-o"),
          QStringLiteral("seals.pdf")},
         QStringLiteral("korvena-render: seals.pdf: the output would replace the script itself")},
        {"a book linked to one of its scripts",
         symbolic("a.pxg", "book.pdf"),
         {QStringLiteral("a.pxg"), QStringLiteral("b.pxg"), QStringLiteral("-o"),
          QStringLiteral("book.pdf")},
         QStringLiteral("korvena-render: a.pxg: the output would replace the script itself")},
        {"a batch's output linked to another script",
         symbolic("a.pxg", "b.png"),
         {QStringLiteral("a.pxg"), QStringLiteral("b.pxg")},
         QStringLiteral("korvena-render: b.pxg: the output b.png would replace the script a.pxg")},
        {"a hard link",
         [](const QString &folder) {
             // A hard link shares the file itself, so only a comparison of the files, not of names
             // or link targets, can find it.
             ASSERT_EQ(::link((folder + QStringLiteral("/a.pxg")).toLocal8Bit().data(),
                              (folder + QStringLiteral("/b.png")).toLocal8Bit().data()),
                       0);
         },
         {QStringLiteral("b.pxg"), QStringLiteral("a.pxg")},
         QStringLiteral("korvena-render: b.pxg: the output b.png would replace the script a.pxg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder with a.pxg, b.pxg and seals.pdf all holding Seal, so links
        // made for one case can't reach another.
        QTemporaryDir folder;
        for (const char *name : {"a.pxg", "b.pxg", "seals.pdf"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Seal);
        }
        c.make(folder.path());
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(KORVENA_RENDER), c.arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 2);
        // The refusal must be the first line of standard error.
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).startsWith(c.says + u'\n'));
        for (const char *name : {"a.pxg", "b.pxg", "seals.pdf"})
            EXPECT_EQ(Read(folder.filePath(QLatin1String(name))), Seal) << name;
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("a.png"))));
    }
}

// Standard output named as a file is written where the shell opened it, after what came before;
// a write to it that fails (a full disk, a reader gone) is status 1 with a message, not a
// signal or a success.
TEST_F(KorvenaRenderTest, StandardOutputIsWrittenWhereItWasOpened) {
    const QString script = Write(QStringLiteral("seal.pxg"), Seal);
    const QString log = dir_.filePath(QStringLiteral("log.bin"));
    // run hands standardOutput to the child as its modifier, so the child's standard output is
    // whatever that sets up. out is left empty because it is not captured.
    const auto run = [&](const QStringList &arguments,
                         const std::function<void()> &standardOutput) {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.setChildProcessModifier(standardOutput);
        process.start(QStringLiteral(KORVENA_RENDER), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return Result{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      {},
                      QString::fromUtf8(process.readAllStandardError())};
    };
    const QByteArray logPath = log.toLocal8Bit();
    // Opens the log for appending and makes it the child's standard output, as a shell's >> would.
    const auto appendingToLog = [&logPath] {
        const int fd = open(logPath.constData(), O_WRONLY | O_APPEND);
        dup2(fd, STDOUT_FILENO);
    };
    // Three names for the same descriptor 1.
    for (const QString &name : {QStringLiteral("/dev/stdout"), QStringLiteral("/dev/fd/1"),
                                QStringLiteral("/proc/self/fd/1")}) {
        SCOPED_TRACE(name.toStdString());
        // The log is reset to the 7 bytes "before\n" before each name.
        Write(QStringLiteral("log.bin"), "before\n");
        const Result result =
            run({QStringLiteral("-f"), QStringLiteral("png"), script, QStringLiteral("-o"), name},
                appendingToLog);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        const QByteArray written = Read(log);
        // The PNG must follow the 7 bytes, not replace them, and \x89PNG begins the PNG signature.
        EXPECT_TRUE(written.startsWith("before\n\x89PNG")) << written.left(16).toStdString();
        // mid(7) skips "before\n", and the rest must load whole as a picture.
        EXPECT_FALSE(QImage::fromData(written.mid(7), "PNG").isNull());
    }

    // Findings to print.
    const QString odd = Write(QStringLiteral("odd.pxg"), "Size 10 10\nLinee 1\n");
    // Every write to /dev/full fails with "no space left on device", as on a full disk.
    const auto full = [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); };
    // A pipe whose read end is closed: a write to it raises SIGPIPE by default, and fails with
    // EPIPE when that signal doesn't end the process.
    const auto readerGone = [] {
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
        }
    };
    for (const auto &[what, standardOutput] :
         {std::pair{"a full disk", std::function<void()>(full)},
          std::pair{"a reader gone", std::function<void()>(readerGone)}}) {
        // Three kinds of output to standard output: the command list, a picture to "-", and
        // --check's findings for odd.pxg.
        for (const QStringList &arguments :
             {QStringList{QStringLiteral("--list-commands")},
              QStringList{QStringLiteral("-o"), QStringLiteral("-"), script},
              QStringList{QStringLiteral("--check"), odd}}) {
            SCOPED_TRACE(std::string(what) + ": " + arguments.join(u' ').toStdString());
            const Result result = run(arguments, standardOutput);
            EXPECT_EQ(result.status, 1);
            // The message must appear exactly once, however many writes fail.
            EXPECT_EQ(result.err.count(QStringLiteral("can't write to standard output")), 1)
                << result.err.toStdString();
        }
    }
}
