/*
 * Checks that SubstituteFaceName maps Windows Japanese face names, with or without a space and in
 * full- or half-width letters, to IPA families, passes an unknown name through unchanged, and that
 * Qt lists each IPA family named as installed.
 */
#include "korvena/platform/FontSubstitution.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace korvena;

TEST(FontSubstitution, MapsWindowsFacesToInstalledIpaFonts) {
    int argc = 0;
    // QFontDatabase needs a QGuiApplication to exist before it can list families.
    QGuiApplication app(argc, nullptr);
    struct Case {
        std::u16string face;
        std::string family;
    } const cases[] = {
        {u"ＭＳゴシック", "IPAGothic"},     {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"MS UI Gothic", "IPAPGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},        {u"ＭＳ Ｐ明朝", "IPAPMincho"},
        {u"Unknown Face", "Unknown Face"},
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto &c : cases) {
        EXPECT_EQ(SubstituteFaceName(c.face), c.family) << c.family;
        // Only the IPA targets must be installed; a name passed through unchanged, such as
        // "Unknown Face", need not be.
        if (c.family.starts_with("IPA")) {
            EXPECT_TRUE(installed.contains(QString::fromStdString(c.family))) << c.family;
        }
    }
}
