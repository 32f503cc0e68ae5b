/*
 * Checks the TMjD_Date day-number calendar, where day 1 is 1 January 1900, against a Gregorian
 * computation written out here. CivilFromDays and DaysFromCivil convert between dates and a plain
 * day count. DayNumberOf and ReferenceText turn that count into the class's numbering and its
 * expected text. Format and Read wrap one FormatDate or DayNumberOfText call on a fresh object.
 * The tests first pin the leap-year, year and month steps, then round-trip whole ranges of days
 * through FormatDate and DayNumberOfText, and last feed SplitDateText malformed, overlong and
 * out-of-range texts to fix what is rejected and what stays untouched.
 */
#include "korvena/calendar/Mjd_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace korvena;

namespace {

// An independent reference for the Gregorian calendar (days from 1 January 1970, after Howard
// Hinnant's civil-from-days), so the round trips below check real dates, not only themselves.
struct Civil {
    // Kept in 64 bits like every step of CivilFromDays, so nothing narrows on the way; Month runs
    // 1 to 12 and Day 1 to 31.
    int64_t Year;
    int Month;
    int Day;
};

// Counts in 400-year eras of 146097 days (400 × 365 plus 97 leap days) and in years that start on
// 1 March, so a leap day is the last day of its year and never shifts the months before it.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    // Floor division: for a negative z, subtracting 146096 first makes the quotient round down, so
    // z = -1 lands in era -1 with doe 146096 rather than in era 0.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Year within the era, 0 to 399: the three corrections remove the leap days counted so far, so
    // dividing by 365 never rounds into the next year; for doe 1460, the 366th day of the fourth
    // year, (1460 - 1) / 365 gives 3, not 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0; (153 × mp + 2) / 5 is the day of the March-year on which
    // month mp starts, so doy 306 gives mp 10, which is January, day 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-year begun in the previous calendar year, so their
    // civil year is one more.
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The inverse of CivilFromDays: moves January and February to the end of the previous March-year,
// floors the year into an era and adds whole eras, whole years with their leap days and the days
// since 1 March. For 1 March 2000: era 5, yoe 0, doy 0, and 5 × 146097 - 719468 = 11017.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    // Same floor step as in CivilFromDays: year -1 falls in era -1, not era 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Day 1 is 1 January 1900.
const int64_t Epoch1900 = DaysFromCivil(1900, 1, 1) - 1;

// Subtracting the day before 1 January 1900 makes that date 1 and 1 January 2000 36525, as
// WorkedExamplesAgreeWithTheReference checks.
int DayNumberOf(int64_t y, int m, int d) {
    return static_cast<int>(DaysFromCivil(y, m, d) - Epoch1900);
}

// Western form prints the year in at least four digits; era form prints the year less 1988 in at
// least two. The precision pads the digits and puts any sign ahead of them, so 1987 gives "-01".
std::string ReferenceText(int dayNumber, bool era) {
    const Civil c = CivilFromDays(dayNumber + Epoch1900);
    char text[64];
    if (era)
        std::snprintf(text, sizeof text, "%2.2lld.%2.2d.%2.2d",
                      static_cast<long long>(c.Year - 1988), c.Month, c.Day);
    else
        std::snprintf(text, sizeof text, "%4.4lld.%2.2d.%2.2d", static_cast<long long>(c.Year),
                      c.Month, c.Day);
    return text;
}

// Formats into the very object it calls on, with EraMode 0 giving the western form; the object is
// fresh each call, so no earlier Text or field reaches the result.
std::string Format(int dayNumber, int eraMode = 0) {
    TMjD_Date date;
    date.EraMode = eraMode;
    date.FormatDate(&date, dayNumber);
    return date.Text;
}

// A fresh object whose only set field is EraMode; DayNumberOfText gives 0 for rejected and
// out-of-range texts.
int Read(const char *text, int eraMode = 0) {
    TMjD_Date date;
    date.EraMode = eraMode;
    return date.DayNumberOfText(text);
}

} // namespace

// Text holds 20 bytes, so a formatted text may have at most 19 characters before its terminator;
// NoDayNumberWritesPastText relies on that size.
TEST(MjdDate, ConstructorZeroesTheNumbers) {
    TMjD_Date date;
    EXPECT_EQ(date.DayNumber, 0);
    EXPECT_EQ(date.EraMode, 0);
    EXPECT_STREQ(date.Text, ""); // our choice: cleared, though nothing reads it before a format
    EXPECT_EQ(sizeof date.Text, 20u);
}

