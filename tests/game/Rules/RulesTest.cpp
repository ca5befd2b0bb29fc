// RulesTest.cpp: the rules' dealing, score and end of game without a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/Rules/Match.h"
#include "game/Rules/Rules.h"

namespace game::rules {
namespace {

// Checks the game rules as plain function calls, with fixed seeds and hand-made boards in place of
// a scene. A deal is rebuilt step by step from its random stream, so the order of draws is pinned
// as well as the result. Boards are flat runs of digits cut into rows by a column count, with 0
// for an emptied cell and a running total that the append and remove calls update. The last test
// drives a whole match to see those rules refuse a move.
TEST(Rules, EachStageDealsItsShapeFromItsOwnStream) {
    struct Case {
        int stage, cols, digits;
    };
    for (const Case c : {Case{1, 6, 35}, Case{2, 6, 35}, Case{3, 9, 70}, Case{12, 9, 70}}) {
        const Deal deal = DealStage(99, c.stage);
        EXPECT_EQ(deal.cols, c.cols) << c.stage;
        ASSERT_EQ(deal.digits.size(), static_cast<size_t>(c.digits)) << c.stage;
        for (int d : deal.digits)
            EXPECT_TRUE(d >= 1 && d <= 9);
        EXPECT_EQ(deal.digits, DealStage(99, c.stage).digits) << "the same seed deals the same";
    }
    EXPECT_NE(DealStage(99, 1).digits, DealStage(99, 2).digits);
    EXPECT_NE(DealStage(99, 1).digits, DealStage(100, 1).digits);
    // Stage 1 deals the stream's first digits as they come; stage 3 adjusts them with the
    // same stream's next draws.
    engine::Random one = StageStream(99, 1);
    for (int d : DealStage(99, 1).digits)
        EXPECT_EQ(d, one.RangeInclusive(1, 9));
    // One stream object must serve both the 70 raw draws and the adjustment; a fresh one for the
    // adjustment would repeat the first draws and give another board.
    engine::Random three = StageStream(99, 3);
    std::vector<int> raw(70);
    for (int& d : raw)
        d = three.RangeInclusive(1, 9);
    BoardGrid grid;
    int total = 0;
    AppendDigits(grid, total, 9, raw);
    AdjustDifficulty(grid, total, three);
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(DealStage(99, 3).digits[static_cast<size_t>(i)], grid.AtIndex(i)) << i;
    // If no digit had changed, the loop above would pass even with the adjustment skipped.
    EXPECT_NE(DealStage(99, 3).digits, raw) << "seed 99's third board has neighbour pairs";
}

TEST(Rules, PointsOfARemovalAndTheMultiplier) {
    const float diagonal = std::sqrt(2.0f);
    struct Case {
        float mag;
        bool first, second;
        int points;
    };
    // Only distances of 1 and the square root of 2 earn 1 point, others 4, and each true flag adds
    // 10: 3.0 with both gives 4 + 20 = 24.
    for (const Case c :
         {Case{1.0f, false, false, 1}, Case{diagonal, false, false, 1}, Case{0.0f, false, false, 4},
          Case{2.0f, false, false, 4}, Case{1.0f, true, false, 11}, Case{1.0f, true, true, 21},
          Case{3.0f, true, true, 24}, Case{1.00002f, false, false, 4}})
        EXPECT_EQ(PairPoints(c.mag, c.first, c.second), c.points) << c.mag;
    EXPECT_EQ(AddScore(10, 21, 3), 73);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(AddScore(kMax - 5, 24, 1), kMax);
    // Here the product 24 * kMax alone overflows, while the case above overflows in the sum.
    EXPECT_EQ(AddScore(0, 24, kMax), kMax);
}

TEST(Rules, NoPairEndsTheGameOnlyWithNoExpansionToCome) {
    EXPECT_FALSE(NoPairEndsGame(1, true, false));
    EXPECT_TRUE(NoPairEndsGame(0, true, false));
    EXPECT_TRUE(NoPairEndsGame(3, false, false)) << "a board at its limit cannot grow";
    EXPECT_FALSE(NoPairEndsGame(0, true, true)) << "a pressed expansion is on its way";
}

TEST(Rules, RowsCloseUpFromTheLastAndExpansionsStopAtTheLimit) {
    // 6 columns, 4 rows: rows 1 and 3 empty.
    BoardGrid grid;
    int total = 0;
    // The last row is partial: 20 cells make three full rows and two cells.
    AppendDigits(grid, total, 6, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 7, 8, 9, 1, 2, 3, 0, 0});
    EXPECT_EQ(EmptyRows(grid, 6, total, total), (std::vector<int>{3, 1}));
    EXPECT_EQ(EmptyRows(grid, 6, total, 12), (std::vector<int>{1})) << "unplaced rows stay";
    const std::vector<int> from = RemoveRows(grid, total, 6, total, {3, 1});
    EXPECT_EQ(total, 12);
    EXPECT_EQ(grid.rows(), 2);
    // New index 6 held old index 12, since the six cells of row 1 went from before it.
    EXPECT_EQ(from[6], 12);
    EXPECT_EQ(grid.AtIndex(6), 7);
    EXPECT_EQ(ExpansionDigits(grid, total).size(), 12u);
    // 12 cells plus 12 appended digits make exactly 24, so the limit itself is still allowed.
    EXPECT_TRUE(CanExpand(grid, total, total, 24));
    EXPECT_FALSE(CanExpand(grid, total, total, 23));
}

TEST(Rules, AMatchStartsWithTheLevelsItemsAndRefusesAnExpansionPastTheLimit) {
    // Expanding the 35 dealt digits would need 70 cells, over the limit of 60.
    Match m(5, /*maxPositions=*/60);
    EXPECT_EQ(m.TotalCells(), 35);
    EXPECT_EQ(m.ExpandLeft(), kExpandPerLevel);
    EXPECT_EQ(m.HammerLeft(), kHammerPerLevel);
    EXPECT_EQ(m.TipsLeft(), kTipsPerLevel);
    EXPECT_EQ(m.Expand(), "an expansion past the board's size limit");
    EXPECT_EQ(m.ExpandLeft(), kExpandPerLevel) << "a refused expansion costs nothing";
}

}  // namespace
}  // namespace game::rules
