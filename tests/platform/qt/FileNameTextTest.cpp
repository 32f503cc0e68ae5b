#include "korvena/platform/qt/FileNameText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace korvena;

// Valid UTF-8 reads as text; every other byte is kept, shown as \xNN, and comes back.
TEST(FileNameText, KeepsEveryByteAndDecodesOnlyValidUtf8) {
    struct Case {
        std::string bytes;
        QString shown;
    } const cases[] = {
        {"seal.pxg", u"seal.pxg"_qs},
        {"\xe5\x8d\xb0\xe9\x91\x91.pxg", u"印鑑.pxg"_qs},
        {"\x88\xf3\x8a\xd3.pxg", u"\\x88\\xf3\\x8a\\xd3.pxg"_qs}, // 印鑑 in CP932
        {"\xc0\xaf", u"\\xc0\\xaf"_qs},                           // an overlong "/"
        {"\xed\xa0\x80", u"\\xed\\xa0\\x80"_qs},                  // a surrogate in UTF-8
        {"a\xe3\x81", u"a\\xe3\\x81"_qs},                         // cut short at the end
        {"\x80z", u"\\x80z"_qs},
        {"\xf4\x90\x80\x80", u"\\xf4\\x90\\x80\\x80"_qs}, // beyond U+10FFFF
    };
    for (const Case &c : cases) {
        const QString name = DecodeFileName(c.bytes);
        EXPECT_EQ(EncodeFileName(name), c.bytes) << c.bytes;
        EXPECT_EQ(ShownFileName(name), c.shown) << c.bytes;
    }

    std::mt19937 random(12);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes(random() % 12, '\0');
        for (char &b : bytes)
            b = static_cast<char>(random() % 256);
        ASSERT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes);
    }
}