// 1900 is not a leap year, so the 1900s hold 24 leap days and 36524 days, putting 1 January 2000
// at 36525; 1988 and 1989 together span 731 days, so 730 back from 31 December 1989 is 1 January
// 1988.
TEST(MjdDate, WorkedExamplesAgreeWithTheReference) {
    EXPECT_EQ(DayNumberOf(1900, 1, 1), 1);
    EXPECT_EQ(DayNumberOf(2000, 1, 1), 36525);
    EXPECT_EQ(DayNumberOf(2000, 2, 6), 36524 + 37);
    EXPECT_EQ(DayNumberOf(1988, 1, 1), 32872 - 730);
}

// The Gregorian rule over all of int: divisible by 4 and not by 100, or by 400. INT_MIN is
// divisible by 4 but not by 100, so it is leap; INT_MAX is odd.
TEST(MjdDate, IsLeapYear) {
    const struct {
        int year;
        bool leap;
    } cases[] = {
        {1900, false},   {1901, false}, {1904, true},  {1996, true}, {1999, false},
        {2000, true},    {2004, true},  {2079, false}, {2080, true}, {2100, false},
        {2200, false},   {2300, false}, {2400, true},  {1600, true}, {0, true},
        {-4, true},      {-1, false},   {-100, false}, {-400, true}, {INT_MAX, false},
        {INT_MIN, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TMjD_Date::IsLeapYear(c.year), c.leap) << c.year;
}

// YearOfDay returns the year and leaves the day within that year in its argument; 1900 has 365
// days, so day 366 is the first day of 1901. Counts below 1 give 1900 and stay as they are.
TEST(MjdDate, YearOfDay) {
    const struct {
        int dayNumber;
        int year;
        int dayOfYear;
    } cases[] = {
        {1, 1900, 1},
        {59, 1900, 59},
        {60, 1900, 60},
        {365, 1900, 365},
        {366, 1901, 1},
        {32872, 1989, 365},
        {32873, 1990, 1},
        {36524, 1999, 365},
        {36525, 2000, 1},
        {40177, 2009, 365},
        {40178, 2010, 1},
        {43829, 2019, 365},
        {43830, 2020, 1},
        {47482, 2029, 365},
        {47483, 2030, 1},
        {36524 + 366, 2000, 366},
        {47482 + 3652, 2039, 365},
        {47482 + 3653, 2040, 1},
        // Below the calendar: 1900 with the count unchanged.
        {0, 1900, 0},
        {-1, 1900, -1},
        {INT_MIN, 1900, INT_MIN},
    };
    for (const auto &c : cases) {
        int count = c.dayNumber;
        EXPECT_EQ(TMjD_Date::YearOfDay(count), c.year) << c.dayNumber;
        EXPECT_EQ(count, c.dayOfYear) << c.dayNumber;
    }
}

// MonthOfDay returns the month and leaves the day of the month in its argument; a leap year shifts
// every day from 60 on. Past the year's end the count stays in December, so 366 in 1999 is day 32
// there, and INT_MAX in 1900 loses the 334 days before December.
TEST(MjdDate, MonthOfDay) {
    const struct {
        int dayOfYear;
        int year;
        int month;
        int day;
    } cases[] = {
        {1, 1999, 1, 1},
        {31, 1999, 1, 31},
        {32, 1999, 2, 1},
        {59, 1999, 2, 28},
        {60, 1999, 3, 1},
        {60, 2000, 2, 29},
        {61, 2000, 3, 1},
        {334, 1999, 11, 30},
        {335, 1999, 12, 1},
        {336, 2000, 12, 1},
        {365, 1999, 12, 31},
        {366, 2000, 12, 31},
        {366, 1999, 12, 32}, // past the year: December goes on
        {0, 2000, 1, 0},
        {-5, 2000, 1, -5},
        {INT_MIN, 1900, 1, INT_MIN},
        {INT_MAX, 1900, 12, INT_MAX - 334},
    };
    for (const auto &c : cases) {
        int count = c.dayOfYear;
        EXPECT_EQ(TMjD_Date::MonthOfDay(count, c.year), c.month) << c.dayOfYear << " " << c.year;
        EXPECT_EQ(count, c.day) << c.dayOfYear << " " << c.year;
    }
}

// Era years are the western year less 1988, so 1900 shows as -88 and 2088 as 100; counts below 1
// pass through the same steps with the day left as it is, and INT_MAX falls in year 5881510.
TEST(MjdDate, FormatDateEdgeCases) {
    const struct {
        int dayNumber;
        const char *western;
        const char *era;
    } cases[] = {
        {1, "1900.01.01", "-88.01.01"},
        {59, "1900.02.28", "-88.02.28"},
        {60, "1900.03.01", "-88.03.01"},
        {365, "1900.12.31", "-88.12.31"},
        {366, "1901.01.01", "-87.01.01"},
        {32872, "1989.12.31", "01.12.31"},
        {32873, "1990.01.01", "02.01.01"},
        {36524, "1999.12.31", "11.12.31"},
        {36525, "2000.01.01", "12.01.01"},
        {36524 + 37, "2000.02.06", "12.02.06"},
        {36524 + 60, "2000.02.29", "12.02.29"},
        {36524 + 61, "2000.03.01", "12.03.01"},
        {40177, "2009.12.31", "21.12.31"},
        {40178, "2010.01.01", "22.01.01"},
        {43829, "2019.12.31", "31.12.31"},
        {43830, "2020.01.01", "32.01.01"},
        {47482, "2029.12.31", "41.12.31"},
        {47483, "2030.01.01", "42.01.01"},
        {47482 + 3652, "2039.12.31", "51.12.31"},
        {47482 + 3653, "2040.01.01", "52.01.01"},
        {32872 - 730, "1988.01.01", "00.01.01"},
        {32872 - 731, "1987.12.31", "-01.12.31"},
        {DayNumberOf(2088, 1, 1), "2088.01.01", "100.01.01"},
        {DayNumberOf(2079, 12, 31), "2079.12.31", "91.12.31"},
        {DayNumberOf(9999, 12, 31), "9999.12.31", "8011.12.31"},
        {DayNumberOf(10000, 1, 1), "10000.01.01", "8012.01.01"},
        // Below the calendar, as the plain steps give.
        {0, "1900.01.00", "-88.01.00"},
        {-1, "1900.01.-01", "-88.01.-01"}, // at least two digits, the sign ahead
        {INT_MIN, "1900.01.-2147483648", "-88.01.-2147483648"},
        // The top of the 32-bit range.
        {INT_MAX, "5881510.07.11", "5879522.07.11"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Format(c.dayNumber, 0), c.western) << c.dayNumber;
        EXPECT_EQ(Format(c.dayNumber, 1), c.era) << c.dayNumber;
        EXPECT_EQ(Format(c.dayNumber, -7), c.era) << c.dayNumber; // any non-zero EraMode
    }
    // The longest text in these cases still fits Text with its terminator.
    EXPECT_EQ(std::strlen("1900.01.-2147483648"), 19u);
}

// FormatDate writes the Text of the object it is handed, using the caller's EraMode: the caller's
// era form gives "12.02.06" in target, while target's own fields stay and nothing of the caller
// changes.
TEST(MjdDate, FormatDateWritesOnlyTheTargetsText) {
    TMjD_Date caller, target;
    caller.EraMode = 1;
    caller.DayNumber = 11;
    std::strcpy(caller.Text, "untouched");
    target.EraMode = 0; // plays no part
    target.DayNumber = 0x5A5A5A5A;
    caller.FormatDate(&target, 36524 + 37);
    EXPECT_STREQ(target.Text, "12.02.06");
    EXPECT_EQ(target.DayNumber, 0x5A5A5A5A);
    EXPECT_EQ(target.EraMode, 0);
    EXPECT_STREQ(caller.Text, "untouched");
    EXPECT_EQ(caller.DayNumber, 11);
    EXPECT_EQ(caller.EraMode, 1);

    caller.FormatDate(nullptr, 1); // ignored
    EXPECT_STREQ(caller.Text, "untouched");
}

// Eight fixed extremes first, then random ints across the whole range, in both forms; each text
// must be at most 19 characters and both fields after Text must keep their values.
TEST(MjdDate, NoDayNumberWritesPastText) {
    // The fields after Text are sentinels: a text of 20 characters or more would reach them.
    std::mt19937 random(20000206);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000000, -1, 0, 1, INT_MAX - 1, INT_MAX};
    for (int i = 0; i < 20000; ++i) {
        const int n = i < 8 ? extremes[i] : any(random);
        for (int eraMode : {0, 1}) {
            TMjD_Date date;
            date.DayNumber = 0x13572468;
            date.EraMode = eraMode;
            date.FormatDate(&date, n);
            ASSERT_LE(std::strlen(date.Text), 19u) << n;
            ASSERT_EQ(date.DayNumber, 0x13572468) << n;
            ASSERT_EQ(date.EraMode, eraMode) << n;
        }
    }
}

