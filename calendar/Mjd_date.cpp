#include "korvena/calendar/Mjd_date.h"

#include "korvena/platform/Clock.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace korvena {

namespace {

constexpr int64_t IntMax = std::numeric_limits<int>::max();

// Any 400 consecutive Gregorian years hold exactly this many days.
constexpr int CycleYears = 400;
constexpr int CycleDays = 146097;

// The decade anchors: a year and the days before its 1 January (its day number less one).
struct Anchor {
    int Year;
    int DaysBefore;
};
constexpr Anchor Anchors[] = {
    {2030, 47482}, {2020, 43829}, {2010, 40177}, {2000, 36524}, {1990, 32872}, {1900, 0},
};

// Days of the year before the first of each month (index 1 to 12), common and leap. The first
// day of year of month m is DaysBefore[leap][m] + 1.
constexpr int DaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

int YearLength(int year) {
    return TMjD_Date::IsLeapYear(year) ? 366 : 365;
}

bool IsSeparator(char c) {
    return c == '-' || c == '.' || c == '/';
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A field as the platform's decimal conversion reads it: leading white space, an optional "+",
// then digits up to the first other character; no digits read as 0. False when the value
// exceeds IntMax (the digits are not read on beyond that).
bool ReadField(const char *field, int64_t &value) {
    while (IsWhiteSpace(*field))
        ++field;
    if (*field == '+')
        ++field;
    value = 0;
    for (; *field >= '0' && *field <= '9'; ++field) {
        value = value * 10 + (*field - '0');
        if (value > IntMax)
            return false;
    }
    return true;
}

} // namespace

bool TMjD_Date::IsLeapYear(int year) {
    if (year % 4 != 0)
        return false;
    if (year % 100 != 0)
        return true;
    return year % 400 == 0;
}

int TMjD_Date::YearOfDay(int &dayCount) {
    int n = dayCount;
    int year = 1900;
    for (const Anchor &anchor : Anchors) {
        if (n > anchor.DaysBefore) {
            n -= anchor.DaysBefore;
            year = anchor.Year;
            break;
        }
    }
    // Whole cycles first: a pass per year would take them all exactly when n exceeds their days,
    // and leave n in 1..CycleDays.
    if (n > CycleDays) {
        const int cycles = (n - 1) / CycleDays;
        n -= cycles * CycleDays;
        year += cycles * CycleYears; // cycles < 14700: the year stays far inside 32 bits
    }
    while (n != 0) {
        const int length = YearLength(year);
        if (n <= length)
            break;
        n -= length;
        ++year;
    }
    dayCount = n;
    return year;
}

int TMjD_Date::MonthOfDay(int &dayOfYear, int year) {
    const int *before = DaysBefore[IsLeapYear(year) ? 1 : 0];
    for (int month = 12; month >= 2; --month) {
        if (dayOfYear >= before[month] + 1) {
            dayOfYear -= before[month];
            return month;
        }
    }
    return 1;
}

void TMjD_Date::FormatDate(TMjD_Date *target, int dayNumber) const {
    if (target == nullptr)
        return;
    int count = dayNumber;
    const int year = YearOfDay(count);
    const int month = MonthOfDay(count, year);
    const int day = count;
    // The year is 1900 to 5881510 (day 2147483647 is 11 July 5881510) and the month 1 to 12,
    // so neither the subtraction nor the text can run over: the longest text, for day number
    // -2147483648, has 19 characters.
    if (EraMode != 0)
        std::snprintf(target->Text, sizeof target->Text, "%2.2d.%2.2d.%2.2d", year - 1988, month,
                      day);
    else
        std::snprintf(target->Text, sizeof target->Text, "%4.4d.%2.2d.%2.2d", year, month, day);
}

bool TMjD_Date::SplitDateText(const char *text, int &year, int &month, int &day) const {
    if (text == nullptr)
        return false;
    char fields[3][TextSize] = {};
    int field = 0;
    int length = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        if (IsSeparator(*p)) {
            if (field == 2)
                return false; // the third separator: rejected at once
            ++field;
            length = 0;
            continue;
        }
        if (length == TextSize - 1)
            return false; // a field longer than its slot holds
        fields[field][length++] = *p;
    }
    if (field != 2)
        return false;

    int64_t values[3];
    for (int i = 0; i < 3; ++i) {
        if (!ReadField(fields[i], values[i]))
            return false;
    }
    int64_t y = values[0];
    if (EraMode != 0)
        y += 1988;
    else if (y < 80)
        y += 2000;
    else if (y < 100)
        y += 1900;
    if (y > IntMax)
        return false;

    year = static_cast<int>(y);
    month = static_cast<int>(values[1]);
    day = static_cast<int>(values[2]);
    return true;
}

int TMjD_Date::DayNumberOfText(const char *text) const {
    int y = 0, m = 0, d = 0;
    if (!SplitDateText(text, y, m, d))
        return 0;

    int year = 1900;
    int64_t days = 0;
    for (const Anchor &anchor : Anchors) {
        if (y > anchor.Year) {
            year = anchor.Year;
            days = anchor.DaysBefore;
            break;
        }
    }
    // The years from the anchor up to y - 1: whole cycles by arithmetic, the rest one by one
    // (fewer than 400). Nothing is added for a year at or before 1900.
    if (y > year) {
        const int cycles = (y - year) / CycleYears;
        days += static_cast<int64_t>(cycles) * CycleDays;
        year += cycles * CycleYears;
    }
    for (; year < y; ++year)
        days += YearLength(year);

    if (m >= 2 && m <= 12)
        days += DaysBefore[IsLeapYear(y) ? 1 : 0][m];
    days += d;
    // y, m and d are never negative, so only the top can be left.
    if (days > IntMax)
        return 0;
    return static_cast<int>(days);
}

bool TMjD_Date::SetToday() {
    const int eraMode = EraMode;

    char clock[Clock::DateTextSize];
    if (!Clock::LocalDateText(clock)) {
        DayNumber = 0;
        return false;
    }
    // "MM/DD/YY" becomes "00YY/MM/DD", read in Western form: the two-digit window decides the
    // century.
    const char text[] = {'0',      '0', clock[6], clock[7], '/', clock[0],
                         clock[1], '/', clock[3], clock[4], '\0'};
    EraMode = 0;
    DayNumber = DayNumberOfText(text);
    EraMode = eraMode;

    if (DayNumber == 0)
        return false;
    FormatDate(this, DayNumber);
    return true;
}

} // namespace korvena
