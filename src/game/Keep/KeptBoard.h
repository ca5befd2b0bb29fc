// KeptBoard.h: a game in progress as the user record keeps it (its levelData member), and the
// checks a snapshot read from a file must pass before a launch resumes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/Board/BoardPicture.h"
#include "game/GameData/LevelData.h"

namespace game {

struct KeptBoard {
    // No positions: the board had just been cleared, and the stage is dealt afresh.
    BoardPicture board;
    int32_t stage = 1;
    int32_t score = 0;
    int32_t expandLeft = 0;

    // The record's form: `cells` as the record has always described it (index, then 1 for a
    // digit or 0 for an empty place), `digits` with what each position shows.
    LevelData ToLevelData() const;
    // None for the empty snapshot (nothing kept) and for one that does not hold together; then
    // `why` says what is wrong (it stays empty for the empty snapshot).
    static std::optional<KeptBoard> FromLevelData(const LevelData& level, std::string& why);

    bool operator==(const KeptBoard&) const = default;
};

}  // namespace game
