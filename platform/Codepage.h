#pragma once

// The one conversion between CP932 bytes (AnsiString) and Unicode text (UTF-16, as fonts and Qt
// take it). It is lossless for bytes: EncodeCp932(DecodeCp932(b)) == b for every byte sequence b,
// valid CP932 or not.

#include "korvena/platform/AnsiString.h"

#include <string>
#include <string_view>

namespace korvena {

// Undecodable bytes (0x80-0xFF that start no character, or whose character would encode to other
// bytes) decode to U+F700 + byte, i.e. U+F780-U+F7FF: private-use code points that CP932 never
// produces (its user-defined area is U+E000-U+E757) and that encode back to the byte.
constexpr char16_t EscapeBase = 0xF700;
constexpr char16_t EscapeFirst = EscapeBase + 0x80;
constexpr char16_t EscapeLast = EscapeBase + 0xFF;

// The text of the bytes: valid CP932 characters as glibc's iconv "CP932" decodes them, every
// other byte as its escape code point.
std::u16string DecodeCp932(std::string_view bytes);

// The CP932 bytes of the text. Each code point encodes as glibc's iconv "CP932" encodes it, which
// includes its best-fit choices (U+00A5 YEN SIGN gives 0x5C, U+203E OVERLINE 0x7E); an escape code
// point gives its byte; a code point CP932 can't represent (unpaired surrogates and characters
// outside the BMP included) gives one '?', as Windows does by default.
AnsiString EncodeCp932(std::u16string_view text);

// The text with each escape code point written as \xNN (its byte in hex), for messages: an
// undecodable byte is then seen, not an invisible private character.
std::u16string ShowEscapedBytes(std::u16string text);

// UTF-16 to UTF-8 and back; unpaired surrogates become U+FFFD, malformed UTF-8 bytes too.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view utf8);

// What UTF-8 makes of some bytes.
struct Utf8Shape {
    bool valid = true;      // every byte belongs to a well-formed UTF-8 sequence
    bool multibyte = false; // some sequence has more than one byte
    bool wide = false;      // some sequence has three bytes or more (CJK characters have three)
};
Utf8Shape ShapeOfUtf8(std::string_view bytes);

// UTF-8 text as CP932 bytes, for scripts written in UTF-8; a leading byte order mark is dropped.
// Fails on bytes that are not UTF-8 and on a character CP932 has no bytes for, saying where.
struct Utf8ToCp932 {
    AnsiString bytes;
    bool ok = true;
    int line = 0;             // the failing line, counted from 1
    char32_t character = 0;   // the character CP932 lacks, or 0 for bytes that are no UTF-8
    std::string_view invalid; // the bytes that are no UTF-8
};
Utf8ToCp932 ConvertUtf8ToCp932(std::string_view utf8);

} // namespace korvena
