// DifficultyAdjust.cpp: five passes of re-rolling easy neighbour pairs.
#include "game/DifficultyAdjust.h"

#include "engine/Services.h"
#include "game/Board/BoardGrid.h"
#include "game/Board/PathRules.h"

namespace game {

namespace {
constexpr int kPasses = 5;
}

void DifficultyAdjust::Adjust(BoardGrid& board) {
    // One pass is not enough: a re-rolled digit may pair again, either with the same neighbour or
    // with one whose check is already over.
    for (int pass = 0; pass < kPasses; ++pass)
        doAdjust(board);
}

void DifficultyAdjust::doAdjust(BoardGrid& board) {
    const int rows = board.rows();
    const int cols = board.cols();
    const int totalCells = totalCells_;
    auto pairs = [&](int r1, int c1, int r2, int c2) {
        // The last row may be short. With 9 columns and 20 cells, row 2 column 2 is index 20,
        // which is refused, so unused positions are never given a digit.
        if (r2 * cols + c2 >= totalCells) return false;
        return path::CanMatchValues(board.At(r1, c1), board.At(r2, c2));
    };
    auto reroll = [&](int r, int c) {
        board.Set(r, c, engine::Svc().random->RangeInclusive(1, 9));
    };
    // In reading order all four neighbours have a higher index, so each re-rolled digit is itself
    // compared later in the same pass, with its new value.
    for (int i = 0; i < totalCells; ++i) {
        const int r = i / cols;
        const int c = i % cols;
        if (c + 1 < cols && pairs(r, c, r, c + 1)) reroll(r, c + 1);
        if (r + 1 < rows) {
            if (pairs(r, c, r + 1, c)) reroll(r + 1, c);
            if (c + 1 < cols && pairs(r, c, r + 1, c + 1)) reroll(r + 1, c + 1);
            if (c > 0 && pairs(r, c, r + 1, c - 1)) reroll(r + 1, c - 1);
        }
    }
}

}  // namespace game