// Every day from 1 January 1900 to 31 December 2079 must match the reference text and read back to
// its own number, tying DayNumberOfText to FormatDate day by day.
TEST(MjdDate, EveryDayTo2079FormatsAndReadsBackInWesternForm) {
    const int last = DayNumberOf(2079, 12, 31);
    TMjD_Date date;
    for (int n = 1; n <= last; ++n) {
        date.FormatDate(&date, n);
        ASSERT_EQ(date.Text, ReferenceText(n, false)) << n;
        ASSERT_EQ(date.DayNumberOfText(date.Text), n) << date.Text;
    }
}

TEST(MjdDate, EveryDayFrom1988To2079FormatsAndReadsBackInEraForm) {
    const int first = DayNumberOf(1988, 1, 1);
    const int last = DayNumberOf(2079, 12, 31);
    // 32142 is 1 January 1988, era year 0, the first day whose era text has no minus and so can
    // read back.
    ASSERT_EQ(first, 32142);
    TMjD_Date date;
    date.EraMode = 1;
    for (int n = first; n <= last; ++n) {
        date.FormatDate(&date, n);
        ASSERT_EQ(date.Text, ReferenceText(n, true)) << n;
        ASSERT_EQ(date.DayNumberOfText(date.Text), n) << date.Text;
    }
}

