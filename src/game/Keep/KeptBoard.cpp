// KeptBoard.cpp: a kept game to and from the record's snapshot, with the checks of a read one.
#include "game/Keep/KeptBoard.h"

#include <string>

#include "game/GameController.h"
#include "game/GameData/GameData.h"

namespace game {

// Turns a kept game into the record's flat snapshot and back. Writing does no checks, while
// reading tests the whole snapshot before handing out a board. Both directions rely on one layout:
// position i owns cells[2 * i], cells[2 * i + 1] and digits[i]. An emptied place that showed 7 at
// position 3 is written as 3, 0 and 7, and read back as value 0 showing 7.
LevelData KeptBoard::ToLevelData() const {
    LevelData level;
    const size_t n = board.size();
    level.cells.resize(2 * n);
    level.digits.resize(n);
    for (size_t i = 0; i < n; ++i) {
        level.cells[2 * i] = static_cast<int32_t>(i);
        level.cells[2 * i + 1] = board.Value(i) != 0 ? 1 : 0;
        level.digits[i] = board.Shown(i);
    }
    level.stage = stage;
    level.expandLeft = expandLeft;
    level.score = score;
    level.cols = board.cols;
    return level;
}

std::optional<KeptBoard> KeptBoard::FromLevelData(const LevelData& level, std::string& why) {
    why.clear();
    if (level.Empty()) return std::nullopt;
    // Lets each failed check fill `why` and return nothing in one statement; `why` alone tells
    // damage from an empty snapshot.
    auto bad = [&why](std::string text) {
        why = std::move(text);
        return std::nullopt;
    };
    if (level.cols != 6 && level.cols != 9)
        return bad("columns " + std::to_string(level.cols) + " (a board has 6 or 9)");
    // Any stage play reaches: it stops at the largest an int holds, and scores saturate.
    if (level.stage < 1) return bad("stage " + std::to_string(level.stage));
    if (level.score < 0) return bad("score " + std::to_string(level.score));
    if (level.expandLeft < 0 || level.expandLeft > GameData::kMaxItemCount)
        return bad("expansions left " + std::to_string(level.expandLeft));
    const size_t n = level.digits.size();
    // Must precede the loop, which reads two cell entries for each digit with no bounds check of
    // its own.
    if (level.cells.size() != 2 * n)
        return bad(std::to_string(level.cells.size()) + " cell entries for " + std::to_string(n) +
                   " digits");
    if (n > static_cast<size_t>(GameController::kMaxPositions))
        return bad(std::to_string(n) + " positions");
    // Filled locally and returned only after the last position passes, so a bad entry midway never
    // yields a partial board.
    KeptBoard kept;
    kept.board.cols = level.cols;
    kept.board.positions.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t index = level.cells[2 * i];
        const int32_t flag = level.cells[2 * i + 1];
        const int32_t digit = level.digits[i];
        if (index != static_cast<int32_t>(i))
            return bad("cell " + std::to_string(i) + " names index " + std::to_string(index));
        if (flag != 0 && flag != 1)
            return bad("cell " + std::to_string(i) + " is marked " + std::to_string(flag));
        if (digit < 1 || digit > 9)
            return bad("cell " + std::to_string(i) + " shows " + std::to_string(digit));
        kept.board.positions[i] = BoardPicture::Position(flag ? digit : 0, digit);
    }
    kept.stage = level.stage;
    kept.score = level.score;
    kept.expandLeft = level.expandLeft;
    return kept;
}

}  // namespace game
