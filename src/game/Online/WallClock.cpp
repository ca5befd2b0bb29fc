// WallClock.cpp: the system clock behind the daily board's date.
#include "game/Online/WallClock.h"

#include <chrono>

namespace game::online {

int64_t WallClock::Now() const {
    if (now) return now();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WallClock& TheWallClock() {
    static WallClock clock;
    return clock;
}

}  // namespace game::online
