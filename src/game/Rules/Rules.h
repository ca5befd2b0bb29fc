// Rules.h: the board's rules without a scene: dealing, pairs and their paths, removal of empty
// rows, expansion and its limit, the checks after a move, and the score. The board's components
// and the replay both call these, so what the game decides and what a replay decides are one.
//
// A board here is its grid, its width and how many positions are in use. `placed` counts the
// positions that take part in play: on the scene's board the ones whose cell has come (during a
// deal or an expansion the grid holds a few more for a moment); with no scene, all of them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Services.h"
#include "game/Board/BoardGrid.h"
#include "game/Board/PathRules.h"

namespace game::rules {

// Item counts dealt at every normal level; leftovers do not carry over.
inline constexpr int kExpandPerLevel = 5;
inline constexpr int kHammerPerLevel = 2;
inline constexpr int kTipsPerLevel = 3;

// Points of a removal before the stage multiplier.
inline constexpr int kRowBonus = 10;
inline constexpr int kNeighbourPoints = 1;
inline constexpr int kDistantPoints = 4;

// What a normal level deals at a stage: a small board on the first two stages, a wide one with
// the difficulty adjustment after.
struct StageShape {
    int cols = 6;
    int digits = 35;
    bool adjust = false;
};
StageShape ShapeOfStage(int32_t stage);

// The gameplay random stream of a run's stage: every digit dealt at that stage, adjustment
// included, comes from it and from nothing else, so a seed deals the same boards whatever else
// the game draws.
engine::Random StageStream(uint32_t runSeed, int32_t stage);

// The digits a normal level deals at `stage` of the run `runSeed`, in reading order, after the
// difficulty adjustment when the stage has one.
struct Deal {
    int cols = 6;
    std::vector<int> digits;
};
Deal DealStage(uint32_t runSeed, int32_t stage);

// ceil(total / cols) with the quotient in 32-bit floats, as the board has always counted rows.
int RowsFor(int totalCells, int cols);

// Five passes that re-roll a digit pairing with its right, lower, lower-right or lower-left
// neighbour among the first `totalCells` positions; draws from `random`.
void AdjustDifficulty(BoardGrid& board, int totalCells, engine::Random& random);
// One of those passes: each re-rolled digit is written at once, so later tests see it.
void AdjustPass(BoardGrid& board, int totalCells, engine::Random& random);

// Appends digits after the positions in use, starting on the last row when it has room.
void AppendDigits(BoardGrid& board, int& totalCells, int cols, const std::vector<int>& digits);

// The path test of two positions; a reading-order join needs both positions placed.
PathCheck PathBetween(const BoardGrid& board, int cols, int placed, int a, int b);
// Whether two positions form a removable pair: matching digits and a clear path.
bool CanRemove(const BoardGrid& board, int cols, int placed, int a, int b);
// Whether any removable pair is left among the placed positions.
bool AnyPair(const BoardGrid& board, int placed);

// A row is empty when every position of it in use is placed and holds 0.
bool RowEmpty(const BoardGrid& board, int cols, int totalCells, int placed, int row);
// The empty rows, from the last to the first, as the check after a removal lists them.
std::vector<int> EmptyRows(const BoardGrid& board, int cols, int totalCells, int placed);
// Closes up the positions of the first `positions` for which leaves[i] is set: the others keep
// their order in a new grid. Returns, for each remaining position, where it stood before.
std::vector<int> CloseUp(BoardGrid& board, int& totalCells, int cols, int positions,
                         const std::vector<char>& leaves);
// Removes whole rows (any order, repeats allowed) among the first `positions` positions.
std::vector<int> RemoveRows(BoardGrid& board, int& totalCells, int cols, int positions,
                            const std::vector<int>& rows);

// What the check after a removal decides once the empty rows have gone: a board with no
// position left is cleared (the next stage); one without a pair is left to its expansions.
enum class Verdict { Play, Cleared, NoPair };
Verdict AfterRows(const BoardGrid& board, int totalCells, int placed);

// The digits an expansion copies: every digit of the placed positions, in reading order.
std::vector<int> ExpansionDigits(const BoardGrid& board, int placed);
// Whether an expansion keeps the board within `maxPositions`.
bool CanExpand(const BoardGrid& board, int totalCells, int placed, int maxPositions);

// Base points of a removal by its straight-line length (0 across a row end): neighbours earn
// little, a pair joined across emptied cells or a row end more.
int BasePoints(float mag);
// Points of one removal before the multiplier, with the bonus of each emptied row.
int PairPoints(float mag, bool firstRowEmptied, bool secondRowEmptied);
// The score after `points` at `stage`, held at the largest 32-bit score rather than wrapping.
int32_t AddScore(int32_t score, int points, int32_t stage);
// With no pair left, whether the game ends: no expansion left, or none the board can take. An
// expansion already on its way saves the game as one left would.
bool NoPairEndsGame(int expandLeft, bool canExpand, bool expansionPending);

}  // namespace game::rules
