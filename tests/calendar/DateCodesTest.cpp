#include "korvena/calendar/DateCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvena;

namespace {

// CP932 bytes of the texts the cases use.
const std::string Reiwa = "\x97\xDF\x98\x61";  // 令和
const std::string Heisei = "\x95\xBD\x90\xAC"; // 平成
const std::string Showa = "\x8F\xBA\x98\x61";  // 昭和
const std::string Taisho = "\x91\xE5\x90\xB3"; // 大正
const std::string Meiji = "\x96\xBE\x8E\xA1";  // 明治
const std::string Nen = "\x94\x4E";            // 年
const std::string Gatsu = "\x8C\x8E";          // 月
const std::string Nichi = "\x93\xFA";          // 日

} // namespace

TEST(DateCodes, WritesEachCodeAndKeepsTheRest) {
    struct Case {
        std::string codes;
        int year, month, day;
        std::string written;
    } const cases[] = {
        {"yyyy.mm.dd", 2026, 12, 3, "2026.12.03"},
        {"yy.m.d", 2026, 5, 3, "26.5.3"},
        {"y/mm/dd", 2005, 1, 9, "05/01/09"},
        {"yyy", 2026, 1, 1, "2026"},
        {"ge.m.d", 2026, 12, 13, "R8.12.13"},
        {"ggge" + Nen + "m" + Gatsu + "d" + Nichi, 2026, 12, 13,
         Reiwa + "8" + Nen + "12" + Gatsu + "13" + Nichi},
        {"gg ee", 2026, 12, 13, "\x97\xDF 08"},
        {"gggg", 2026, 12, 13, Reiwa},
        // Quotes and backslashes keep code letters as text.
        {"\"day\" d", 2026, 12, 13, "day 13"},
        {"\\d\\m d", 2026, 12, 13, "dm 13"},
        {"\"open", 2026, 12, 13, "open"},
        // The second byte of ノ (0x83 0x6D) is an "m": the character stays whole.
        {"\x83\x6D"
         "d",
         2026, 12, 13,
         "\x83\x6D"
         "13"},
        // A lead byte at the very end is written as it stands.
        {"d\x83", 2026, 12, 13, "13\x83"},
        {"", 2026, 12, 13, ""},
        // Years outside four digits.
        {"yyyy yy", 12345, 1, 1, "12345 45"},
        {"yyyy yy", -7, 1, 1, "-7 07"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatDateCodes(c.codes, c.year, c.month, c.day), c.written)
            << c.codes << " " << c.year << "-" << c.month << "-" << c.day;
    }
}

// Each era's first day and the day before it.
TEST(DateCodes, ErasChangeOnTheirFirstDay) {
    struct Case {
        int year, month, day;
        std::string era;
        std::string year_in_era;
    } const cases[] = {
        {2019, 5, 1, Reiwa, "1"},   {2019, 4, 30, Heisei, "31"}, {1989, 1, 8, Heisei, "1"},
        {1989, 1, 7, Showa, "64"},  {1926, 12, 25, Showa, "1"},  {1926, 12, 24, Taisho, "15"},
        {1912, 7, 30, Taisho, "1"}, {1912, 7, 29, Meiji, "45"},  {1868, 9, 8, Meiji, "1"},
        {2026, 12, 13, Reiwa, "8"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatDateCodes("ggge", c.year, c.month, c.day), c.era + c.year_in_era)
            << c.year << "-" << c.month << "-" << c.day;
    }
    // Before Meiji there is no era: nothing for its name, the year for its year.
    EXPECT_EQ(EraOf(1868, 9, 7), nullptr);
    EXPECT_EQ(FormatDateCodes("[ggg]e", 1868, 9, 7), "[]1868");
}

TEST(DateCodes, TellsCodesFromText) {
    EXPECT_TRUE(HasDateCode("yyyy"));
    EXPECT_TRUE(HasDateCode("No.e"));
    EXPECT_FALSE(HasDateCode("\"yyyy\""));
    EXPECT_FALSE(HasDateCode("ABC \\d"));
    EXPECT_FALSE(HasDateCode("\x83\x6D")); // ノ
    EXPECT_FALSE(HasDateCode(""));
}
