// Rules.cpp: dealing, pairs, rows, expansion and score of the board, without a scene.
#include "game/Rules/Rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/Board/PairSearch.h"

namespace game::rules {

namespace {
// Every position is a flat index in reading order, row * cols + column, and a 0 in the grid marks
// an emptied cell. Nothing is kept between calls: the caller holds the grid and its count of
// positions, and AppendDigits and CloseUp replace both together, so neither may be changed alone.
// Dealing draws from one random stream per stage. After a removal, EmptyRows finds the rows to
// drop, RemoveRows closes the board up, and AfterRows judges what is left.
constexpr int kSmallBoardDigits = 35;
constexpr int kSmallBoardCols = 6;
constexpr int kLargeBoardDigits = 70;
constexpr int kLargeBoardCols = 9;
constexpr int kLastSmallStage = 2;
constexpr int kAdjustPasses = 5;

bool NearlyEqual(float a, float b) {
    return std::fabs(a - b) < 1e-5f;
}
}  // namespace

// Stage 2 still gets 35 digits on 6 columns, and stage 3 is the first with 70 on 9 and the
// adjustment.
StageShape ShapeOfStage(int32_t stage) {
    const bool large = stage > kLastSmallStage;
    return {large ? kLargeBoardCols : kSmallBoardCols,
            large ? kLargeBoardDigits : kSmallBoardDigits, large};
}

// The seed fills the high 32 bits and the stage the low ones: seed 5 at stage 3 gives
// 0x0000000500000003. The unsigned cast keeps a negative stage from spreading its sign bits over
// the seed.
engine::Random StageStream(uint32_t runSeed, int32_t stage) {
    // The generator's seeding mixes the word, so run and stage side by side give unrelated
    // streams for neighbouring seeds and stages.
    return engine::Random((static_cast<uint64_t>(runSeed) << 32) | static_cast<uint32_t>(stage));
}

Deal DealStage(uint32_t runSeed, int32_t stage) {
    const StageShape shape = ShapeOfStage(stage);
    engine::Random stream = StageStream(runSeed, stage);
    Deal deal;
    deal.cols = shape.cols;
    deal.digits.resize(static_cast<size_t>(shape.digits));
    for (int& d : deal.digits)
        d = stream.RangeInclusive(1, 9);
    if (shape.adjust) {
        BoardGrid grid;
        int total = 0;
        AppendDigits(grid, total, shape.cols, deal.digits);
        // The adjustment goes on with the stream that dealt the digits, so the order and number of
        // draws are part of the deal. Changing either gives the same seed another board.
        AdjustDifficulty(grid, total, stream);
        for (int i = 0; i < total; ++i)
            deal.digits[static_cast<size_t>(i)] = grid.AtIndex(i);
    }
    return deal;
}

int RowsFor(int totalCells, int cols) {
    if (cols <= 0) return 0;
    return static_cast<int>(std::ceil(static_cast<float>(totalCells) / static_cast<float>(cols)));
}

void AdjustDifficulty(BoardGrid& board, int totalCells, engine::Random& random) {
    for (int pass = 0; pass < kAdjustPasses; ++pass)
        AdjustPass(board, totalCells, random);
}

void AdjustPass(BoardGrid& board, int totalCells, engine::Random& random) {
    const int rows = board.rows();
    const int cols = board.cols();
    // Testing only the second position is enough: it always comes later in reading order than the
    // first. The test matters on a short last row, where the grid has cells beyond totalCells.
    auto pairs = [&](int r1, int c1, int r2, int c2) {
        if (r2 * cols + c2 >= totalCells) return false;
        return path::CanMatchValues(board.At(r1, c1), board.At(r2, c2));
    };
    // The new digit is not tested again here and may pair once more, so a pass thins out the pairs
    // without ruling them out.
    auto reroll = [&](int r, int c) { board.Set(r, c, random.RangeInclusive(1, 9)); };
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

void AppendDigits(BoardGrid& board, int& totalCells, int cols, const std::vector<int>& digits) {
    // The old count is kept because it marks where the new digits start. With 35 positions on 6
    // columns, 3 more go to row 5 column 5, then row 6 columns 0 and 1, in a grid of 7 rows.
    const int oldTotal = totalCells;
    totalCells += static_cast<int>(digits.size());
    BoardGrid grid(RowsFor(totalCells, cols), cols);
    for (int i = 0; i < oldTotal; ++i)
        grid.Set(i / cols, i % cols, board.AtIndex(i));
    for (size_t i = 0; i < digits.size(); ++i) {
        const int index = oldTotal + static_cast<int>(i);
        grid.Set(index / cols, index % cols, digits[i]);
    }
    board = std::move(grid);
}

PathCheck PathBetween(const BoardGrid& board, int cols, int placed, int a, int b) {
    const CellPos pa{a / cols, a % cols};
    const CellPos pb{b / cols, b % cols};
    return path::IsPathClear(board, pa, pb, [&](CellPos p, CellPos q) {
        // A position whose cell has not come joins nothing.
        auto isPlaced = [&](CellPos c) {
            // Without the column test, row 0 column 6 on a 6-wide board would pass as index 6,
            // which is really row 1 column 0.
            return c.row >= 0 && c.col >= 0 && c.col < cols && c.row * cols + c.col < placed;
        };
        if (!isPlaced(p) || !isPlaced(q)) return false;
        return path::GridHeadAndTailClear(board, p, q);
    });
}

bool CanRemove(const BoardGrid& board, int cols, int placed, int a, int b) {
    if (!path::CanMatchValues(board.AtIndex(a), board.AtIndex(b))) return false;
    return PathBetween(board, cols, placed, a, b).clear;
}

bool AnyPair(const BoardGrid& board, int placed) {
    return search::AnyPair(board, placed);
}

// A short last row is judged by its positions in use alone. One that is not yet placed keeps its
// row from counting as empty, whatever the grid holds there.
bool RowEmpty(const BoardGrid& board, int cols, int totalCells, int placed, int row) {
    const int start = row * cols;
    for (int index = start; index < start + cols && index < totalCells; ++index)
        if (index >= placed || board.AtIndex(index) != 0) return false;
    return true;
}

std::vector<int> EmptyRows(const BoardGrid& board, int cols, int totalCells, int placed) {
    std::vector<int> list;
    for (int r = RowsFor(totalCells, cols) - 1; r >= 0; --r)
        if (RowEmpty(board, cols, totalCells, placed, r)) list.push_back(r);
    return list;
}

// `leaves` needs an entry for each of the first `positions`; anything beyond them is dropped. With
// 14 positions on 6 columns and row 0 leaving, old indices 6 to 13 become 0 to 7 on two rows.
std::vector<int> CloseUp(BoardGrid& board, int& totalCells, int cols, int positions,
                         const std::vector<char>& leaves) {
    std::vector<int> keptFrom;
    keptFrom.reserve(static_cast<size_t>(positions));
    for (int i = 0; i < positions; ++i)
        if (!leaves[static_cast<size_t>(i)]) keptFrom.push_back(i);
    totalCells = static_cast<int>(keptFrom.size());
    BoardGrid grid(RowsFor(totalCells, cols), cols);
    for (int i = 0; i < totalCells; ++i)
        grid.Set(i / cols, i % cols, board.AtIndex(keptFrom[static_cast<size_t>(i)]));
    board = std::move(grid);
    return keptFrom;
}

std::vector<int> RemoveRows(BoardGrid& board, int& totalCells, int cols, int positions,
                            const std::vector<int>& rows) {
    // Flags per position make a repeated row harmless and the order of `rows` irrelevant.
    std::vector<char> leaves(static_cast<size_t>(std::max(positions, 0)), 0);
    for (int r : rows)
        for (int i = std::max(r * cols, 0); i < r * cols + cols && i < positions; ++i)
            leaves[static_cast<size_t>(i)] = 1;
    return CloseUp(board, totalCells, cols, positions, leaves);
}

Verdict AfterRows(const BoardGrid& board, int totalCells, int placed) {
    // A cleared board looks for no pairs.
    if (totalCells == 0) return Verdict::Cleared;
    // `placed` may be larger than the shrunken board, so the search is held to the positions in
    // use.
    return AnyPair(board, std::min(totalCells, placed)) ? Verdict::Play : Verdict::NoPair;
}

std::vector<int> ExpansionDigits(const BoardGrid& board, int placed) {
    std::vector<int> values;
    for (int i = 0; i < placed; ++i)
        if (const int v = board.AtIndex(i); v != 0) values.push_back(v);
    return values;
}

// Emptied positions still take up room, since the copies go after them: 35 positions with 20
// digits left need 55. The digits are counted as ExpansionDigits collects them, and the two must
// stay in step.
bool CanExpand(const BoardGrid& board, int totalCells, int placed, int maxPositions) {
    int digits = 0;
    for (int i = 0; i < placed; ++i)
        digits += board.AtIndex(i) != 0;
    return totalCells + digits <= maxPositions;
}

// Length 1 is side by side and the root of 2 is diagonal. Everything else earns the distant
// points, including the 0 of a join across a row end.
int BasePoints(float mag) {
    if (NearlyEqual(mag, 1.0f) || NearlyEqual(mag, std::sqrt(2.0f))) return kNeighbourPoints;
    return kDistantPoints;
}

int PairPoints(float mag, bool firstRowEmptied, bool secondRowEmptied) {
    // Counted per cell: a pair that empties its own row earns the bonus twice.
    return BasePoints(mag) + (firstRowEmptied ? kRowBonus : 0) + (secondRowEmptied ? kRowBonus : 0);
}

int32_t AddScore(int32_t score, int points, int32_t stage) {
    // A long enough game reaches scores an int cannot hold: the score stops at the largest one
    // (a best score the record can always hold) instead of wrapping.
    constexpr int64_t kMaxScore = std::numeric_limits<int32_t>::max();
    // The product is widened to 64 bits before multiplying, and the sum below is 64-bit too. A
    // distant pair emptying two rows at stage 3 wins 24 * 3 = 72; added to 2147483600, that would
    // pass the limit, so the score stays at 2147483647.
    const int64_t won = std::min(static_cast<int64_t>(points) * stage, kMaxScore);
    return static_cast<int32_t>(std::min(score + won, kMaxScore));
}

// The pending expansion is tested first, so it keeps the game going even when expandLeft is
// already 0.
bool NoPairEndsGame(int expandLeft, bool canExpand, bool expansionPending) {
    if (expansionPending) return false;
    return expandLeft <= 0 || !canExpand;
}

}  // namespace game::rules
