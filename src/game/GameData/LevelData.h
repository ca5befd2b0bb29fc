// LevelData.h: a board snapshot carried inside the user record (always stored empty by the game).
#pragma once

#include <cstdint>
#include <vector>

namespace game {

struct LevelData {
    // Two entries per cell view: its board index, then 1 for a digit or 0 for an empty place.
    std::vector<int32_t> cells;
    int32_t stage = 0;
    int32_t expandLeft = 0;
    int32_t score = 0;
    int32_t cols = 0;

    bool operator==(const LevelData&) const = default;
};

}  // namespace game
