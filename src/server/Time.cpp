// Time.cpp: the service's clock, and its moments as ISO-8601 text on the game's UTC calendar.
#include "server/Time.h"

#include <chrono>
#include <cstdio>

#include "game/Rules/DailySeed.h"

namespace server {
namespace {

constexpr int64_t kDayMs = 86'400'000;

// Integer division truncates toward zero, so one is taken off when a remainder is left and the
// signs differ: -1 over kDayMs gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string IsoTime(int64_t unixMs) {
    const int64_t days = FloorDiv(unixMs, kDayMs);
    // Flooring keeps this within 0 to kDayMs - 1 even before 1970: for unixMs -1 the day is -1 and
    // this is 86,399,999, printed as 23:59:59.999.
    const int64_t inDay = unixMs - days * kDayMs;
    const game::rules::CivilDate c = game::rules::CivilFromDays(days);
    // A four-digit year takes 24 characters and the terminator; snprintf cuts off anything beyond
    // the buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(c.year), static_cast<long long>(c.month),
                  static_cast<long long>(c.day), static_cast<long long>(inDay / 3'600'000),
                  static_cast<long long>(inDay / 60'000 % 60),
                  static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
    return buf;
}

std::optional<int64_t> DayStartMs(const std::string& isoDate) {
    const std::optional<game::rules::CivilDate> c = game::rules::ParseIsoDate(isoDate);
    // Text that does not parse as a date gives nothing, which stays distinct from 0, the start of
    // 1970-01-01.
    if (!c) return std::nullopt;
    return game::rules::DaysFromCivil(c->year, c->month, c->day) * kDayMs;
}

}  // namespace server
