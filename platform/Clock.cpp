#include "korvena/platform/Clock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace korvena {

namespace Clock {

namespace {

// The override packed in one word: year << 9 | month << 5 | day, or 0 for none. A valid date
// never packs to 0 (its day is at least 1), and year 9999 needs 14 bits, so 23 bits in all.
std::atomic<unsigned> overrideWord{0};

unsigned Pack(int year, int month, int day) {
    return static_cast<unsigned>(year) << 9 | static_cast<unsigned>(month) << 5 |
           static_cast<unsigned>(day);
}

Date Unpack(unsigned word) {
    Date date;
    date.Year = static_cast<int>(word >> 9);
    date.Month = static_cast<int>(word >> 5 & 0xF);
    date.Day = static_cast<int>(word & 0x1F);
    return date;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int length = month == 2 && leap ? 29 : lengths[month];
    return day <= length;
}

bool ParseIsoDate(const char *text, int &year, int &month, int &day) {
    if (text == nullptr)
        return false;
    // Every position is checked in order, so the terminator stops the scan before any read
    // past it.
    static constexpr char pattern[] = "dddd-dd-dd";
    for (int i = 0; pattern[i] != '\0'; ++i) {
        if (pattern[i] == 'd' ? !IsDigit(text[i]) : text[i] != pattern[i])
            return false;
    }
    if (text[10] != '\0')
        return false;
    auto number = [text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!IsValidDate(y, m, d))
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

namespace {

// The date of the render this thread is running, where its caller gave one.
thread_local unsigned threadDateWord = 0;

} // namespace

ScopedThreadDate::ScopedThreadDate(std::optional<Date> date) : previous_(threadDateWord) {
    if (date && IsValidDate(date->Year, date->Month, date->Day))
        threadDateWord = Pack(date->Year, date->Month, date->Day);
}

ScopedThreadDate::~ScopedThreadDate() {
    threadDateWord = previous_;
}

bool LocalDate(Date &date) {
    if (threadDateWord != 0) {
        date = Unpack(threadDateWord);
        return true;
    }
    if (const unsigned word = overrideWord.load(std::memory_order_acquire); word != 0) {
        date = Unpack(word);
        return true;
    }
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return false;
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return false;
    date.Year = local.tm_year + 1900;
    date.Month = local.tm_mon + 1;
    date.Day = local.tm_mday;
    return true;
}

bool LocalDateText(char (&text)[DateTextSize]) {
    Date date;
    if (!LocalDate(date))
        return false;
    // localtime_r keeps its fields in range; the clamps only make the eight characters certain.
    int yy = date.Year % 100;
    if (yy < 0)
        yy += 100;
    const int mm = date.Month < 1 ? 1 : date.Month > 12 ? 12 : date.Month;
    const int dd = date.Day < 1 ? 1 : date.Day > 31 ? 31 : date.Day;
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", mm, dd, yy);
    return true;
}

bool SetDateOverride(int year, int month, int day) {
    if (!IsValidDate(year, month, day))
        return false;
    overrideWord.store(Pack(year, month, day), std::memory_order_release);
    return true;
}

void ClearDateOverride() {
    overrideWord.store(0, std::memory_order_release);
}

bool DateOverride(Date &date) {
    const unsigned word = overrideWord.load(std::memory_order_acquire);
    if (word == 0)
        return false;
    date = Unpack(word);
    return true;
}

ScopedDateOverride::ScopedDateOverride(int year, int month, int day)
    : previous_(0), set_(IsValidDate(year, month, day)) {
    if (set_)
        previous_ = overrideWord.exchange(Pack(year, month, day), std::memory_order_acq_rel);
}

ScopedDateOverride::~ScopedDateOverride() {
    if (set_)
        overrideWord.store(previous_, std::memory_order_release);
}

} // namespace Clock

} // namespace korvena
