// DailyCalendar.cpp: civil dates from day numbers and back (Howard Hinnant's algorithms).
#include "game/Online/DailyCalendar.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace game::online {

namespace {

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool Leap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int64_t y, int64_t m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

bool Parse(const std::string& iso, int& y, int& m, int& d) {
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (iso[i] < '0' || iso[i] > '9') return false;
    y = std::stoi(iso.substr(0, 4));
    m = std::stoi(iso.substr(5, 2));
    d = std::stoi(iso.substr(8, 2));
    return m >= 1 && m <= 12 && d >= 1 && d <= DaysIn(y, m);
}

}  // namespace

std::optional<int64_t> DayNumber(const std::string& isoDate) {
    int y = 0, m = 0, d = 0;
    if (!Parse(isoDate, y, m, d)) return std::nullopt;
    return DaysFromCivil(y, m, d);
}

int Streak(const std::vector<std::string>& played, const std::string& today) {
    const std::optional<int64_t> t = DayNumber(today);
    if (!t) return 0;
    std::set<int64_t> days;
    for (const std::string& p : played)
        if (std::optional<int64_t> n = DayNumber(p)) days.insert(*n);
    int64_t day = days.count(*t) ? *t : *t - 1;
    int streak = 0;
    while (days.count(day)) {
        ++streak;
        --day;
    }
    return streak;
}

int64_t SecondsToNextBoard(int64_t nowUnix) {
    const int64_t into = ((nowUnix % 86400) + 86400) % 86400;
    return 86400 - into;
}

std::string LocalClock(int64_t unixSeconds, int offsetMinutes) {
    const int64_t local = unixSeconds + static_cast<int64_t>(offsetMinutes) * 60;
    const int64_t into = ((local % 86400) + 86400) % 86400;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(into / 3600),
                  static_cast<int>(into % 3600 / 60));
    return text;
}

std::string WaitText(int64_t seconds) {
    const int64_t minutes = seconds / 60;
    if (minutes < 1) return "不到 1 分";
    const int64_t h = minutes / 60, m = minutes % 60;
    if (h == 0) return std::to_string(m) + " 分";
    return std::to_string(h) + " 小时 " + std::to_string(m) + " 分";
}

MonthView MonthOf(const std::string& isoDate) {
    MonthView v;
    int y = 1970, m = 1, d = 1;
    if (!Parse(isoDate, y, m, d)) return v;
    v.year = y;
    v.month = m;
    v.days = DaysIn(y, m);
    // 1970-01-01 was a Thursday (3 with Monday as 0).
    const int64_t first = DaysFromCivil(y, m, 1);
    v.firstWeekday = static_cast<int>(((first % 7) + 7 + 3) % 7);
    v.title = std::to_string(y) + " 年 " + std::to_string(m) + " 月";
    return v;
}

}  // namespace game::online
