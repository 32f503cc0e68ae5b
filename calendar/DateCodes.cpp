/*
 * Dates are written from spreadsheet-style codes. FormatDateCodes finds the era with EraOf and
 * works out the era year once. It then hands the codes to Walk, which splits them into runs of
 * code letters and literal bytes; the runs become digits through Digits and TwoDigitYear.
 * HasDateCode drives the same Walk, so its quoting and double-byte rules always match the
 * formatter's.
 */
#include "korvena/calendar/DateCodes.h"

#include <array>
#include <string>
#include <tuple>

namespace korvena {

namespace {

// From the latest. Meiji's first day is the one spreadsheets and the system calendars take.
constexpr std::array<JapaneseEra, 5> Eras = {{
    {2019, 5, 1, "\x97\xDF\x98\x61", "\x97\xDF", "R"},   // 令和
    {1989, 1, 8, "\x95\xBD\x90\xAC", "\x95\xBD", "H"},   // 平成
    {1926, 12, 25, "\x8F\xBA\x98\x61", "\x8F\xBA", "S"}, // 昭和
    {1912, 7, 30, "\x91\xE5\x90\xB3", "\x91\xE5", "T"},  // 大正
    {1868, 9, 8, "\x96\xBE\x8E\xA1", "\x96\xBE", "M"},   // 明治
}};

bool IsCode(char byte) {
    return byte == 'y' || byte == 'm' || byte == 'd' || byte == 'g' || byte == 'e';
}

// Years may be negative or past four digits; two digits are the last two of the magnitude.
std::string Digits(long long value, int width) {
    // The sign comes off before padding, so the width counts digits only: Digits(-5, 2) gives
    // "-05", and a width of 0 pads nothing.
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

std::string TwoDigitYear(int year) {
    const long long magnitude = year < 0 ? -static_cast<long long>(year) : year;
    // The sign is dropped: year -2026 has magnitude 2026, and 2026 % 100 = 26 gives "26"; year 7
    // gives "07".
    return Digits(magnitude % 100, 2);
}

// Walks the codes: `code(letter, count)` for each run of a code letter, `literal(bytes)` for
// everything else.
template <typename Code, typename Literal>
void Walk(std::string_view codes, Code code, Literal literal) {
    size_t i = 0;
    while (i < codes.size()) {
        const char byte = codes[i];
        // The pair is taken whole so that its second byte, even a 'y', is never read as a code. A
        // lead byte in the last position falls through to the branches below.
        if (IsLeadByte(static_cast<unsigned char>(byte)) && i + 1 < codes.size()) {
            literal(codes.substr(i, 2));
            i += 2;
        } else if (byte == '"') {
            // The quotes themselves are not written. An unclosed quote takes everything to the end
            // of the codes.
            const size_t end = codes.find('"', i + 1);
            const size_t stop = end == std::string_view::npos ? codes.size() : end;
            literal(codes.substr(i + 1, stop - i - 1));
            i = end == std::string_view::npos ? codes.size() : end + 1;
        } else if (byte == '\\' && i + 1 < codes.size()) {
            // A trailing lone backslash fails the branch's test and is written by the last branch
            // as a plain byte.
            const size_t width =
                IsLeadByte(static_cast<unsigned char>(codes[i + 1])) && i + 2 < codes.size() ? 2
                                                                                             : 1;
            literal(codes.substr(i + 1, width));
            i += 1 + width;
        } else if (IsCode(byte)) {
            // "yyyy" reaches the code callback once, with count 4.
            size_t count = 1;
            while (i + count < codes.size() && codes[i + count] == byte)
                ++count;
            code(byte, count);
            i += count;
        } else {
            literal(codes.substr(i, 1));
            ++i;
        }
    }
}

} // namespace

const JapaneseEra *EraOf(int year, int month, int day) {
    for (const JapaneseEra &era : Eras) {
        // Tuples compare year, then month, then day. Eras runs from the latest, so the first start
        // not after the date wins: 1989-01-07 misses (1989, 1, 8) and falls in the next era.
        if (std::tie(year, month, day) >= std::tie(era.year, era.month, era.day))
            return &era;
    }
    return nullptr;
}

AnsiString FormatDateCodes(std::string_view codes, int year, int month, int day) {
    const JapaneseEra *era = EraOf(year, month, day);
    // 2026 in the era starting 2019 gives 2026 - 2019 + 1 = 8. Before the first era it is the year
    // itself.
    const long long eraYear = era != nullptr ? static_cast<long long>(year) - era->year + 1 : year;
    AnsiString out;
    Walk(
        codes,
        [&](char letter, size_t count) {
            switch (letter) {
            case 'y':
                // "y" or "yy" with 2026 gives "26"; three letters or more give "2026".
                out += count >= 3 ? Digits(year, 0) : TwoDigitYear(year);
                break;
            case 'm':
                out += Digits(month, count >= 2 ? 2 : 0);
                break;
            case 'd':
                out += Digits(day, count >= 2 ? 2 : 0);
                break;
            case 'e':
                out += Digits(eraYear, count >= 2 ? 2 : 0);
                break;
            case 'g':
                if (era != nullptr)
                    out += count == 1 ? era->letter : count == 2 ? era->abbreviation : era->name;
                break;
            }
        },
        [&](std::string_view bytes) { out += bytes; });
    return out;
}

bool HasDateCode(std::string_view codes) {
    bool found = false;
    Walk(
        codes, [&](char, size_t) { found = true; }, [](std::string_view) {});
    return found;
}

} // namespace korvena
