// DifficultyAdjust.cpp: the adjustment of the rules, drawing from the shared generator.
#include "game/DifficultyAdjust.h"

#include "engine/Services.h"
#include "game/Board/BoardGrid.h"
#include "game/Rules/Rules.h"

namespace game {

void DifficultyAdjust::Adjust(BoardGrid& board) {
    rules::AdjustDifficulty(board, totalCells_, *engine::Svc().random);
}

void DifficultyAdjust::doAdjust(BoardGrid& board) {
    rules::AdjustPass(board, totalCells_, *engine::Svc().random);
}

}  // namespace game
