// DailySeed.cpp: the UTC calendar of the daily boards' dates.
#include "game/Rules/DailySeed.h"

#include <cstdio>

namespace game::rules {

// Converts between Unix time, day numbers and calendar dates with integer arithmetic alone.
// Seconds are floored to a day number, so -1 falls on day -1, 1969-12-31, and CivilFromDays names
// that day. ParseIsoDate uses both conversions to prove that a date exists.
std::string IsoDateOf(int64_t unixSeconds) {
    const int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
    const CivilDate c = CivilFromDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(c.year),
                  static_cast<long long>(c.month), static_cast<long long>(c.day));
    return text;
}

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day at the end: 1970-01-01 belongs to year
    // 1969, era 4, day 306, and comes out as 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    // Division truncates towards zero, so negative days are shifted first to land in the era that
    // holds them.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CivilDate c;
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

std::optional<CivilDate> ParseIsoDate(std::string_view iso) {
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (iso[i] < '0' || iso[i] > '9') return std::nullopt;
    const auto number = [&](size_t from, size_t count) {
        int64_t n = 0;
        for (size_t i = from; i < from + count; ++i)
            n = n * 10 + (iso[i] - '0');
        return n;
    };
    const CivilDate c{number(0, 4), number(5, 2), number(8, 2)};
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31) return std::nullopt;
    // A day past the month's end comes back as another date.
    const CivilDate back = CivilFromDays(DaysFromCivil(c.year, c.month, c.day));
    // 2027-02-30 passes the range test but returns as 2027-03-02, so it is refused here.
    if (back.year != c.year || back.month != c.month || back.day != c.day) return std::nullopt;
    return c;
}

}  // namespace game::rules
