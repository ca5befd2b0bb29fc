// DailyCalendar.cpp: the daily panel's days, streak and waits.
#include "game/Online/DailyCalendar.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "game/Rules/DailySeed.h"

namespace game::online {

std::optional<int64_t> DayNumber(const std::string& isoDate) {
    const std::optional<rules::CivilDate> c = rules::ParseIsoDate(isoDate);
    if (!c) return std::nullopt;
    return rules::DaysFromCivil(c->year, c->month, c->day);
}

// Unreadable dates in the list are skipped and the set folds a date listed twice into one day. An
// unreadable today gives 0.
int Streak(const std::vector<std::string>& played, const std::string& today) {
    const std::optional<int64_t> t = DayNumber(today);
    if (!t) return 0;
    std::set<int64_t> days;
    for (const std::string& p : played)
        if (std::optional<int64_t> n = DayNumber(p)) days.insert(*n);
    // Played on the 1st, 2nd and 4th with today the 5th: the count starts at the 4th and stops at
    // the missing 3rd, so the streak is 1.
    int64_t day = days.count(*t) ? *t : *t - 1;
    int streak = 0;
    while (days.count(day)) {
        ++streak;
        --day;
    }
    return streak;
}

int64_t SecondsToNextBoard(int64_t nowUnix) {
    // The remainder of a negative number is negative in C++, so a day is added and reduced again:
    // -1 gives 86399, one second to wait. At midnight it is 0 and the wait is a full day.
    const int64_t into = ((nowUnix % 86400) + 86400) % 86400;
    return 86400 - into;
}

std::string LocalClock(int64_t unixSeconds, int offsetMinutes) {
    const int64_t local = unixSeconds + static_cast<int64_t>(offsetMinutes) * 60;
    // 82800 (23:00 UTC) at +480 minutes is 111600, which is 25200 into the next day: "07:00".
    const int64_t into = ((local % 86400) + 86400) % 86400;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(into / 3600),
                  static_cast<int>(into % 3600 / 60));
    return text;
}

std::string WaitText(int64_t seconds) {
    // Seconds are dropped: 3599 gives 59 minutes, 7260 gives 2 hours 1 minute.
    const int64_t minutes = seconds / 60;
    if (minutes < 1) return "不到 1 分";
    const int64_t h = minutes / 60, m = minutes % 60;
    if (h == 0) return std::to_string(m) + " 分";
    return std::to_string(h) + " 小时 " + std::to_string(m) + " 分";
}

MonthView MonthOf(const std::string& isoDate) {
    MonthView v;
    const std::optional<rules::CivilDate> c = rules::ParseIsoDate(isoDate);
    // An unreadable date leaves the defaults and an empty title.
    if (!c) return v;
    const int y = static_cast<int>(c->year), m = static_cast<int>(c->month);
    v.year = y;
    v.month = m;
    const int64_t first = rules::DaysFromCivil(y, m, 1);
    // The length is the distance between two firsts, which covers leap years; December's next
    // first is month 12 % 12 + 1 = 1 of y + 1.
    v.days = static_cast<int>(rules::DaysFromCivil(m == 12 ? y + 1 : y, m % 12 + 1, 1) - first);
    // 1970-01-01 was a Thursday (3 with Monday as 0).
    v.firstWeekday = static_cast<int>(((first % 7) + 7 + 3) % 7);
    v.title = std::to_string(y) + " 年 " + std::to_string(m) + " 月";
    return v;
}

}  // namespace game::online
