#include "korvena/platform/Codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

using namespace korvena;

namespace {

std::string Hex(std::string_view bytes) {
    std::string text;
    char part[4];
    for (const char byte : bytes) {
        std::snprintf(part, sizeof part, "%02X ", static_cast<unsigned char>(byte));
        text += part;
    }
    return text;
}

bool IsEscape(char16_t unit) {
    return unit >= EscapeFirst && unit <= EscapeLast;
}

// One conversion through the system's iconv, as the tables were made from it: the output bytes
// when all the input converted.
std::optional<std::string> Iconv(const char *to, const char *from, std::string_view in) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char out[16];
    char *inPtr = const_cast<char *>(in.data());
    char *outPtr = out;
    size_t inLeft = in.size(), outLeft = sizeof out;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                    inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return std::string(out, sizeof out - outLeft);
}

std::string Utf16Le(char16_t unit) {
    return {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
}

} // namespace

// The tables are built into the program from iconv; they must say what iconv says on the system
// it runs on: each character encodes to iconv's bytes ('?' where iconv has none), and a one- or
// two-byte sequence decodes to iconv's character exactly where that character encodes back to
// the same bytes.
TEST(Codepage, TablesAgreeWithIconv) {
    if (!Iconv("CP932", "UTF-16LE", Utf16Le(u'a')))
        GTEST_SKIP() << "iconv has no CP932 here";
    for (unsigned unit = 0x80; unit < 0x10000; ++unit) {
        if ((unit >= 0xD800 && unit <= 0xDFFF) || IsEscape(static_cast<char16_t>(unit)))
            continue;
        const auto bytes = Iconv("CP932", "UTF-16LE", Utf16Le(static_cast<char16_t>(unit)));
        ASSERT_EQ(EncodeCp932(std::u16string(1, static_cast<char16_t>(unit))), bytes.value_or("?"))
            << std::hex << unit;
    }
    // A byte that decodes alone is a character of its own; any other starts a pair.
    const auto check = [](const std::string &bytes) {
        const auto decoded = Iconv("UTF-16LE", "CP932", bytes);
        const bool kept =
            decoded && decoded->size() == 2 && Iconv("CP932", "UTF-16LE", *decoded) == bytes;
        const std::u16string text = (DecodeCp932(bytes));
        if (kept) {
            const auto low = static_cast<unsigned char>((*decoded)[0]);
            const auto high = static_cast<unsigned char>((*decoded)[1]);
            ASSERT_EQ(text, std::u16string(1, static_cast<char16_t>(high << 8 | low)))
                << Hex(bytes);
        } else {
            ASSERT_TRUE(IsEscape(text.at(0))) << Hex(bytes);
        }
    };
    for (unsigned first = 0x80; first < 0x100; ++first) {
        const std::string alone(1, static_cast<char>(first));
        if (Iconv("UTF-16LE", "CP932", alone)) {
            check(alone);
            continue;
        }
        for (unsigned second = 0; second < 0x100; ++second)
            check(alone + static_cast<char>(second));
    }
}

TEST(Codepage, EveryOneAndTwoByteSequenceRoundTrips) {
    std::string bytes(1, '\0');
    for (int first = 0; first < 256; ++first) {
        bytes[0] = static_cast<char>(first);
        ASSERT_EQ(EncodeCp932(DecodeCp932(bytes)), bytes) << Hex(bytes);
    }
    bytes.resize(2);
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            bytes[0] = static_cast<char>(first);
            bytes[1] = static_cast<char>(second);
            const std::u16string text = DecodeCp932(bytes);
            ASSERT_EQ(EncodeCp932(text), bytes) << Hex(bytes);
            // A pair is one character or starts with its own first byte: an escape (or an
            // ASCII or single-byte character), never a character made of other bytes.
            if (text.size() == 2) {
                ASSERT_EQ(DecodeCp932(bytes.substr(0, 1)), text.substr(0, 1)) << Hex(bytes);
            }
        }
    }
}

TEST(Codepage, RandomSequencesRoundTrip) {
    std::mt19937 random(932);
    // Mostly high bytes, where lead and trail bytes meet; some ASCII and line ends.
    std::uniform_int_distribution<int> length(0, 40), kind(0, 9), high(0x80, 0xFF), any(0, 255);
    for (int run = 0; run < 20000; ++run) {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        for (char &byte : bytes)
            byte = static_cast<char>(kind(random) < 7 ? high(random) : any(random));
        ASSERT_EQ(EncodeCp932(DecodeCp932(bytes)), bytes) << Hex(bytes);
    }
}

