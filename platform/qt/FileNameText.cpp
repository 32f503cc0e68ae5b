#include "korvena/platform/qt/FileNameText.h"

#include <cstdint>

namespace korvena {

namespace {

// Units 0xDC80 to 0xDCFF each hold one byte 0x80 to 0xFF that is not part of valid UTF-8.
constexpr char16_t KeptByte = 0xDC80;

bool IsKept(char16_t unit) {
    return unit >= KeptByte && unit <= KeptByte + 0x7F;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0. Overlong forms,
// surrogates and code points beyond U+10FFFF are not valid.
size_t Utf8Length(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    uint32_t code = 0, least = 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are refused here, since they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return 0;
    // A sequence cut short by the end of the name is invalid, so its lead byte is kept on its own.
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80)
            return 0;
        // For C3 A9: the lead gives 0x03, then 0x03 << 6 | 0x29 = 0xE9, at least 0x80, so the
        // length is 2.
        code = code << 6 | (at(i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 gives 0xD800, a
    // surrogate; F4 90 80 80 gives 0x110000, beyond range.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(std::string_view bytes) {
    QString name;
    name.reserve(static_cast<qsizetype>(bytes.size()));
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t length = Utf8Length(bytes.substr(i));
        if (length == 0) {
            // Bytes 0x80-0xFF that start no valid sequence; bytes below 0x80 always do.
            name += QChar(
                static_cast<char16_t>(KeptByte + (static_cast<unsigned char>(bytes[i]) - 0x80)));
            // Only this byte is kept; the scan resumes at the next byte, so each stray
            // continuation byte becomes its own kept unit.
            ++i;
            continue;
        }
        name += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
        i += length;
    }
    return name;
}

std::string EncodeFileName(QStringView name) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(name.size()));
    qsizetype from = 0;
    // Ordinary text between kept units is written out as UTF-8 one run at a time.
    const auto flush = [&](qsizetype to) {
        if (to > from)
            bytes += name.mid(from, to - from).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (!IsKept(unit))
            continue;
        flush(i);
        // U+DCE9 gives 0xE9 - 0x80 + 0x80, the byte 0xE9 that DecodeFileName turned into it.
        bytes += static_cast<char>(0x80 + (unit - KeptByte));
        from = i + 1;
    }
    flush(name.size());
    return bytes;
}

QString ShownFileName(QStringView name) {
    QString shown;
    for (const QChar c : name) {
        // Byte 0xE9 is shown as \xe9: two lowercase hex digits, zero-padded.
        if (IsKept(c.unicode()))
            shown += QStringLiteral("\\x%1").arg(0x80 + (c.unicode() - KeptByte), 2, 16,
                                                 QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace korvena
