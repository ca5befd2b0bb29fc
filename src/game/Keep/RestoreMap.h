// RestoreMap.h: which position of the board now each position of an earlier picture is, so an
// undo moves the views it keeps to their old places instead of showing every position afresh.
#pragma once

#include <vector>

#include "game/Board/BoardPicture.h"

namespace game {

// For each position of `before`, the position of `now` that it has become, or -1 where the move
// took it away (a row that closed). A move changes a board in two ways only: it empties a few
// positions (which keep their digit greyed), and rows close (every position of a row, the last
// one possibly short) or rows are added at the end (an expansion). So the rows of the smaller
// board are the rows of the larger one in order, less some, each either equal or differing in
// emptied places only; the search finds those rows, taking the rows that closed to have held at
// most two digits (a pair, or one knocked cell). Pictures of another width, or that no such
// match explains, give each position its own index (or -1 past `now`'s end).
std::vector<int> MapRestoredPositions(const BoardPicture& before, const BoardPicture& now);

}  // namespace game
