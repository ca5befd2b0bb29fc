// LevelData.h: a board snapshot carried inside the user record; empty unless the player keeps the
// game in progress.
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
    // The digit each position shows, in index order (an empty place keeps its greyed digit).
    // Written only when it holds any, so an empty snapshot keeps its five members.
    std::vector<int32_t> digits;

    bool operator==(const LevelData&) const = default;
};

}  // namespace game
