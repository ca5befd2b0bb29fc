// DailySeed.h: the published seed of each UTC day's daily board, a pure function of the date, so
// the game deals the day's board offline and the score service deals the same one.
#pragma once

#include <cstdint>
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

}  // namespace game::rules
