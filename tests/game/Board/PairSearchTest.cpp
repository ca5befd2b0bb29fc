// PairSearchTest.cpp: the linear pair search gives exactly the reference enumeration's pairs, in
// the same order, and the float walk it relies on behaves as claimed within its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/Board/BoardGrid.h"
#include "game/Board/PairSearch.h"
#include "game/Board/PathRules.h"

using namespace game;

namespace {

// A grid of `positions` values in reading order on `cols` columns; the rest of the last row is 0.
BoardGrid Grid(int cols, const std::vector<int>& values) {
    const int n = static_cast<int>(values.size());
    const int rows = (n + cols - 1) / cols;
    BoardGrid g(rows, cols);
    for (int i = 0; i < n; ++i)
        g.Set(i / cols, i % cols, values[static_cast<size_t>(i)]);
    return g;
}

std::vector<CellPair> Reference(const BoardGrid& g, int n) {
    std::vector<CellPair> out;
    search::FindPairsReference(g, n, &out);
    return out;
}

std::vector<CellPair> Fast(const BoardGrid& g, int n) {
    std::vector<CellPair> out;
    search::FindPairs(g, n, &out);
    return out;
}

std::string Describe(int cols, const std::vector<int>& values) {
    std::string s = "cols " + std::to_string(cols) + ":";
    for (int v : values)
        s += " " + std::to_string(v);
    return s;
}

}  // namespace

