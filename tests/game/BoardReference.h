// BoardReference.h: the pair search exactly as the rules are written, through the board's own
// path test: every later position against every digit. Slow; the yardstick that tests and the
// search benchmark hold the board's linear search against.
#pragma once

#include <vector>

#include "game/Board/PairSearch.h"
#include "game/GameController.h"

namespace game::test {

// Every removable pair in the order (first index, second index).
inline std::vector<CellPair> FindAllCanEliminateReference(const GameController& gc) {
    std::vector<CellPair> out;
    const int n = gc.SearchPositions();
    for (int i = 0; i < n; ++i) {
        if (gc.IsCellEmpty(i)) continue;
        for (int j = i + 1; j < n; ++j)
            if (gc.CanEliminate(gc.board, i, j)) out.emplace_back(i, j);
    }
    return out;
}

inline bool CheckCanEliminateReference(const GameController& gc) {
    const int n = gc.SearchPositions();
    for (int i = 0; i < n; ++i) {
        if (gc.IsCellEmpty(i)) continue;
        for (int j = i + 1; j < n; ++j)
            if (gc.CanEliminate(gc.board, i, j)) return true;
    }
    return false;
}

}  // namespace game::test
