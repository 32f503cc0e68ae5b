#pragma once

// The one conversion between CP932 bytes (AnsiString) and QString. It is lossless for bytes:
// EncodeCp932(DecodeCp932(b)) == b for every byte sequence b, valid CP932 or not.

#include "platform/AnsiString.h"

#include <QString>
#include <QStringView>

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
QString DecodeCp932(std::string_view bytes);

// The CP932 bytes of the text. Each code point encodes as glibc's iconv "CP932" encodes it, which
// includes its best-fit choices (U+00A5 YEN SIGN gives 0x5C, U+203E OVERLINE 0x7E); an escape code
// point gives its byte; a code point CP932 can't represent (unpaired surrogates and characters
// outside the BMP included) gives one '?', as Windows does by default.
AnsiString EncodeCp932(QStringView text);

} // namespace korvena
