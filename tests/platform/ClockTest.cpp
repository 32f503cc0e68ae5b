/*
 * Tests Clock's date checks and ISO parsing, and the two overrides that replace the system date.
 * One is process-wide, set by SetDateOverride or ScopedDateOverride; the other is a per-thread
 * ScopedThreadDate that wins over it in its own thread only. Most tests read the result as
 * MM/DD/YY text through Text(). The process-wide override is state shared by every test in the
 * run, so each test that sets it clears it again, and ScopedOverridesNestAndRestore relies on
 * starting with none.
 */
#include "korvena/platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using namespace korvena;

namespace {

std::string Text() {
    // The buffer starts as "unset" so a call that reports success without writing shows up in the
    // comparison; EXPECT_TRUE records a failure and still returns the text.
    char text[Clock::DateTextSize] = "unset";
    EXPECT_TRUE(Clock::LocalDateText(text));
    return text;
}

} // namespace

// Leap days follow the Gregorian rule: 2000 divides by 400 and is valid, 1900 and 2100 divide by
// 100 and are not, and 2024 divides by 4. Years must lie in 1 to 9999, and INT_MIN and INT_MAX
// must be refused.
TEST(Clock, IsValidDate) {
    const struct {
        int year, month, day;
        bool valid;
    } cases[] = {
        {2000, 2, 6, true},
        {2000, 2, 29, true},
        {1900, 2, 29, false},
        {2100, 2, 29, false},
        {2024, 2, 29, true},
        {2023, 2, 29, false},
        {2000, 4, 30, true},
        {2000, 4, 31, false},
        {2000, 12, 31, true},
        {2000, 13, 1, false},
        {2000, 0, 1, false},
        {2000, 1, 0, false},
        {2000, 1, 32, false},
        {1, 1, 1, true},
        {0, 1, 1, false},
        {9999, 12, 31, true},
        {10000, 1, 1, false},
        {-1, 1, 1, false},
        {INT_MIN, INT_MIN, INT_MIN, false},
        {INT_MAX, 1, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Clock::IsValidDate(c.year, c.month, c.day), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
}

// Only four year digits, two month digits and two day digits joined by hyphens pass, and the date
// must also be real: 2000-02-30 has the right shape but fails.
TEST(Clock, ParseIsoDate) {
    const struct {
        const char *text;
        bool ok;
        int year, month, day;
    } cases[] = {
        {"2000-02-06", true, 2000, 2, 6}, {"2080-01-01", true, 2080, 1, 1},
        {"0001-01-01", true, 1, 1, 1},    {"2000-02-30", false, 0, 0, 0},
        {"2000-2-6", false, 0, 0, 0},     {"2000/02/06", false, 0, 0, 0},
        {"2000-02-06 ", false, 0, 0, 0},  {" 2000-02-06", false, 0, 0, 0},
        {"2000-02-0", false, 0, 0, 0},    {"20000-02-06", false, 0, 0, 0},
        {"0000-01-01", false, 0, 0, 0},   {"", false, 0, 0, 0},
        {"+200-02-06", false, 0, 0, 0},   {nullptr, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        int year = -1, month = -1, day = -1;
        const char *name = c.text ? c.text : "(null)";
        EXPECT_EQ(Clock::ParseIsoDate(c.text, year, month, day), c.ok) << name;
        if (c.ok) {
            EXPECT_EQ(year, c.year) << name;
            EXPECT_EQ(month, c.month) << name;
            EXPECT_EQ(day, c.day) << name;
        } else {
            // A rejected text must leave the outputs as they were, so year keeps its -1.
            EXPECT_EQ(year, -1) << name;
        }
    }
}

// The year shows as its last two digits with no century window: 2079 gives 79, 2080 gives 80, 9999
// gives 99 and 1 gives 01.
TEST(Clock, OverrideGivesMonthDayAndTwoDigitYear) {
    const struct {
        int year, month, day;
        const char *text;
    } cases[] = {
        {2000, 2, 6, "02/06/00"},   {2079, 12, 31, "12/31/79"}, {2080, 1, 1, "01/01/80"},
        {1999, 11, 30, "11/30/99"}, {1, 1, 1, "01/01/01"},      {9999, 12, 31, "12/31/99"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Clock::SetDateOverride(c.year, c.month, c.day));
        EXPECT_EQ(Text(), c.text);
        Clock::Date date;
        ASSERT_TRUE(Clock::DateOverride(date));
        EXPECT_EQ(date.Year, c.year);
        EXPECT_EQ(date.Month, c.month);
        EXPECT_EQ(date.Day, c.day);
        // LocalDate must report the override's full year, not the two digits of the text.
        ASSERT_TRUE(Clock::LocalDate(date));
        EXPECT_EQ(date.Year, c.year);
    }
    Clock::ClearDateOverride();
    Clock::Date date;
    EXPECT_FALSE(Clock::DateOverride(date));
}

TEST(Clock, RejectedOverrideChangesNothing) {
    ASSERT_TRUE(Clock::SetDateOverride(2000, 2, 6));
    // Neither an impossible day nor year 0 may replace the override already set.
    EXPECT_FALSE(Clock::SetDateOverride(2000, 2, 30));
    EXPECT_FALSE(Clock::SetDateOverride(0, 1, 1));
    EXPECT_EQ(Text(), "02/06/00");
    {
        // A scoped override built from an invalid date is not set, and leaving its scope must not
        // clear the override beneath it.
        Clock::ScopedDateOverride bad(2001, 13, 1);
        EXPECT_FALSE(bad.IsSet());
        EXPECT_EQ(Text(), "02/06/00");
    }
    EXPECT_EQ(Text(), "02/06/00");
    Clock::ClearDateOverride();
}

TEST(Clock, ScopedOverridesNestAndRestore) {
    Clock::Date date;
    ASSERT_FALSE(Clock::DateOverride(date));
    {
        Clock::ScopedDateOverride outer(2000, 2, 6);
        ASSERT_TRUE(outer.IsSet());
        EXPECT_EQ(Text(), "02/06/00");
        {
            Clock::ScopedDateOverride inner(2080, 1, 1);
            EXPECT_EQ(Text(), "01/01/80");
        }
        EXPECT_EQ(Text(), "02/06/00");
    }
    // Each scope restores what was there before it, down to no override at all.
    EXPECT_FALSE(Clock::DateOverride(date));
}

TEST(Clock, SystemClockTextMatchesLocaltime) {
    Clock::ClearDateOverride();
    // The local date is read before and after Text(); if the day changed in between, the expected
    // text could be a day off, so the check retries up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        ASSERT_NE(localtime_r(&now, &local), nullptr);
        char expected[16];
        std::strftime(expected, sizeof expected, "%m/%d/%y", &local);
        const std::string text = Text();
        now = std::time(nullptr);
        std::tm again{};
        ASSERT_NE(localtime_r(&now, &again), nullptr);
        if (again.tm_mday != local.tm_mday)
            continue; // midnight passed: try again
        EXPECT_EQ(text, expected);
        ASSERT_EQ(text.size(), 8u);
        return;
    }
    FAIL() << "the date kept changing";
}

TEST(Clock, OverrideIsSafeToReadFromSeveralThreads) {
    // One thread switches between two dates while readers check that every read is one of them,
    // whole; under the sanitizers this also shows the accesses are race-free.
    ASSERT_TRUE(Clock::SetDateOverride(2000, 2, 6));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                char text[Clock::DateTextSize];
                if (!Clock::LocalDateText(text)) {
                    ++bad;
                    continue;
                }
                const std::string s = text;
                if (s != "02/06/00" && s != "12/31/79")
                    ++bad;
            }
        });
    }
    // An even count of switches ends on 2000-02-06, because the last one, i = 19999, is odd.
    for (int i = 0; i < 20000; ++i) {
        if (i % 2 == 0)
            Clock::SetDateOverride(2079, 12, 31);
        else
            Clock::SetDateOverride(2000, 2, 6);
    }
    stop = true;
    for (auto &reader : readers)
        reader.join();
    Clock::ClearDateOverride();
    EXPECT_EQ(bad.load(), 0);
}

