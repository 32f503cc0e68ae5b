#pragma once

namespace korvena {

// TMjD_Date converts between day numbers (1 January 1900 is day 1, Gregorian throughout) and
// calendar dates, writes and reads date text in Western ("2000.02.06") or era ("12.02.06", the
// year less 1988) form, and sets itself to today's date. The Date command is its one user.
//
// Where the calendar rules leave room, these are our choices; every input is safe, none writes
// outside Text or a field slot, and none runs into signed overflow or a long loop:
//
// - A field longer than 19 characters (the room of a 20-character slot) rejects the text:
//   SplitDateText gives false and DayNumberOfText 0, as for a wrong number of fields.
// - A field whose value exceeds 2147483647, or an era year that does so once 1988 is added,
//   rejects the text the same way.
// - DayNumberOfText gives 0 ("no date") when the day number would exceed 2147483647.
// - Whole 400-year cycles (146097 days each) are counted arithmetically, in 64 bits, by both
//   year conversions, so neither passes through more than 400 years; the results are the ones
//   a pass per year gives, for every value.
// - Day numbers below 1 and years before 1900 follow the plain steps: YearOfDay
//   returns 1900 and leaves a count of 0 or below as it is, so day 0 is written 1900.01.00
//   (-88.01.00 in era form); a year before 1900 adds no whole years.
// Consequences: every 32-bit day number formats into at most 19 characters (the longest is
// "1900.01.-2147483648"), and every day number from 1 up to 2147483647 reads back from its
// Western text (from its era text too, from 1 January 1988, day 32142, on).

class TMjD_Date {
public:
    // Storage of Text and of each field slot of SplitDateText, the terminator included.
    static constexpr int TextSize = 20;

    TMjD_Date() = default;

    // True when the year is a Gregorian leap year (also for years before 1900 or below 0).
    static bool IsLeapYear(int year);

    // On entry dayCount is a day number; returns its year and leaves dayCount as the day of that
    // year (1 for 1 January). A count of 0 or below gives 1900 and is left unchanged.
    static int YearOfDay(int &dayCount);

    // On entry dayOfYear is a day of `year`; returns the month (1 to 12) and leaves dayOfYear as
    // the day of the month. Below 32 the month is 1 and dayOfYear is unchanged.
    static int MonthOfDay(int &dayOfYear, int year);

    // Writes the date of dayNumber into target->Text, in the form this object's EraMode selects
    // (Western when 0). The target's own EraMode and every DayNumber stay as they are. A null
    // target is ignored.
    void FormatDate(TMjD_Date *target, int dayNumber) const;

    // True when text has exactly three fields (year, month, day) separated by "-", "." or "/";
    // only then are the outputs written. The year is read by this object's EraMode. A null text
    // is rejected.
    bool SplitDateText(const char *text, int &year, int &month, int &day) const;

    // The day number of the date in text, or 0 when SplitDateText rejects it (or the number
    // leaves 32 bits). Month and day are not range-checked: they carry over.
    int DayNumberOfText(const char *text) const;

    // Sets DayNumber and Text to today's local date (Clock::LocalDateText), Text in the form of
    // EraMode, which is left as it was. False, with Text untouched and DayNumber 0, when the
    // date can't be had or read.
    bool SetToday();

    // The date text last written by FormatDate; empty before that.
    char Text[TextSize] = {};
    // The object's date as a day number; 0 means none.
    int DayNumber = 0;
    // 0: Western form; anything else: era form. Governs FormatDate and SplitDateText.
    int EraMode = 0;
};

} // namespace korvena
