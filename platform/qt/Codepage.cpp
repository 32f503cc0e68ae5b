#include "platform/qt/Codepage.h"

#include <array>
#include <cstdint>
#include <memory>

#include <iconv.h>

namespace {

// A code unit CP932 never decodes to; marks "no character" in the decoding tables.
constexpr char16_t NoChar = 0xFFFF;

// iconv answers once per code point when the tables are built; every conversion afterwards is a
// table lookup, so converting a whole editor text costs a pass over its bytes.
class Tables {
public:
    Tables() {
        single_.fill(NoChar);
        pairs_.fill(NoChar);
        for (unsigned byte = 0; byte < 0x80; ++byte) {
            single_[byte] = static_cast<char16_t>(byte);
            encode_[byte] = static_cast<uint16_t>(byte);
        }
        for (unsigned unit = 0x80; unit < 0x10000; ++unit)
            encode_[unit] = '?';
        for (unsigned byte = 0x80; byte < 0x100; ++byte)
            encode_[EscapeBase + byte] = static_cast<uint16_t>(byte);

        // Without the converter (glibc built without its gconv modules) every non-ASCII byte is
        // escaped: still lossless, only not readable.
        const iconv_t encoder = iconv_open("CP932", "UTF-16LE");
        const iconv_t decoder = iconv_open("UTF-16LE", "CP932");
        if (encoder != reinterpret_cast<iconv_t>(-1) && decoder != reinterpret_cast<iconv_t>(-1)) {
            BuildEncoding(encoder);
            BuildDecoding(decoder);
        }
        if (encoder != reinterpret_cast<iconv_t>(-1))
            iconv_close(encoder);
        if (decoder != reinterpret_cast<iconv_t>(-1))
            iconv_close(decoder);
    }

    // The character the byte stands for on its own, or NoChar.
    char16_t Single(unsigned char byte) const { return single_[byte]; }
    // The character of a double-byte sequence, or NoChar.
    char16_t Pair(unsigned char lead, unsigned char trail) const {
        return pairs_[static_cast<size_t>(lead) << 8 | trail];
    }
    bool IsLead(unsigned char byte) const { return lead_[byte]; }
    // Below 0x100 one byte, otherwise lead << 8 | trail.
    uint16_t Encode(char16_t unit) const { return encode_[unit]; }

private:
    void BuildEncoding(iconv_t encoder) {
        for (unsigned unit = 0x80; unit < 0x10000; ++unit) {
            const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
            const bool escape = unit >= EscapeFirst && unit <= EscapeLast;
            if (surrogate || escape)
                continue;
            char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            unsigned char out[4];
            const size_t produced = Convert(encoder, in, 2, out, sizeof out);
            if (produced == 1)
                encode_[unit] = out[0];
            else if (produced == 2)
                encode_[unit] = static_cast<uint16_t>(out[0] << 8 | out[1]);
        }
    }

    // A character is kept only where it encodes back to exactly the bytes it came from; the
    // bytes of the other duplicates of a many-to-one mapping (NEC and IBM rows) are escaped.
    void BuildDecoding(iconv_t decoder) {
        for (unsigned first = 0x80; first < 0x100; ++first) {
            const char one[1] = {static_cast<char>(first)};
            const char16_t alone = DecodeOne(decoder, one, 1);
            if (alone != NoChar) {
                if (encode_[alone] == first)
                    single_[first] = alone;
                continue;
            }
            for (unsigned second = 0; second < 0x100; ++second) {
                const char two[2] = {static_cast<char>(first), static_cast<char>(second)};
                const char16_t unit = DecodeOne(decoder, two, 2);
                if (unit == NoChar || encode_[unit] != (first << 8 | second))
                    continue;
                pairs_[first << 8 | second] = unit;
                lead_[first] = true;
            }
        }
    }

    // The one BMP code unit the bytes decode to, all of them consumed, or NoChar.
    static char16_t DecodeOne(iconv_t decoder, const char *in, size_t length) {
        unsigned char out[8];
        if (Convert(decoder, in, length, out, sizeof out) != 2)
            return NoChar;
        const auto unit = static_cast<char16_t>(out[0] | out[1] << 8);
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return NoChar;
        return unit;
    }

    // Bytes written when all input converted, else 0.
    static size_t Convert(iconv_t cd, const char *in, size_t length, unsigned char *out,
                          size_t capacity) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        char *outPtr = reinterpret_cast<char *>(out);
        size_t inLeft = length;
        size_t outLeft = capacity;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft)
            return 0;
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return 0;
        return capacity - outLeft;
    }

    std::array<char16_t, 0x100> single_{};
    std::array<char16_t, 0x10000> pairs_{};
    std::array<bool, 0x100> lead_{};
    std::array<uint16_t, 0x10000> encode_{};
};

const Tables &Cp932() {
    static const auto tables = std::make_unique<Tables>();
    return *tables;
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
        const Tables &tables = Cp932();
        const char16_t alone = tables.Single(byte);
        if (alone != NoChar) {
            *out++ = alone;
            ++i;
            continue;
        }
        if (tables.IsLead(byte) && i + 1 < length) {
            const char16_t unit = tables.Pair(byte, in[i + 1]);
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
        const uint16_t code = Cp932().Encode(unit);
        if (code >= 0x100)
            *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
    }
    bytes.resize(static_cast<size_t>(out - start));
    return bytes;
}
