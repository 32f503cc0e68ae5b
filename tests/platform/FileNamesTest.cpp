#include "korvena/platform/FileNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace korvena;

TEST(ChangeFileExt, ReplacesOrAppendsTheExtensionOfACp932Name) {
    struct Case {
        const char *name, *changed;
    } const cases[] = {
        {"seal.txt", "seal.pxg"},
        {"seal", "seal.pxg"},
        {"seal.", "seal.pxg"},
        {"seal.pxg", "seal.pxg"},
        {"seal.tar.gz", "seal.tar.pxg"},
        {"", ".pxg"},
        {"C:\\v1.2\\seal", "C:\\v1.2\\seal.pxg"},       // a dot in a folder's name
        {"/home/u/v1.2/seal", "/home/u/v1.2/seal.pxg"}, // and with our separator
        {"C:seal.txt", "C:seal.pxg"},
        {"a.b:c", "a.b:c.pxg"},
        // "表" is 0x95 0x5C and "ソ" 0x83 0x5C: their second byte is no "\".
        {"a.b\x95\x5C", "a.pxg"},
        {"C:\\\x88\xF3\x8A\xD3.txt", "C:\\\x88\xF3\x8A\xD3.pxg"},
        {"x.\x83\x5C", "x.pxg"},
        {"\x95\x5C", "\x95\x5C.pxg"},
        // A lead byte can't be a delimiter, and one cut off at the end takes nothing with it.
        {"seal.\x88", "seal.pxg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangeFileExt(c.name, ".pxg"), c.changed) << c.name;
}

TEST(ChangePathExt, LooksOnlyAtSlashesAndDotsOfAUtf8Path) {
    struct Case {
        const char *path, *changed;
    } const cases[] = {
        {"/home/u/seal.txt", "/home/u/seal.pxg"},
        {"/home/u/seal", "/home/u/seal.pxg"},
        {"/home/u/seal.", "/home/u/seal.pxg"},
        {"/home/u/v1.2/seal", "/home/u/v1.2/seal.pxg"},
        {"seal.tar.gz", "seal.tar.pxg"},
        {"seal", "seal.pxg"},
        {"/home/u/印鑑.txt", "/home/u/印鑑.pxg"},
        {"/home/u/印鑑.d/見本", "/home/u/印鑑.d/見本.pxg"},
        // "ぁ" is E3 81 81: read as CP932, its last byte would be a lead byte swallowing the dot.
        {"/home/u/ぁ.txt", "/home/u/ぁ.pxg"},
        // On Linux a backslash or a colon is part of a name.
        {"/home/u/a.b\\c", "/home/u/a.pxg"},
        {"/home/u/a:b", "/home/u/a:b.pxg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangePathExt(c.path, ".pxg"), c.changed) << c.path;

    // Why the file system needs its own: the CP932 scan gets the UTF-8 name wrong.
    EXPECT_EQ(ChangeFileExt("ぁ.txt", ".pxg"), "ぁ.txt.pxg");
}

// Valid UTF-8 shows as it is, control characters escaped; every other byte as \xNN.
TEST(ShownFileName, ShowsValidUtf8AsItIsAndOtherBytesAsEscapes) {
    struct Case {
        std::string bytes, shown;
    } const cases[] = {
        {"seal.pxg", "seal.pxg"},
        {"\xe5\x8d\xb0\xe9\x91\x91.pxg", "印鑑.pxg"},
        {"\x88\xf3\x8a\xd3.pxg", "\\x88\\xF3\\x8A\\xD3.pxg"}, // 印鑑 in CP932
        {"\xc0\xaf", "\\xC0\\xAF"},                           // an overlong "/"
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                  // a surrogate in UTF-8
        {"a\xe3\x81", "a\\xE3\\x81"},                         // cut short at the end
        {"\x80z", "\\x80z"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
        {"\xf0\x9f\x94\xb4 ~", "\xf0\x9f\x94\xb4 ~"},
        // Controls would act on the terminal: a title set, the screen cleared.
        {"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
        {"tab\tnew\nline\r\x7f", "tab\\x09new\\x0Aline\\x0D\\x7F"},
        {"\xc2\x9b"
         "2J \xc2\xa0",
         "\\u009B2J \xc2\xa0"}, // a C1 CSI; a no-break space stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShownFileName(c.bytes), c.shown) << c.bytes;

    // What is shown is valid UTF-8 whatever the bytes, so showing it again changes nothing.
    std::mt19937 random(12);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes(random() % 12, '\0');
        for (char &b : bytes)
            b = static_cast<char>(random() % 256);
        const std::string shown = ShownFileName(bytes);
        ASSERT_EQ(ShownFileName(shown), shown) << bytes;
    }
}
