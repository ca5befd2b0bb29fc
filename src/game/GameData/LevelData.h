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
    // Which kept game this is: each copy of the game that keeps one writes a number larger than
    // any it has seen, so a copy learns that another (a second tab or process) kept a newer game
    // since it last looked (GameLocalDataManager). 0, and not written, for a snapshot made
    // without the keep switch, so a record that never kept a game keeps its bytes.
    int32_t generation = 0;

    // Whether it holds no game (a kept game that ended keeps its generation).
    bool Empty() const {
        return cells.empty() && digits.empty() && stage == 0 && expandLeft == 0 && score == 0 &&
               cols == 0;
    }
    bool operator==(const LevelData&) const = default;
};

}  // namespace game