// The straight walk moves one unit a step in floats and rounds; on a diagonal of length k it
// must visit exactly the k - 1 positions between the ends (some twice) and never an end. The
// fast search relies on this for every start row and length within its bounds.
TEST(PathWalkTest, DiagonalWalkVisitsExactlyThePositionsBetweenWithinTheFastBounds) {
    int checked = 0;
    for (int k = 1; k < search::kFastMaxCols; ++k) {
        for (int sign : {-1, 1}) {
            for (int r1 = 0; r1 + k < search::kFastMaxRows; ++r1) {
                const CellPos a{r1, sign > 0 ? 0 : k};
                const CellPos b{r1 + k, a.col + sign * k};
                const path::Line line = path::MeasureLine(a, b);
                ASSERT_TRUE(line.straight) << "k " << k << " row " << r1;
                uint32_t seen = 0;  // bit t: the position t steps along was visited
                bool onLine = true;
                path::WalkLine(a, b, line, [&](int row, int col) {
                    const int t = row - a.row;
                    if (t < 1 || t >= k || col != a.col + sign * t)
                        onLine = false;
                    else
                        seen |= 1u << t;
                    return true;
                });
                ASSERT_TRUE(onLine) << "k " << k << " sign " << sign << " row " << r1;
                ASSERT_EQ(seen, ((1u << k) - 1) & ~1u) << "k " << k << " row " << r1;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 2 * (search::kFastMaxCols - 1) * search::kFastMaxRows -
                           search::kFastMaxCols * (search::kFastMaxCols - 1));
}

TEST(PathWalkTest, OnlyRowsColumnsAndDiagonalsCountAsStraight) {
    struct Case {
        CellPos a, b;
        bool straight;
    };
    const Case cases[] = {
        {{0, 0}, {0, 5}, true},  {{0, 3}, {7, 3}, true},     {{2, 2}, {5, 5}, true},
        {{2, 5}, {5, 2}, true},  {{0, 4}, {1, 0}, false},    {{0, 5}, {1, 1}, false},
        {{0, 0}, {1, 2}, false}, {{0, 8}, {4000, 7}, false}, {{0, 0}, {4095, 15}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path::MeasureLine(c.a, c.b).straight, c.straight)
            << c.a.row << "," << c.a.col << " -> " << c.b.row << "," << c.b.col;
}

// Within the bounds the walk counts as straight exactly the rows, columns and diagonals, however
// far apart the two cells are.
TEST(PathWalkTest, StraightMeansRowColumnOrDiagonalWithinTheFastBounds) {
    for (int dc = -(search::kFastMaxCols - 1); dc < search::kFastMaxCols; ++dc)
        for (int dr = 0; dr < search::kFastMaxRows; ++dr) {
            const bool straight = dr == 0 || dc == 0 || dr == dc || dr == -dc;
            const CellPos a{0, dc < 0 ? -dc : 0};
            ASSERT_EQ(path::MeasureLine(a, {dr, a.col + dc}).straight, straight)
                << "dr " << dr << " dc " << dc;
        }
}

TEST(PairSearchTest, HandPickedBoardsAgreeWithTheReference) {
    struct Case {
        int cols;
        std::vector<int> values;
        std::vector<CellPair> pairs;
    };
    const std::vector<Case> cases = {
        // 1 2 1 on one row: the 1s are blocked both ways.
        {3, {1, 2, 1}, {}},
        // A row end joins the next row's start; 1 and 9 are diagonal neighbours.
        {3, {1, 2, 4, 6, 9, 7}, {{0, 4}, {2, 3}}},
        // Gaps along a row and a column; a diagonal blocked by the 8 at index 4.
        {3, {5, 0, 5, 0, 8, 0, 5, 0, 5}, {{0, 2}, {0, 6}, {2, 8}, {6, 8}}},
        // Blocked on the line but adjacent in reading order: only the reading order joins.
        {4, {3, 0, 0, 7, 0, 0, 0, 0}, {{0, 3}}},
        {2, {}, {}},
    };
    for (const Case& c : cases) {
        const BoardGrid g = Grid(c.cols, c.values);
        const int n = static_cast<int>(c.values.size());
        EXPECT_EQ(Reference(g, n), c.pairs) << Describe(c.cols, c.values);
        EXPECT_EQ(Fast(g, n), c.pairs) << Describe(c.cols, c.values);
        EXPECT_EQ(search::AnyPair(g, n), !c.pairs.empty()) << Describe(c.cols, c.values);
    }
}

// Dense, medium and sparse boards on 3 to 9 columns (and a few wider), with partly used last rows.
TEST(PairSearchTest, RandomBoardsGiveTheSamePairsInTheSameOrder) {
    std::mt19937 rng(20240611);
    int boards = 0;
    int withPairs = 0;
    for (int cols : {3, 4, 5, 6, 7, 8, 9, 12, 16}) {
        for (double emptyShare : {0.0, 0.3, 0.6, 0.85, 0.97}) {
            for (int round = 0; round < 60; ++round) {
                const int n = std::uniform_int_distribution<int>(1, 160)(rng);
                // Few digit kinds make long blocked lines and matches far apart likely.
                const int kinds = round % 3 == 0 ? 2 : 9;
                std::vector<int> values(static_cast<size_t>(n));
                for (int& v : values) {
                    if (std::uniform_real_distribution<double>(0, 1)(rng) < emptyShare)
                        v = 0;
                    else
                        v = std::uniform_int_distribution<int>(1, kinds)(rng);
                }
                const BoardGrid g = Grid(cols, values);
                const auto expected = Reference(g, n);
                ASSERT_EQ(Fast(g, n), expected) << Describe(cols, values);
                ASSERT_EQ(search::AnyPair(g, n), !expected.empty()) << Describe(cols, values);
                ++boards;
                withPairs += expected.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(boards, 9 * 5 * 60);
    // Both outcomes are well represented.
    EXPECT_GT(withPairs, boards / 4);
    EXPECT_LT(withPairs, boards);
}

// Digits in the last rows of the tallest board within the bounds, where the float walk is at its
// least exact: the search still agrees with the reference.
TEST(PairSearchTest, RandomBoardsDeepDownTheTallestBoardAgree) {
    std::mt19937 rng(65536);
    for (int cols : {3, 6, 9, search::kFastMaxCols}) {
        BoardGrid g(search::kFastMaxRows, cols);
        const int n = search::kFastMaxRows * cols;
        for (int i = n - 24 * cols; i < n; ++i)
            if (std::uniform_int_distribution<int>(0, 2)(rng) != 0)
                g.Set(i / cols, i % cols, std::uniform_int_distribution<int>(1, 4)(rng));
        const auto expected = Reference(g, n);
        EXPECT_EQ(Fast(g, n), expected) << "cols " << cols;
        EXPECT_GT(expected.size(), 10u) << "cols " << cols;
    }
}

// Boards larger than the bounds the walk was proved for take the reference enumeration.
TEST(PairSearchTest, BoardsBeyondTheFastBoundsStillAgree) {
    std::mt19937 rng(7);
    std::vector<int> values(static_cast<size_t>(search::kFastMaxCols + 4) * 3);
    for (int& v : values)
        v = std::uniform_int_distribution<int>(0, 3)(rng);
    const int cols = search::kFastMaxCols + 4;
    const BoardGrid g = Grid(cols, values);
    const int n = static_cast<int>(values.size());
    EXPECT_EQ(Fast(g, n), Reference(g, n));
}

// Positions past the count take no part, even when the grid holds values there.
TEST(PairSearchTest, PositionsPastTheCountTakeNoPart) {
    const BoardGrid g = Grid(3, {4, 2, 0, 4, 6, 4});
    EXPECT_EQ(Fast(g, 3), (std::vector<CellPair>{}));
    EXPECT_EQ(Reference(g, 3), (std::vector<CellPair>{}));
    EXPECT_EQ(Fast(g, 6), Reference(g, 6));
    EXPECT_FALSE(Fast(g, 6).empty());
}