// A render's own date holds in its thread alone, ahead of the process-wide override, nests, and
// ignores what is not a date.
TEST(Clock, ThreadDatesAreEachThreadsOwn) {
    const Clock::ScopedDateOverride process(2026, 12, 12);
    ASSERT_TRUE(process.IsSet());
    const auto text = [] {
        char date[Clock::DateTextSize] = {};
        EXPECT_TRUE(Clock::LocalDateText(date));
        return std::string(date);
    };
    {
        const Clock::ScopedThreadDate outer(Clock::Date{2019, 5, 1});
        EXPECT_EQ(text(), "05/01/19");
        {
            // 2019-02-30 is no date, so this guard is ignored and the outer thread date still
            // shows.
            const Clock::ScopedThreadDate invalid(Clock::Date{2019, 2, 30});
            EXPECT_EQ(text(), "05/01/19");
            const Clock::ScopedThreadDate inner(Clock::Date{2030, 10, 31});
            EXPECT_EQ(text(), "10/31/30");
        }
        EXPECT_EQ(text(), "05/01/19");
        std::string other;
        // A new thread starts with no thread date of its own and falls back to the process
        // override.
        std::thread([&] { other = text(); }).join();
        EXPECT_EQ(other, "12/12/26") << "another thread sees the process's date";
    }
    EXPECT_EQ(text(), "12/12/26");
    const Clock::ScopedThreadDate none(std::nullopt);
    EXPECT_EQ(text(), "12/12/26");

    // Threads each holding a day of their own read only theirs.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int day = 1; day <= 8; ++day) {
        threads.emplace_back([day, &wrong, &text] {
            const Clock::ScopedThreadDate own(Clock::Date{2027, 1, day});
            // Building "01/0" plus the day works only because day stays between 1 and 8, a single
            // digit.
            const std::string expected = "01/0" + std::to_string(day) + "/27";
            for (int i = 0; i < 1000; ++i)
                wrong += text() != expected;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
