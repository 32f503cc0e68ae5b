// Writes the CP932 conversion tables as C++ constants, asked of glibc's iconv once at build
// time, so that a program that converts text never pays for building them (about a tenth of a
// second of iconv calls, several milliseconds even when spread over first use).
//
//   korvena_cp932_table_writer OUTPUT
//
// Decoding: each single byte, and each pair of a lead byte, maps to the one BMP character iconv
// decodes it to, kept only where iconv encodes that character back to exactly those bytes (the
// other duplicates of a many-to-one mapping, NEC and IBM rows, are escaped by the reader of the
// tables). Encoding: each BMP code unit maps to iconv's bytes, '?' where it has none. Without
// the converter every table stays empty, so every non-ASCII byte is escaped: lossless still.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keep in step with platform/qt/Codepage.h, which checks this at compile time.
constexpr unsigned EscapeBase = 0xF700;
constexpr unsigned EscapeFirst = EscapeBase + 0x80;
constexpr unsigned EscapeLast = EscapeBase + 0xFF;
constexpr char16_t NoChar = 0xFFFF;

class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Bytes written when all input converted, else 0.
    size_t convert(const char *in, size_t length, unsigned char *out, size_t capacity) const {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        char *outPtr = reinterpret_cast<char *>(out);
        size_t inLeft = length;
        size_t outLeft = capacity;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft)
            return 0;
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return 0;
        return capacity - outLeft;
    }

private:
    iconv_t cd_;
};

struct Tables {
    std::array<char16_t, 0x100> single{};
    std::array<char16_t, 0x10000> pairs{};
    std::array<bool, 0x100> lead{};
    std::array<uint16_t, 0x10000> encode{};
};

// The one BMP code unit the bytes decode to, all of them consumed, or NoChar.
char16_t DecodeOne(const Converter &decoder, const char *in, size_t length) {
    unsigned char out[8];
    if (decoder.convert(in, length, out, sizeof out) != 2)
        return NoChar;
    const auto unit = static_cast<char16_t>(out[0] | out[1] << 8);
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return NoChar;
    return unit;
}

void Build(Tables &t) {
    t.single.fill(NoChar);
    t.pairs.fill(NoChar);
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        t.single[byte] = static_cast<char16_t>(byte);
        t.encode[byte] = static_cast<uint16_t>(byte);
    }
    for (unsigned unit = 0x80; unit < 0x10000; ++unit)
        t.encode[unit] = '?';
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        t.encode[EscapeBase + byte] = static_cast<uint16_t>(byte);

    const Converter encoder("CP932", "UTF-16LE");
    const Converter decoder("UTF-16LE", "CP932");
    if (!encoder.valid() || !decoder.valid()) {
        std::cerr << "korvena_cp932_table_writer: iconv has no CP932; every non-ASCII byte will "
                     "be escaped\n";
        return;
    }

    for (unsigned unit = 0x80; unit < 0x10000; ++unit) {
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        const bool escape = unit >= EscapeFirst && unit <= EscapeLast;
        if (surrogate || escape)
            continue;
        const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        unsigned char out[4];
        const size_t produced = encoder.convert(in, 2, out, sizeof out);
        if (produced == 1)
            t.encode[unit] = out[0];
        else if (produced == 2)
            t.encode[unit] = static_cast<uint16_t>(out[0] << 8 | out[1]);
    }

    for (unsigned first = 0x80; first < 0x100; ++first) {
        const char one[1] = {static_cast<char>(first)};
        const char16_t alone = DecodeOne(decoder, one, 1);
        if (alone != NoChar) {
            if (t.encode[alone] == first)
                t.single[first] = alone;
            continue;
        }
        for (unsigned second = 0; second < 0x100; ++second) {
            const char two[2] = {static_cast<char>(first), static_cast<char>(second)};
            const char16_t unit = DecodeOne(decoder, two, 2);
            if (unit == NoChar || t.encode[unit] != (first << 8 | second))
                continue;
            t.pairs[first << 8 | second] = unit;
            t.lead[first] = true;
        }
    }
}

template <typename T> void WriteRow(std::ostream &out, const T *values, size_t count) {
    out << "{";
    for (size_t i = 0; i < count; ++i) {
        if (i % 12 == 0)
            out << "\n    ";
        out << "0x" << std::hex << static_cast<unsigned>(values[i]) << std::dec << ",";
    }
    out << "\n}";
}

// Only the lead bytes' rows of pairs, and only the distinct 256-unit blocks of the encoding
// table, are written: about 90 KB instead of 256.
void Write(const Tables &t, std::ostream &out) {
    out << "// Generated by korvena_cp932_table_writer from glibc's iconv; do not edit.\n\n"
           "namespace cp932 {\n\n"
        << "constexpr char16_t GeneratedEscapeBase = 0x" << std::hex << EscapeBase << std::dec
        << ";\n"
        << "constexpr char16_t NoChar = 0x" << std::hex << unsigned{NoChar} << std::dec << ";\n\n";

    out << "// The character each byte stands for alone, or NoChar.\n"
           "constexpr char16_t Single[256] = ";
    WriteRow(out, t.single.data(), 256);
    out << ";\n\n";

    std::array<unsigned, 256> rowOf{};
    std::vector<unsigned> leads;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (t.lead[byte]) {
            leads.push_back(byte);
            rowOf[byte] = static_cast<unsigned>(leads.size());
        }
    }
    out << "// For a lead byte, 1 + its row in Pairs; 0 for any other byte.\n"
           "constexpr unsigned char LeadRow[256] = ";
    WriteRow(out, rowOf.data(), 256);
    out << ";\n\n";
    out << "// The character of each lead byte and second byte, or NoChar.\n"
           "constexpr char16_t Pairs["
        << (leads.empty() ? 1 : leads.size()) << "][256] = {";
    if (leads.empty()) {
        const std::array<char16_t, 256> none = [] {
            std::array<char16_t, 256> row{};
            row.fill(NoChar);
            return row;
        }();
        WriteRow(out, none.data(), 256);
    }
    for (const unsigned lead : leads) {
        WriteRow(out, t.pairs.data() + (lead << 8), 256);
        out << ",";
    }
    out << "};\n\n";

    std::vector<const uint16_t *> blocks;
    std::array<unsigned, 256> blockOf{};
    for (unsigned high = 0; high < 256; ++high) {
        const uint16_t *block = t.encode.data() + (high << 8);
        unsigned found = 0;
        for (; found < blocks.size(); ++found) {
            if (std::equal(block, block + 256, blocks[found]))
                break;
        }
        if (found == blocks.size())
            blocks.push_back(block);
        blockOf[high] = found;
    }
    out << "// The bytes of each code unit, high << 8 | low: the block of its high byte.\n"
           "// Below 0x100 one byte, otherwise lead << 8 | trail.\n"
           "constexpr unsigned char EncodeBlock[256] = ";
    WriteRow(out, blockOf.data(), 256);
    out << ";\n\nconstexpr uint16_t Encode[" << blocks.size() << "][256] = {";
    for (const uint16_t *block : blocks) {
        WriteRow(out, block, 256);
        out << ",";
    }
    out << "};\n\n} // namespace cp932\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: korvena_cp932_table_writer OUTPUT\n";
        return 2;
    }
    const auto tables = std::make_unique<Tables>();
    Build(*tables);
    std::ostringstream text;
    Write(*tables, text);
    // Written whole under a temporary name, so an interrupted build never leaves half a table.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text.str();
        if (!out.flush()) {
            std::cerr << "korvena_cp932_table_writer: can't write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[1]) != 0) {
        std::cerr << "korvena_cp932_table_writer: can't write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
