// RestoreMapTest.cpp: the rows of an earlier picture found again in the board after a move.
#include <gtest/gtest.h>

#include <vector>

#include "game/Keep/RestoreMap.h"

namespace game::testing {
namespace {

// Digits as the board shows them; a negative one is that digit greyed in an emptied place.
BoardPicture Picture(int cols, std::vector<int> shown) {
    BoardPicture p;
    p.cols = cols;
    for (int v : shown)
        p.positions.push_back(BoardPicture::Position(v > 0 ? v : 0, v < 0 ? -v : v));
    return p;
}

TEST(RestoreMap, FindsWhereEachPositionWentAndWhichCameBack) {
    struct Case {
        const char* name;
        BoardPicture before, now;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"a pair that closes no row keeps every position",
         Picture(3, {1, 1, 2, 3, 4, 5}),
         Picture(3, {-1, -1, 2, 3, 4, 5}),
         {0, 1, 2, 3, 4, 5}},
        {"the middle row closed: the rows below come back up",
         Picture(3, {1, 2, 3, -4, 5, 5, 6, 7, 8}),
         Picture(3, {1, 2, 3, 6, 7, 8}),
         {0, 1, 2, -1, -1, -1, 3, 4, 5}},
        {"the top row closed", Picture(2, {5, 5, 1, 2}), Picture(2, {1, 2}), {-1, -1, 0, 1}},
        {"a short last row closed",
         Picture(3, {1, 2, 3, 4, 6}),
         Picture(3, {1, 2, 3}),
         {0, 1, 2, -1, -1}},
        {"a pair across two rows closed both",
         Picture(2, {1, 2, -3, 4, 6, -7, 8, 9}),
         Picture(2, {1, 2, 8, 9}),
         {0, 1, -1, -1, -1, -1, 2, 3}},
        {"a closed row and a kept one that only lost a digit",
         Picture(2, {1, 2, 3, 3, 4, 6}),
         Picture(2, {1, -2, 4, 6}),
         {0, 1, -1, -1, 2, 3}},
        // Alike rows: either could have closed; the view kept is the lower one's.
        {"of two alike rows the upper one closed",
         Picture(2, {-5, -5, -5, -5, 1, 2}),
         Picture(2, {-5, -5, 1, 2}),
         {-1, -1, 0, 1, 2, 3}},
        {"an expansion taken back keeps the positions before it",
         Picture(2, {1, 2, 3}),
         Picture(2, {1, 2, 3, 1, 2, 3}),
         {0, 1, 2}},
        {"another width is not matched",
         Picture(2, {1, 2, 3, 4}),
         Picture(3, {1, 2, 3}),
         {0, 1, 2, -1}},
        // No row of `before` with at most two digits could have closed: not a move's result.
        {"rows that cannot have closed are not matched",
         Picture(2, {1, 2, 3, 4, 5, 6}),
         Picture(2, {5, 6, 7, 8}),
         {0, 1, 2, 3, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapRestoredPositions(c.before, c.now), c.want) << c.name;
}

}  // namespace
}  // namespace game::testing
