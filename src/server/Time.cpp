// Time.cpp: days from the civil calendar and back (the proleptic Gregorian one, as ISO-8601).
#include "server/Time.h"

#include <chrono>
#include <cstdio>

namespace server {
namespace {

constexpr int64_t kDayMs = 86'400'000;

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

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
    const int64_t inDay = unixMs - days * kDayMs;
    int64_t y, m, d;
    CivilFromDays(days, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                  static_cast<long long>(inDay / 3'600'000),
                  static_cast<long long>(inDay / 60'000 % 60),
                  static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
    return buf;
}

std::optional<int64_t> DayStartMs(const std::string& isoDate) {
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (isoDate[i] < '0' || isoDate[i] > '9') return std::nullopt;
    const int64_t y = std::stoll(isoDate.substr(0, 4));
    const int64_t m = std::stoll(isoDate.substr(5, 2));
    const int64_t d = std::stoll(isoDate.substr(8, 2));
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const int64_t days = DaysFromCivil(y, m, d);
    int64_t y2, m2, d2;
    CivilFromDays(days, y2, m2, d2);
    if (y2 != y || m2 != m || d2 != d) return std::nullopt;  // 2027-02-30 and the like
    return days * kDayMs;
}

}  // namespace server