TEST(MjdDate, LargeDayNumbersMatchTheCalendarAndReadBack) {
    // The 400-year cycles are counted arithmetically; check them against the reference
    // across the whole positive range, in both forms.
    std::mt19937 random(1900);
    std::uniform_int_distribution<int> positive(1, INT_MAX);
    TMjD_Date western, era;
    era.EraMode = 1;
    for (int i = 0; i < 20000; ++i) {
        const int n = i == 0 ? INT_MAX : positive(random);
        western.FormatDate(&western, n);
        ASSERT_EQ(western.Text, ReferenceText(n, false)) << n;
        ASSERT_EQ(western.DayNumberOfText(western.Text), n) << western.Text;
        // Below day 32142 the era text starts with a minus, which reads as a separator, so only
        // later days are read back in era form.
        if (n >= 32142) {
            era.FormatDate(&era, n);
            ASSERT_EQ(era.Text, ReferenceText(n, true)) << n;
            ASSERT_EQ(era.DayNumberOfText(era.Text), n) << era.Text;
        }
    }
}

// Years 0 to 79 read as 2000 to 2079 and 80 to 99 as 1980 to 1999, whatever the digit count; a day
// that doesn't exist, such as 29 February 1900, carries into the next, 60; a month outside 1 to 12
// adds no days; a result past INT_MAX gives 0.
TEST(MjdDate, DayNumberOfTextWesternForm) {
    const struct {
        const char *text;
        int dayNumber;
    } cases[] = {
        // Anchors: a year equal to an anchor counts from the anchor below.
        {"1900.01.01", 1},
        {"1990.01.01", 32873},
        {"2000.01.01", 36525},
        {"2010.01.01", 40178},
        {"2020.01.01", 43830},
        {"2030.01.01", 47483},
        {"1989.12.31", 32872},
        {"1999.12.31", 36524},
        {"2009.12.31", 40177},
        {"2019.12.31", 43829},
        {"2029.12.31", 47482},
        // Leap days.
        {"2000.02.29", 36524 + 60},
        {"2000.03.01", 36524 + 61},
        {"1900.02.29", 60},
        {"1900.03.01", 60},
        {"2100.02.28", DayNumberOf(2100, 2, 28)},
        {"2100.03.01", DayNumberOf(2100, 2, 28) + 1},
        // Past the last anchor.
        {"2039.12.31", 47482 + 3652},
        {"2040.01.01", 47482 + 3653},
        // The two-digit window: the value decides, not the number of digits.
        {"79.1.1", DayNumberOf(2079, 1, 1)},
        {"0079.1.1", DayNumberOf(2079, 1, 1)},
        {"80.1.1", DayNumberOf(1980, 1, 1)},
        {"99.1.1", DayNumberOf(1999, 1, 1)},
        {"0.1.1", 36525},
        {"00.02.06", 36524 + 37},
        // Year 100: before 1900, so no whole years; month and day alone.
        {"100.1.1", 1},
        {"1899.12.31", 334 + 31},
        // Separators, mixed; "+" and leading blanks; digits up to the first other character.
        {"2000-02/06", 36524 + 37},
        {"2000/02/06", 36524 + 37},
        {"2000-02-06", 36524 + 37},
        {"+2000.+2.+6", 36524 + 37},
        {" 2000. 02.\t06", 36524 + 37},
        {"2000.2.6", 36524 + 37},
        {"2000.02.06xyz", 36524 + 37},
        {"2000.02x.06", 36524 + 37},
        {"2000..06", 36524 + 6},
        {"2000.01.06", 36524 + 6},
        {"..", 36524}, // year 0 reads as 2000; month 0, day 0: the day before 1 January
        // Month out of range adds nothing.
        {"2000.00.01", 36525},
        {"2000.01.01", 36525},
        {"2000.13.01", 36525},
        {"2000.99.01", 36525},
        // Day out of range carries.
        {"2000.01.40", 36524 + 40},
        {"2000.03.00", 36524 + 60},
        {"1900.01.00", 0},
        // A 19-character field still fits its slot.
        {"0000000000000002000.02.06", 36524 + 37},
        {"2000.0000000000000000002.06", 36524 + 37},
        {"2000.02.0000000000000000006", 36524 + 37},
        {"                 00.02.06", 36524 + 37},
        // The top of the range reads back; one more is no date.
        {"5881510.07.11", INT_MAX},
        {"5881510.07.12", 0},
        {"2147483647.1.1", 0},
        {"2000.1.2147483647", 0},
        {"1.1.2147483647", 0}, // 1 reads as 2001, already past day 36890
        {"1900.1.2147483647", INT_MAX},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.text), c.dayNumber) << c.text;
}

