/*
 * Checks that TMjD_Date::SetToday takes the date from Clock's scoped override while one is open,
 * and from the system clock when none is. It fills DayNumber and Text, in the Western or era form
 * that EraMode chooses. Overrides nest, and when an inner one ends the outer date is read again.
 */
#include "korvena/calendar/Mjd_date.h"

#include "korvena/platform/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace korvena;

namespace {

struct Today {
    bool ok;
    int dayNumber;
    std::string text;
    int eraMode;
};

// Opens the override for this call only, so it has ended by the time the caller checks the result.
// EraMode is set before SetToday because it picks the form of Text.
Today SetTodayOn(int year, int month, int day, int eraMode) {
    Clock::ScopedDateOverride date(year, month, day);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and this one
    // returns a value.
    EXPECT_TRUE(date.IsSet());
    TMjD_Date calendar;
    calendar.EraMode = eraMode;
    const bool ok = calendar.SetToday();
    return {ok, calendar.DayNumber, calendar.Text, calendar.EraMode};
}

} // namespace

// Day numbers count 1999-12-31 as 36524, so 2000-02-06 is 36524 plus 31 days of January plus 6. In
// the era form 1988 is year 00, so 2000 is 12, 2024 is 36 and 1987 is -01.
TEST(SetToday, ReadsTheClockOverride) {
    const struct {
        int year, month, day;
        int eraMode;
        int dayNumber;
        const char *text;
    } cases[] = {
        // 6 February 2000, both forms.
        {2000, 2, 6, 0, 36524 + 37, "2000.02.06"},
        {2000, 2, 6, 1, 36524 + 37, "12.02.06"},
        {2000, 2, 6, 5, 36524 + 37, "12.02.06"},
        // The two-digit window: 1980 to 2079 come out right, the rest lands in that window.
        {2079, 12, 31, 0, 65744, "2079.12.31"},
        {2080, 1, 1, 0, 29220, "1980.01.01"},
        {1980, 1, 1, 0, 29220, "1980.01.01"},
        {1979, 12, 31, 0, 65744, "2079.12.31"},
        {1999, 12, 31, 0, 36524, "1999.12.31"},
        {2000, 1, 1, 0, 36525, "2000.01.01"},
        {2000, 2, 29, 0, 36524 + 60, "2000.02.29"},
        {2024, 2, 29, 1, 45350, "36.02.29"},
        {1988, 1, 1, 1, 32142, "00.01.01"},
        {1987, 12, 31, 1, 32141, "-01.12.31"},
        {2088, 1, 1, 1, 32142, "00.01.01"}, // 2088 reads as 1988
    };
    for (const auto &c : cases) {
        const Today today = SetTodayOn(c.year, c.month, c.day, c.eraMode);
        const std::string name = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                                 std::to_string(c.day) + " era " + std::to_string(c.eraMode);
        EXPECT_TRUE(today.ok) << name;
        EXPECT_EQ(today.dayNumber, c.dayNumber) << name;
        EXPECT_EQ(today.text, c.text) << name;
        // SetToday must leave EraMode as it was given.
        EXPECT_EQ(today.eraMode, c.eraMode) << name;
    }
}

TEST(SetToday, GivesWhatTheDateCommandDraws) {
    // The Date command's three forms on 6 February 2000: DateMode 0 takes Text from
    // its third character on, 1 the era form, 2 the Western form.
    Clock::ScopedDateOverride date(2000, 2, 6);
    ASSERT_TRUE(date.IsSet());
    TMjD_Date western, era;
    era.EraMode = 1;
    ASSERT_TRUE(western.SetToday());
    ASSERT_TRUE(era.SetToday());
    EXPECT_STREQ(western.Text + 2, "00.02.06");
    EXPECT_STREQ(era.Text, "12.02.06");
    EXPECT_STREQ(western.Text, "2000.02.06");
}

TEST(SetToday, FollowsTheOverrideAsItChanges) {
    TMjD_Date calendar;
    {
        Clock::ScopedDateOverride date(2079, 12, 31);
        ASSERT_TRUE(calendar.SetToday());
        EXPECT_STREQ(calendar.Text, "2079.12.31");
        {
            Clock::ScopedDateOverride later(2080, 1, 1);
            ASSERT_TRUE(calendar.SetToday());
            EXPECT_STREQ(calendar.Text, "1980.01.01");
            EXPECT_EQ(calendar.DayNumber, 29220);
        }
        // The inner override has ended, so the outer date comes back and overwrites the 1980
        // values.
        ASSERT_TRUE(calendar.SetToday());
        EXPECT_STREQ(calendar.Text, "2079.12.31");
    }
}

TEST(SetToday, UsesTheSystemClockWithoutAnOverride) {
    Clock::Date date;
    // DateOverride reports false when no override is open, so SetToday below reads the system
    // clock.
    ASSERT_FALSE(Clock::DateOverride(date));
    TMjD_Date calendar;
    ASSERT_TRUE(calendar.SetToday());
    EXPECT_GT(calendar.DayNumber, 0);
    EXPECT_EQ(std::strlen(calendar.Text), 10u);

    // The same day as the clock's text, unless midnight passed in between.
    char before[Clock::DateTextSize], after[Clock::DateTextSize];
    ASSERT_TRUE(Clock::LocalDateText(before));
    ASSERT_TRUE(calendar.SetToday());
    ASSERT_TRUE(Clock::LocalDateText(after));
    if (std::strcmp(before, after) == 0) {
        const std::string mmddyy = before;
        const std::string text = calendar.Text;
        // The clock's text has the month at 0–1, the day at 3–4 and the year's last two digits at
        // 6–7. Text has them at 5, 8 and 2, so 2000-02-06 pairs "02", "06" and "00" in both.
        EXPECT_EQ(text.substr(2, 2), mmddyy.substr(6, 2)) << text << " " << mmddyy;
        EXPECT_EQ(text.substr(5, 2), mmddyy.substr(0, 2)) << text << " " << mmddyy;
        EXPECT_EQ(text.substr(8, 2), mmddyy.substr(3, 2)) << text << " " << mmddyy;
    }
}
