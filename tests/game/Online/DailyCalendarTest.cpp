// DailyCalendarTest.cpp: the daily board's streak, month and clock, in UTC days.
#include <gtest/gtest.h>

#include "game/Online/DailyCalendar.h"

namespace game::online {
namespace {

// Today is passed to Streak as an argument, so the table gives the same results on whichever day
// it runs. A missing today does not end the streak, because counting may start from yesterday, but
// missing both days gives 0.
TEST(DailyCalendar, TheStreakCountsUtcDaysInARowAndStandsUntilTodayIsMissed) {
    struct Case {
        const char* what;
        std::vector<std::string> played;
        int streak;
    };
    const std::string today = "2027-03-01";
    // 2027 is no leap year, so 28 February is the day before today. In the gap row the count
    // starts at the 28th, takes the 27th and stops at the missing 26th, giving 2. A date listed
    // twice counts once.
    const Case cases[] = {
        {"nothing played", {}, 0},
        {"today", {"2027-03-01"}, 1},
        {"yesterday only: today is still to come", {"2027-02-28"}, 1},
        {"across a month end", {"2027-02-27", "2027-02-28", "2027-03-01"}, 3},
        {"a gap ends it", {"2027-02-25", "2027-02-27", "2027-02-28"}, 2},
        {"two days ago: broken", {"2027-02-27"}, 0},
        {"in any order, twice over", {"2027-03-01", "2027-02-28", "2027-03-01"}, 2},
        {"dates that are none are ignored", {"2027-02-29", "yesterday", "2027-03-01"}, 1},
        {"a day in the future does not count", {"2027-03-02"}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Streak(c.played, today), c.streak) << c.what;
    // Leap days join the days around them.
    EXPECT_EQ(Streak({"2028-02-28", "2028-02-29", "2028-03-01"}, "2028-03-01"), 3);
}

TEST(DailyCalendar, MonthsDatesAndTheWaitForTheNextBoard) {
    EXPECT_EQ(DayNumber("1970-01-01"), 0);
    EXPECT_EQ(DayNumber("2027-01-04"), 20822);
    // Century years are leap years only when divisible by 400, so 29 February is refused in 2100
    // and accepted in 2000 below. The unpadded month in 2027-1-04 is refused too.
    for (const char* bad :
         {"2027-02-29", "2100-02-29", "2027-13-01", "2027-1-04", "", "abcd-ef-gh"})
        EXPECT_FALSE(DayNumber(bad)) << bad;
    EXPECT_TRUE(DayNumber("2000-02-29"));

    const MonthView jan = MonthOf("2027-01-04");
    EXPECT_EQ(jan.days, 31);
    // Weekdays count from Monday as 0, which makes Friday 4.
    EXPECT_EQ(jan.firstWeekday, 4);  // 1 January 2027 is a Friday
    EXPECT_EQ(jan.title, "2027 年 1 月");
    EXPECT_EQ(MonthOf("2028-02-10").days, 29);
    EXPECT_EQ(MonthOf("2100-02-10").days, 28);
    EXPECT_EQ(MonthOf("2027-03-15").firstWeekday, 0);  // a Monday

    EXPECT_EQ(SecondsToNextBoard(0), 86400);
    EXPECT_EQ(SecondsToNextBoard(86399), 1);
    // One hour into the second day leaves 86400 - 3600 = 82800 seconds.
    EXPECT_EQ(SecondsToNextBoard(86400 + 3600), 82800);
    // One second before the epoch is still one second before a midnight; a plain C++ remainder
    // would be negative here.
    EXPECT_EQ(SecondsToNextBoard(-1), 1);
    // The next board comes at midnight UTC: 08:00 in Beijing, 19:00 the day before in New York
    // (winter), 05:30 in India.
    EXPECT_EQ(LocalClock(86400, 480), "08:00");
    // The offset is in minutes east of UTC: 86400 - 300 * 60 = 68400 seconds, which is 19:00.
    EXPECT_EQ(LocalClock(86400, -300), "19:00");
    EXPECT_EQ(LocalClock(86400, 330), "05:30");
    EXPECT_EQ(WaitText(59), "不到 1 分");
    // Leftover seconds are dropped, so 725 seconds reads as 12 minutes.
    EXPECT_EQ(WaitText(12 * 60 + 5), "12 分");
    EXPECT_EQ(WaitText(5 * 3600 + 12 * 60), "5 小时 12 分");
}

}  // namespace
}  // namespace game::online
