// WallClock.h: the calendar time the daily board is dated by, and the player's UTC offset for
// the clock time shown; the program sets the offset, tests set both.
#pragma once

#include <cstdint>
#include <functional>

namespace game::online {

struct WallClock {
    std::function<int64_t()> now;  // Unix seconds; the system clock unless set
    int offsetMinutes = 0;         // the player's zone, east of UTC
    int64_t Now() const;
};

WallClock& TheWallClock();

}  // namespace game::online