TEST(Codepage, DecodesCharacters) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } const cases[] = {
        {"", u""},
        {std::string("A\0z\t\n", 5), std::u16string(u"A\0z\t\n", 5)},
        {"\\~", u"\\~"}, // ASCII as it stands, not yen sign and overline
        {"\x82\xA0\x8A\xBF\x8E\x9A", u"あ漢字"},
        {"\xB1\xDF", u"ｱﾟ"},
        {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", u"ＭＳ Ｐゴシック"},
        {"\x81\x40", u"\u3000"},
        {"\x87\x40", u"①"},                    // NEC row 13
        {"\x87\x54", u"Ⅰ"},                    // NEC row 13, preferred over 0xFA4A
        {"\xFA\x40", u"ⅰ"},                    // IBM extension, preferred over 0xEEEF
        {"\xFA\x5C", u"\u7E8A"},               // IBM extension kanji
        {"\x81\xE0", u"≒"},                    // JIS row 2, preferred over 0x8790
        {"\xF0\x40\xF9\xFC", u"\uE000\uE757"}, // user-defined area
        {"\x81", u"\uF781"},                   // lead byte cut at the end
        {"\x82\xA0\x82", u"あ\uF782"},         // ... after a character
        {"\x81\x20", u"\uF781 "},              // lead byte before a space
        {"\x85\x81\x40", u"\uF785\u3000"},     // an unassigned pair: its second byte leads
        {"\x80\xA0\xFD\xFE\xFF", u"\uF780\uF7A0\uF7FD\uF7FE\uF7FF"},
        {"\x85\x40", u"\uF785@"}, // unassigned row
    };
    for (const auto &c : cases)
        EXPECT_EQ((DecodeCp932(c.bytes)), c.text) << Hex(c.bytes);
}

// Where several byte pairs decode to one character, only the pair iconv encodes it to decodes;
// the others stay escapes, so saving never turns one into the other.
TEST(Codepage, EscapesTheDuplicatesOfManyToOneMappings) {
    struct Case {
        std::string duplicate, kept;
    } const cases[] = {
        {"\x87\x90", "\x81\xE0"}, // ≒ of NEC row 13, of JIS row 2
        {"\xFA\x4A", "\x87\x54"}, // Ⅰ of the IBM extension, of NEC row 13
        {"\xEE\xEF", "\xFA\x40"}, // ⅰ of the NEC-selected IBM rows, of the IBM extension
        {"\xED\x40", "\xFA\x5C"}, // 纊
        {"\xEE\xF9", "\x81\xCA"}, // ￢
        {"\xFA\x54", "\x81\xCA"},
    };
    for (const auto &c : cases) {
        const std::u16string kept = DecodeCp932(c.kept);
        ASSERT_EQ(kept.size(), 1) << Hex(c.kept);
        EXPECT_FALSE(IsEscape(kept[0])) << Hex(c.kept);
        EXPECT_EQ(EncodeCp932(kept), c.kept);

        const std::u16string duplicate = DecodeCp932(c.duplicate);
        ASSERT_FALSE(duplicate.empty());
        EXPECT_TRUE(IsEscape(duplicate[0])) << Hex(c.duplicate);
        EXPECT_FALSE(duplicate.find(kept) != std::u16string::npos) << Hex(c.duplicate);
        EXPECT_EQ(EncodeCp932(duplicate), c.duplicate);
    }
}

TEST(Codepage, EncodesTypedTextCp932CannotHoldAsQuestionMarks) {
    struct Case {
        std::u16string text;
        std::string bytes;
    } const cases[] = {
        {u"abc", "abc"},
        {u"あ", "\x82\xA0"},
        {u"\u00A5\u203E", "\\~"},      // best fit: yen sign and overline
        {u"é", "?"},                   // no CP932 character
        {u"a😀b", "a?b"},               // one '?' for a character outside the BMP
        {u"\xD800x\xDC00", "?x?"},     // unpaired surrogates
        {u"\uF781\uF7FF", "\x81\xFF"}, // escapes give back their bytes
        {u"\uF700\uF77F", "??"},       // below the escapes: nothing
        {u"\uE000", "\xF0\x40"},       // user-defined area
        {std::u16string(u"\0", 1), std::string("\0", 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeCp932(c.text), c.bytes) << Hex(c.bytes);
}

// The editor's text goes through whole: a long mixed text must come back as it was.
TEST(Codepage, LongTextRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += "Text \x82\xA0\x8A\xBF 10 20\r\n\x81";
    const std::u16string text = DecodeCp932(bytes);
    EXPECT_EQ(EncodeCp932(text), bytes);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'あ'), 10000);
}

