// DailySeed.h: the published seed of each UTC day's daily board, a pure function of the date, so
// the game deals the day's board offline and the score service deals the same one; and the
// calendar of those dates (proleptic Gregorian, without the C library's time zone state).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::rules {

// FNV-1a of "daily:YYYY-MM-DD", folded to 31 bits so every client's JSON reads it exactly.
constexpr uint32_t DailySeed(std::string_view isoDate) {
    uint32_t h = 2166136261u;
    for (char c : std::string_view("daily:"))
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    for (char c : isoDate)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h & 0x7FFFFFFFu;
}

// "YYYY-MM-DD" of the UTC day that holds `unixSeconds`.
std::string IsoDateOf(int64_t unixSeconds);

struct CivilDate {
    int64_t year = 1970, month = 1, day = 1;
};

// Days since 1970-01-01 of a date, and the date of such a day (Howard Hinnant's algorithms),
// valid far past 9999.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
CivilDate CivilFromDays(int64_t days);

// A "YYYY-MM-DD" that names a real date; none otherwise (2027-02-30, 2027-1-04, ...).
std::optional<CivilDate> ParseIsoDate(std::string_view isoDate);

}  // namespace game::rules
