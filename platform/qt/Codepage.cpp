#include "platform/qt/Codepage.h"

#include <cstdint>

namespace korvena {
namespace {

// The tables, asked of iconv when the program was built (platform/tools/Cp932TableWriter.cpp):
// converting is a table lookup per character from the first call on.
#include "Cp932Tables.inc"

static_assert(cp932::GeneratedEscapeBase == EscapeBase, "the tables escape bytes differently");

using cp932::NoChar;

// The character the byte stands for on its own, or NoChar.
char16_t Single(unsigned char byte) {
    return cp932::Single[byte];
}

// The character of a lead byte and the byte after it, or NoChar (also when `lead` leads nothing).
char16_t Pair(unsigned char lead, unsigned char trail) {
    const unsigned row = cp932::LeadRow[lead];
    return row == 0 ? NoChar : cp932::Pairs[row - 1][trail];
}

// Below 0x100 one byte, otherwise lead << 8 | trail.
uint16_t Encode(char16_t unit) {
    return cp932::Encode[cp932::EncodeBlock[unit >> 8]][unit & 0xFF];
}

} // namespace

QString DecodeCp932(std::string_view bytes) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t length = bytes.size();
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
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
        if (i + 1 < length) {
            const char16_t unit = Pair(byte, in[i + 1]);
            if (unit != NoChar) {
                *out++ = unit;
                i += 2;
                continue;
            }
        }
        *out++ = static_cast<char16_t>(EscapeBase + byte);
        ++i;
    }
    text.truncate(out - start);
    return text;
}

AnsiString EncodeCp932(QStringView text) {
    const char16_t *in = text.utf16();
    const size_t length = static_cast<size_t>(text.size());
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
        if (QChar::isHighSurrogate(unit) && i < length && QChar::isLowSurrogate(in[i])) {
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
