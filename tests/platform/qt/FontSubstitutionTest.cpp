#include "platform/FontSubstitution.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace korvena;

TEST(FontSubstitution, MapsWindowsFacesToInstalledIpaFonts) {
    int argc = 0;
    QGuiApplication app(argc, nullptr);
    struct Case {
        QString face, family;
    } const cases[] = {
        {u"ＭＳゴシック"_qs, u"IPAGothic"_qs},     {u"ＭＳ ゴシック"_qs, u"IPAGothic"_qs},
        {u"ＭＳ Ｐゴシック"_qs, u"IPAPGothic"_qs}, {u"MS UI Gothic"_qs, u"IPAPGothic"_qs},
        {u"ＭＳ 明朝"_qs, u"IPAMincho"_qs},        {u"ＭＳ Ｐ明朝"_qs, u"IPAPMincho"_qs},
        {u"Unknown Face"_qs, u"Unknown Face"_qs},
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto &c : cases) {
        EXPECT_EQ(SubstituteFaceName(c.face), c.family) << c.face.toStdString();
        if (c.family.startsWith(u"IPA")) {
            EXPECT_TRUE(installed.contains(c.family)) << c.family.toStdString();
        }
    }
}
