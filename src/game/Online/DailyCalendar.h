// DailyCalendar.h: the daily board's days: which were played, the streak and the time to the next
// board. Days are UTC dates ("YYYY-MM-DD"), the same for every player; only the clock time shown
// for the next board is the player's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::online {

// Days since 1970-01-01 of a "YYYY-MM-DD" date; none when it is not one.
std::optional<int64_t> DayNumber(const std::string& isoDate);

// The days played in a row up to today; a streak whose last day was yesterday still stands
// (today's board is still to be played).
int Streak(const std::vector<std::string>& played, const std::string& today);

// Seconds from `nowUnix` until the next UTC day begins (1 to 86,400).
int64_t SecondsToNextBoard(int64_t nowUnix);

// "HH:MM" of a moment on the player's clock, `offsetMinutes` east of UTC.
std::string LocalClock(int64_t unixSeconds, int offsetMinutes);

// "5 小时 12 分" / "12 分" / "不到 1 分": a wait, for the daily panel.
std::string WaitText(int64_t seconds);

// The month of `isoDate` laid out for a calendar: its length, the weekday its first day falls
// on (0 = Monday) and its title ("2027 年 1 月").
struct MonthView {
    int year = 1970, month = 1, days = 31, firstWeekday = 3;
    std::string title;
};
MonthView MonthOf(const std::string& isoDate);

}  // namespace game::online
