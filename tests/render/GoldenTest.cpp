/*
 * Draws every example script in the examples folder onto a fresh image, with the clock held to one
 * fixed day. Each result is compared pixel for pixel with the kept PNG of the same base name, or
 * written as that PNG when KORVENA_UPDATE_GOLDEN is exactly 1. Difference turns a mismatch into a
 * message. The test saves the drawn picture into the working folder when a comparison fails. A
 * last pass checks that every kept PNG still has its script.
 */
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/render/Graphicscript.h"

#include "korvena/draw/Image.h"
#include "korvena/platform/Clock.h"

#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

using namespace korvena;

namespace {

// The examples drawn on a fixed day, compared pixel for pixel with the pictures kept in
// tests/render/golden. With KORVENA_UPDATE_GOLDEN=1 the pictures are written instead (see
// golden/README.md); a failing comparison leaves what was drawn in the working folder.
class Golden : public GuiTest {};

// KORVENA_SOURCE_DIR is joined to the suffix by string-literal concatenation, so both paths point
// into the source tree whatever the working folder is.
const QString ExamplesDir = QStringLiteral(KORVENA_SOURCE_DIR "/examples");
const QString GoldenDir = QStringLiteral(KORVENA_SOURCE_DIR "/tests/render/golden");

// completeBaseName drops only the last suffix, so "a.b.pxg" maps to "a.b.png"; the final ownership
// check reverses exactly this rule.
QString GoldenName(const QString &script) {
    return QFileInfo(script).completeBaseName() + QStringLiteral(".png");
}

// How many pixels differ, and the first of them.
std::string Difference(const QImage &expected, const QImage &actual) {
    // A size mismatch returns at once, because the pixel loop below would index the smaller image
    // out of range.
    if (expected.size() != actual.size()) {
        return "size " + std::to_string(actual.width()) + " x " + std::to_string(actual.height()) +
               " instead of " + std::to_string(expected.width()) + " x " +
               std::to_string(expected.height());
    }
    int count = 0;
    std::string first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // Both images arrive as RGB32, whose pixels always carry an opaque alpha byte, so only
            // colour differences count.
            if (expected.pixel(x, y) == actual.pixel(x, y))
                continue;
            // The post-increment is zero only on the first mismatch, so the reported position and
            // the hex colours are those of the first differing pixel in row order.
            if (count++ == 0) {
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                        QString::number(actual.pixel(x, y), 16).toStdString() + " instead of " +
                        QString::number(expected.pixel(x, y), 16).toStdString();
            }
        }
    }
    // An empty string means identical, and the caller relies on that emptiness alone.
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

} // namespace

TEST_F(Golden, ExamplesDrawAsKept) {
    // The fixed day makes any date a script draws the same on every run; if it cannot be set, the
    // comparisons would be meaningless.
    const Clock::ScopedDateOverride day(2026, 12, 12);
    ASSERT_TRUE(day.IsSet());
    const bool update = qEnvironmentVariable("KORVENA_UPDATE_GOLDEN") == u"1";
    const QStringList scripts =
        QDir(ExamplesDir).entryList({QStringLiteral("*.pxg")}, QDir::Files, QDir::Name);
    // Stops a wrong or empty examples folder from letting the loop pass with nothing compared.
    ASSERT_GE(scripts.size(), 4) << "examples missing from " << ExamplesDir.toStdString();

    for (const QString &script : scripts) {
        TImage image;
        const QString path = ExamplesDir + u'/' + script;
        // A zero result is what a script that could not be read returns.
        EXPECT_NE(DrawGraphicScript(&image, QFile::encodeName(path).toStdString()), 0)
            << script.toStdString();
        ASSERT_FALSE(ImageOf(image.Picture()).isNull()) << script.toStdString();
        // Converting here means saved and compared pictures share one format whatever format the
        // drawing used.
        const QImage drawn = ImageOf(image.Picture()).convertToFormat(QImage::Format_RGB32);
        const QString goldenPath = GoldenDir + u'/' + GoldenName(script);
        if (update) {
            QDir().mkpath(GoldenDir);
            EXPECT_TRUE(drawn.save(goldenPath, "PNG")) << goldenPath.toStdString();
            // In update mode nothing is compared.
            continue;
        }
        const QImage kept(goldenPath);
        ASSERT_FALSE(kept.isNull())
            << "no picture kept for " << script.toStdString() << " at " << goldenPath.toStdString()
            << "; make it with KORVENA_UPDATE_GOLDEN=1";
        const std::string difference =
            Difference(kept.convertToFormat(QImage::Format_RGB32), drawn);
        if (!difference.empty()) {
            // The relative name lands in the working folder; its absolute path is printed so the
            // picture can be found.
            const QString actual = QStringLiteral("golden-actual-") + GoldenName(script);
            drawn.save(actual, "PNG");
            ADD_FAILURE() << script.toStdString() << ": " << difference
                          << " (drawn: " << QFileInfo(actual).absoluteFilePath().toStdString()
                          << ")";
        }
    }

    // Every kept picture belongs to an example.
    for (const QString &png :
         QDir(GoldenDir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        // This also runs in update mode, so a PNG left from a renamed or deleted example still
        // fails.
        EXPECT_TRUE(scripts.contains(QFileInfo(png).completeBaseName() + QStringLiteral(".pxg")))
            << png.toStdString() << " belongs to no example";
    }
}