// Any non-zero EraMode adds 1988 to the year, so 12 is 2000 and 0 is 1988; 2147481659 still makes
// an int year, INT_MAX, but its day count does not fit, so it reads as 0.
TEST(MjdDate, DayNumberOfTextEraForm) {
    const struct {
        const char *text;
        int dayNumber;
    } cases[] = {
        {"12.2.6", 36524 + 37},
        {"12.02.06", 36524 + 37},
        {"00.01.01", 32142},
        {"0.1.1", 32142},
        {"31.12.31", 43829},
        {"100.01.01", DayNumberOf(2088, 1, 1)},
        {"8011.12.31", DayNumberOf(9999, 12, 31)},
        // The leading minus is a separator: four fields.
        {"-01.12.31", 0},
        // An era year over 2147483647 - 1988 leaves 32 bits.
        {"2147481659.1.1", 0},
        {"2147481660.1.1", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Read(c.text, 1), c.dayNumber) << c.text;
        EXPECT_EQ(Read(c.text, 3), c.dayNumber) << c.text;
    }
}

// On success the three numbers are filled, with an empty or non-digit field as 0 and the year
// already through the two-digit window or the era offset, so "abc.+.x" is year 2000, month 0, day
// 0.
TEST(MjdDate, SplitDateTextReadsTheYearByEraMode) {
    const struct {
        const char *text;
        int eraMode;
        int year, month, day;
    } cases[] = {
        {"2000.02.06", 0, 2000, 2, 6},
        {"12.02.06", 1, 2000, 2, 6},
        {"12.02.06", 0, 2012, 2, 6},
        {"79.1.1", 0, 2079, 1, 1},
        {"80.1.1", 0, 1980, 1, 1},
        {"99.1.1", 0, 1999, 1, 1},
        {"100.1.1", 0, 100, 1, 1},
        {"0.1.1", 0, 2000, 1, 1},
        {"100.1.1", 1, 2088, 1, 1},
        {"0.0.0", 1, 1988, 0, 0},
        {"2000..", 0, 2000, 0, 0},
        {"abc.+.x", 0, 2000, 0, 0},
        {"2147483647.2147483647.2147483647", 0, INT_MAX, INT_MAX, INT_MAX},
        {"2147481659.1.1", 1, INT_MAX, 1, 1},
    };
    for (const auto &c : cases) {
        TMjD_Date date;
        date.EraMode = c.eraMode;
        int year = -1, month = -1, day = -1;
        EXPECT_TRUE(date.SplitDateText(c.text, year, month, day)) << c.text;
        EXPECT_EQ(year, c.year) << c.text;
        EXPECT_EQ(month, c.month) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
    }
}

