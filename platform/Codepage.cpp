/*
 * Converts text between CP932 bytes, UTF-16 and UTF-8, the CP932 side by lookups in generated
 * tables. DecodeCp932 turns each byte it cannot decode into an escape unit, EscapeBase plus the
 * byte, which ShowEscapedBytes renders as \xHH and ConvertUtf8ToCp932 rejects as input.
 * Utf8Sequence is the one UTF-8 validator behind FromUtf8, ShapeOfUtf8 and ConvertUtf8ToCp932.
 * Each walks its input one well-formed sequence at a time and differs only at a malformed one: it
 * replaces, stops, or reports where.
 */
#include "korvena/platform/Codepage.h"

#include <cstdint>

namespace korvena {
namespace {

// The tables, asked of iconv when the program was built (platform/tools/Cp932TableWriter.cpp):
// converting is a table lookup per character from the first call on.
#include "Cp932Tables.inc"

// The escape units DecodeCp932 builds from EscapeBase must be the ones the generated tables were
// built around.
static_assert(cp932::GeneratedEscapeBase == EscapeBase, "the tables escape bytes differently");

using cp932::NoChar;

// The character the byte stands for on its own, or NoChar.
char16_t Single(unsigned char byte) {
    // DecodeCp932 asks this before Pair, so a byte with a character of its own is never read as a
    // lead byte.
    return cp932::Single[byte];
}

// The character of a lead byte and the byte after it, or NoChar (also when `lead` leads nothing).
char16_t Pair(unsigned char lead, unsigned char trail) {
    // Rows are numbered from 1 so that 0 can mean "not a lead byte"; row 1 is Pairs[0].
    const unsigned row = cp932::LeadRow[lead];
    return row == 0 ? NoChar : cp932::Pairs[row - 1][trail];
}

// Below 0x100 one byte, otherwise lead << 8 | trail.
uint16_t Encode(char16_t unit) {
    // The high byte picks a block and the low byte an entry in it: 0x3042 reads EncodeBlock[0x30],
    // then entry 0x42. ConvertUtf8ToCp932 takes a result of '?' as no mapping.
    return cp932::Encode[cp932::EncodeBlock[unit >> 8]][unit & 0xFF];
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point, or 0
// when it is not one (overlong forms, surrogates and values past U+10FFFF are not).
size_t Utf8Sequence(std::string_view bytes, char32_t &code) {
    // Read unsigned so that the range tests below hold where char is signed.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Callers pass a non-empty view, since each loop calls this only while bytes remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    size_t length = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, and leads past 0xF4 only values past
    // U+10FFFF, so all of these fail at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        // Minimum is the smallest code point that needs this length; E0 80 80 decodes to 0, below
        // 0x800, and is rejected as overlong.
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is malformed.
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 to 0x110000; both fail here.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

// Takes the text by value and rewrites each escape unit in place as four units, so EscapeBase +
// 0x88 becomes "\x88".
std::u16string ShowEscapedBytes(std::u16string text) {
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= EscapeFirst && unit <= EscapeLast) {
            const unsigned byte = unit - EscapeBase;
            const char16_t shown[] = {u'\\', u'x', digits[byte >> 4], digits[byte & 0xF]};
            text.replace(i, 1, shown, 4);
            // With the loop's own step this moves past all four inserted units, which are not
            // examined again.
            i += 3;
        }
    }
    return text;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it is written as U+FFFD.
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Each byte that starts no well-formed sequence becomes one U+FFFD and only that byte is skipped:
// a truncated E3 81 gives two replacements.
std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const size_t length = Utf8Sequence(utf8.substr(i), code);
        if (length == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += length;
        // The inverse of the pairing in ToUtf8.
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// Stops at the first malformed sequence with valid false, keeping multibyte and wide as they were
// up to it; wide means some sequence of three or four bytes.
Utf8Shape ShapeOfUtf8(std::string_view bytes) {
    Utf8Shape shape;
    for (size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        const size_t length = Utf8Sequence(bytes.substr(i), code);
        if (length == 0) {
            shape.valid = false;
            return shape;
        }
        shape.multibyte = shape.multibyte || length > 1;
        shape.wide = shape.wide || length > 2;
        i += length;
    }
    return shape;
}

// A leading byte-order mark is dropped. On failure the bytes so far are discarded and the result
// keeps the line, counted from 1, and either the code point CP932 lacks or the malformed bytes.
Utf8ToCp932 ConvertUtf8ToCp932(std::string_view utf8) {
    Utf8ToCp932 result;
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    result.bytes.reserve(utf8.size());
    int line = 1;
    for (size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const size_t length = Utf8Sequence(utf8.substr(i), code);
        if (length == 0) {
            // The bytes up to the next that could start a character.
            size_t end = i + 1;
            // Takes the bad byte and the continuation bytes after it, four bytes at most: E3 81
            // 'A' reports E3 81.
            while (end < utf8.size() && end < i + 4 &&
                   (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
                ++end;
            result = {{}, false, line, 0, utf8.substr(i, end - i)};
            return result;
        }
        i += length;
        if (code == '\n')
            ++line;
        if (code < 0x80) {
            result.bytes += static_cast<char>(code);
            continue;
        }
        // Escape code points stand for raw bytes here; in UTF-8 text they are characters CP932
        // lacks, as is everything outside the BMP.
        const auto unit = static_cast<char16_t>(code);
        const uint16_t encoded = code > 0xFFFF || (unit >= EscapeFirst && unit <= EscapeLast)
                                     ? uint16_t{'?'}
                                     : Encode(unit);
        // Bytes below 0x80, '?' among them, were copied above, so '?' here can only mean no
        // mapping.
        if (encoded == '?') {
            result = {{}, false, line, code, {}};
            return result;
        }
        // A two-byte code is written lead byte first.
        if (encoded >= 0x100)
            result.bytes += static_cast<char>(encoded >> 8);
        result.bytes += static_cast<char>(encoded & 0xFF);
    }
    return result;
}

// Each byte gives at most one unit, so the buffer sized to the input is enough and is cut back to
// what was written.
std::u16string DecodeCp932(std::string_view bytes) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t length = bytes.size();
    std::u16string text(length, u'\0');
    char16_t *out = text.data();
    char16_t *const start = out;

    size_t i = 0;
    while (i < length) {
        const unsigned char byte = in[i];
        if (byte < 0x80) {
            *out++ = byte;
            ++i;
            continue;
        }
        const char16_t alone = Single(byte);
        if (alone != NoChar) {
            *out++ = alone;
            ++i;
            continue;
        }
        // A lead byte at the very end has no trail and falls through to the escape.
        if (i + 1 < length) {
            const char16_t unit = Pair(byte, in[i + 1]);
            if (unit != NoChar) {
                *out++ = unit;
                i += 2;
                continue;
            }
        }
        *out++ = static_cast<char16_t>(EscapeBase + byte);
        // Only that byte is consumed, so the byte after a lead with no pair is decoded on its own.
        ++i;
    }
    text.resize(static_cast<size_t>(out - start));
    return text;
}

AnsiString EncodeCp932(std::u16string_view text) {
    const char16_t *in = text.data();
    const size_t length = text.size();
    // Each unit gives at most two bytes, so twice the length is enough before the buffer is cut
    // back.
    AnsiString bytes(length * 2, '\0');
    char *out = bytes.data();
    char *const start = out;

    size_t i = 0;
    while (i < length) {
        const char16_t unit = in[i++];
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        // CP932 has nothing outside the BMP; a surrogate pair is written as a single '?' and both
        // units are consumed.
        if (unit >= 0xD800 && unit <= 0xDBFF && i < length && in[i] >= 0xDC00 && in[i] <= 0xDFFF) {
            *out++ = '?';
            ++i;
            continue;
        }
        const uint16_t code = Encode(unit);
        if (code >= 0x100)
            *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
    }
    bytes.resize(static_cast<size_t>(out - start));
    return bytes;
}

} // namespace korvena
