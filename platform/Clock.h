#pragma once

// The clock: today's local date as the original platform handed it to the calendar, the text
// "MM/DD/YY" (two-digit month, day and last two digits of the year). A process-wide override
// stands in for the system clock in tests and for the renderer's `--date YYYY-MM-DD` option;
// TMjD_Date::SetToday reads the date only through LocalDateText.
//
// Thread safety: every function here may be called from any thread at any time. The override
// is one atomic word, so a reader sees either the whole old or the whole new date, never a mix.

#include <cstddef>
#include <optional>

namespace korvena {

namespace Clock {

// The size of the date text: eight characters and the terminating NUL.
constexpr std::size_t DateTextSize = 9;

// A calendar date, as the override holds it.
struct Date {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// True for a real Gregorian date in the years 1 to 9999: month 1 to 12, day 1 to the length of
// that month (29 February only in leap years). The override accepts exactly these dates.
bool IsValidDate(int year, int month, int day);

// Reads "YYYY-MM-DD", exactly: four digits, "-", two digits, "-", two digits, nothing more,
// and a date that IsValidDate accepts. The outputs are written only on success.
bool ParseIsoDate(const char *text, int &year, int &month, int &day);

// Today's local date: the override when one is set, otherwise the system clock (time and
// localtime_r). False only when the system clock gives no date; then `date` is untouched.
bool LocalDate(Date &date);

// Today's local date as "MM/DD/YY" (the year's last two digits, 2080 as "80"), NUL-terminated.
// False, with `text` untouched, when LocalDate fails.
bool LocalDateText(char (&text)[DateTextSize]);

// Makes every later LocalDate and LocalDateText answer this date until the override is
// cleared or replaced. False, with the override as it was, for a date IsValidDate rejects.
bool SetDateOverride(int year, int month, int day);

// Goes back to the system clock.
void ClearDateOverride();

// True with the date when an override is set.
bool DateOverride(Date &date);

// Makes LocalDate and LocalDateText answer `date` in this thread only, for the life of the
// object, ahead of the process-wide override: the date of one render, given with it, so that
// threads can render different dates. An empty or invalid date changes nothing. Scopes nest.
class ScopedThreadDate {
public:
    explicit ScopedThreadDate(std::optional<Date> date);
    ~ScopedThreadDate();
    ScopedThreadDate(const ScopedThreadDate &) = delete;
    ScopedThreadDate &operator=(const ScopedThreadDate &) = delete;

private:
    unsigned previous_;
};

// Sets the override for the life of the object and then restores whatever was there before
// (another override or none). For tests; scopes nest. IsSet() is false when the date was
// rejected, in which case nothing changed.
class ScopedDateOverride {
public:
    ScopedDateOverride(int year, int month, int day);
    ~ScopedDateOverride();
    ScopedDateOverride(const ScopedDateOverride &) = delete;
    ScopedDateOverride &operator=(const ScopedDateOverride &) = delete;

    bool IsSet() const { return set_; }

private:
    unsigned previous_;
    bool set_;
};

} // namespace Clock

} // namespace korvena
