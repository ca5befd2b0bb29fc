// PairSearch.h: finding every removable pair of a grid, in the order (first index, second index).
//
// FindPairsReference tests every later position against every digit, exactly as the rules are
// written; FindPairs gives the same pairs in the same order in time linear in the positions: a
// digit can only pair with the first digit along each forward line (right, down, down-left,
// down-right) or with the next digit in reading order, because anything farther is blocked on
// the line and therefore also in reading order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/Board/BoardGrid.h"

namespace game {

using CellPair = std::pair<int, int>;

namespace search {

// Board sizes for which the float walk of the path test is known to visit exactly the positions
// strictly between two cells on a diagonal, and to call straight exactly the rows, columns and
// diagonals (proved for every start row and length by a test). Every board the game can hold
// (at most GameController::kMaxPositions positions, 9 columns at most) lies within them; wider or
// taller boards take the reference enumeration.
constexpr int kFastMaxCols = 16;
constexpr int kFastMaxRows = 65536;

// Pairs among the first `positions` positions of the grid (positions past it take no part).
// With stopAtFirst the search ends at the first pair found (out may then hold just that one).
void FindPairsReference(const BoardGrid& board, int positions, std::vector<CellPair>* out,
                        bool stopAtFirst = false);
void FindPairs(const BoardGrid& board, int positions, std::vector<CellPair>* out,
               bool stopAtFirst = false);

// Whether any removable pair exists.
bool AnyPair(const BoardGrid& board, int positions);

}  // namespace search
}  // namespace game
