// Time.h: the service's clock and the UTC calendar it needs (days, ISO-8601 text), without the
// C library's time zones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

int64_t NowMs();
// "YYYY-MM-DDTHH:MM:SS.mmmZ"
std::string IsoTime(int64_t unixMs);
// The start of a "YYYY-MM-DD" day in unix milliseconds, or nothing when it is no real date.
std::optional<int64_t> DayStartMs(const std::string& isoDate);

}  // namespace server