// Each text is rejected in both forms: a failed split must leave the outputs at their -1, -2 and
// -3 sentinels, and DayNumberOfText must give 0 for the same text.
TEST(MjdDate, RejectedTextsLeaveTheOutputsAlone) {
    const std::string long20(20, '1');
    const std::string blanks20(20, ' ');
    const std::string rejected[] = {
        "",
        "2000",
        "2000.02",
        "2000.02.06.",  // a trailing separator: a fourth field
        "2000.02.06.7", // four fields
        "-01.12.31",    // the minus is a separator
        "2000.-2.06",
        "...",
        "2000 02 06", // blanks don't separate
        // A field longer than 19 characters: our choice is to reject the text.
        long20 + ".02.06",
        "2000." + long20 + ".06",
        "2000.02." + long20,
        blanks20 + "2000.02.06",
        "2000.02.06" + blanks20,
        "0000000000000000000002000.02.06",
        std::string(1000, '7'), // no separator and far too long
        // Values beyond 32 bits.
        "2147483648.1.1",
        "2000.2147483648.1",
        "2000.1.2147483648",
        "9999999999999999999.1.1",
    };
    for (int eraMode : {0, 1}) {
        for (const auto &text : rejected) {
            TMjD_Date date;
            date.EraMode = eraMode;
            int year = -1, month = -2, day = -3;
            EXPECT_FALSE(date.SplitDateText(text.c_str(), year, month, day)) << text;
            EXPECT_EQ(year, -1) << text;
            EXPECT_EQ(month, -2) << text;
            EXPECT_EQ(day, -3) << text;
            EXPECT_EQ(date.DayNumberOfText(text.c_str()), 0) << text;
        }
    }
    // Era form only: the year leaves 32 bits once 1988 is added.
    TMjD_Date era;
    era.EraMode = 1;
    int year = -1, month = -2, day = -3;
    EXPECT_FALSE(era.SplitDateText("2147481660.1.1", year, month, day));
    EXPECT_EQ(year, -1);

    // A null text is rejected too: false from the split, 0 as the day number.
    TMjD_Date date;
    EXPECT_FALSE(date.SplitDateText(nullptr, year, month, day));
    EXPECT_EQ(date.DayNumberOfText(nullptr), 0);
}

TEST(MjdDate, TheThirdSeparatorRejectsBeforeALongFieldIsRead) {
    // Rejected either way; what matters is that nothing past the third separator is stored.
    const std::string text = "1.2.3." + std::string(5000, 'x');
    int year = 0, month = 0, day = 0;
    EXPECT_FALSE(TMjD_Date().SplitDateText(text.c_str(), year, month, day));
}

// Day 32141 in era form is year -1, whose minus then reads as a separator, so the round trip
// breaks just below 1988.
TEST(MjdDate, EraTextBefore1988DoesNotReadBack) {
    TMjD_Date date;
    date.EraMode = 1;
    date.FormatDate(&date, 32872 - 731);
    EXPECT_STREQ(date.Text, "-01.12.31");
    EXPECT_EQ(date.DayNumberOfText(date.Text), 0);
}

// SplitDateText and DayNumberOfText read EraMode but write no field of the object.
TEST(MjdDate, OperationsOtherThanFormatChangeNoField) {
    TMjD_Date date;
    date.DayNumber = 77;
    date.EraMode = 1;
    std::strcpy(date.Text, "keep");
    int y, m, d;
    date.SplitDateText("12.2.6", y, m, d);
    date.DayNumberOfText("12.2.6");
    EXPECT_EQ(date.DayNumber, 77);
    EXPECT_EQ(date.EraMode, 1);
    EXPECT_STREQ(date.Text, "keep");
}

// Whatever these texts hold, DayNumberOfText must never give a negative number, in either form.
TEST(MjdDate, ArbitraryTextsAreSafe) {
    // A taste of what the fuzzer will do: random bytes from a small alphabet rich in
    // separators, digits, signs and blanks, and random lengths around the slot size.
    std::mt19937 random(6);
    const char alphabet[] = "0123456789-./+ \t9x\xff\x81";
    // The top index is sizeof alphabet - 2, so the terminating NUL is never picked and every text
    // keeps its full length.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> length(0, 70);
    for (int i = 0; i < 20000; ++i) {
        std::string text(static_cast<size_t>(length(random)), ' ');
        for (char &c : text)
            c = alphabet[pick(random)];
        for (int eraMode : {0, 1}) {
            TMjD_Date date;
            date.EraMode = eraMode;
            const int n = date.DayNumberOfText(text.c_str());
            ASSERT_GE(n, 0) << text;
        }
    }
}