TEST(Codepage, ShowsUndecodableBytesAsHex) {
    EXPECT_EQ(ShowEscapedBytes(DecodeCp932("A\x80"
                                           "B\xFF")),
              u"A\\x80B\\xFF");
    // A lead byte cut off at the end, and decodable text around it, stay as they are.
    EXPECT_EQ(ShowEscapedBytes(DecodeCp932(EncodeCp932(u"印") + "\x82")), u"印\\x82");
}

TEST(Codepage, TellsTheShapeOfUtf8) {
    struct Case {
        std::string bytes;
        Utf8Shape shape;
    };
    const Case cases[] = {
        {"Text ABC 1 2\n", {true, false, false}},
        {"Text \xC2\xB1 1 2\n", {true, true, false}},           // ±
        {"Text \xE5\x8D\xB0 1 2\n", {true, true, true}},        // 印
        {"\xF0\x9F\x98\x80", {true, true, true}},               // outside the BMP
        {EncodeCp932(u"Text 印鑑 1 2"), {false, false, false}}, // CP932 Japanese
        {"\xC0\x80", {false, false, false}},                    // overlong NUL
        {"\xED\xA0\x80", {false, false, false}},                // a surrogate
        {"\xE5\x8D", {false, false, false}},                    // cut short
    };
    for (const Case &c : cases) {
        const Utf8Shape shape = ShapeOfUtf8(c.bytes);
        EXPECT_EQ(shape.valid, c.shape.valid) << Hex(c.bytes);
        if (c.shape.valid) {
            EXPECT_EQ(shape.multibyte, c.shape.multibyte) << Hex(c.bytes);
            EXPECT_EQ(shape.wide, c.shape.wide) << Hex(c.bytes);
        }
    }
}

TEST(Codepage, ConvertsUtf8ScriptsToCp932) {
    struct Case {
        std::string utf8;
        std::optional<std::string> cp932; // nothing: fails
        int line;
        char32_t character;
        std::string invalid;
    };
    const Case cases[] = {
        {"Text \xE5\x8D\xB0\xE9\x91\x91 1 2\n", EncodeCp932(u"Text 印鑑 1 2\n"), 0, 0, ""},
        {"\xEF\xBB\xBFSize 1 1\n", "Size 1 1\n", 0, 0, ""}, // the byte order mark goes
        // Control bytes are kept for the reader; ｱ is one byte in CP932.
        {"a\r\n\x1A\xEF\xBD\xB1", "a\r\n\x1A\xB1", 0, 0, ""},
        {"Size 1 1\nText \xE2\x98\x83 1 2\n", std::nullopt, 2, U'☃', ""},
        {"\n\n\xF0\x9F\x98\x80", std::nullopt, 3, U'😀', ""},
        // A private character that would otherwise come out as a raw byte.
        {"\xEF\x9E\x80", std::nullopt, 1, U'\uF780', ""},
        {"ok\nText \x82\xA0\n", std::nullopt, 2, 0, "\x82\xA0"},
        {"\xE5\x8D", std::nullopt, 1, 0, "\xE5\x8D"},
    };
    for (const Case &c : cases) {
        const Utf8ToCp932 result = ConvertUtf8ToCp932(c.utf8);
        ASSERT_EQ(result.ok, c.cp932.has_value()) << Hex(c.utf8);
        if (c.cp932) {
            EXPECT_EQ(Hex(result.bytes), Hex(*c.cp932));
        } else {
            EXPECT_EQ(result.line, c.line) << Hex(c.utf8);
            EXPECT_EQ(result.character, c.character) << Hex(c.utf8);
            EXPECT_EQ(Hex(result.invalid), Hex(c.invalid));
        }
    }
}
