#pragma once

// Dates written by the codes Japanese users know from spreadsheets, with the Japanese eras.
//
//   yyyy  2026      yy  26       m  5      mm  05      d  3      dd  03
//   g     R         gg  令       ggg 令和  e   8       ee  08
//
// A run of one code letter is one code: "y" and "yy" are the two-digit year, "yyy" and longer
// the full year; "m", "d", "e" with more letters take two digits; "g" with three or more is the
// era's name. Any other byte is written as it stands, a double-byte character whole (its second
// byte may be a code letter); text in double quotes and the byte after a backslash are written
// as they stand too. Before the first era (8 September 1868) there is none: "g" writes nothing
// and "e" the year.

#include "korvena/platform/AnsiString.h"

#include <string_view>

namespace korvena {

struct JapaneseEra {
    int year, month, day;          // the first day
    std::string_view name;         // CP932: "令和"
    std::string_view abbreviation; // CP932: "令"
    std::string_view letter;       // "R"
};

// The era a Gregorian date falls in, or null before the first.
const JapaneseEra *EraOf(int year, int month, int day);

// The date written by `codes` (CP932).
AnsiString FormatDateCodes(std::string_view codes, int year, int month, int day);

// True when `codes` holds at least one date code (outside quotes and escapes).
bool HasDateCode(std::string_view codes);

} // namespace korvena
