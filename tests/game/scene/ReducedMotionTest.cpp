// ReducedMotionTest.cpp: with less motion asked for, the board's cells fade where they stand
// through a deal, removals, a refused pair, a hint and a row closing, frame by frame; without it
// the same play turns, shakes and swells them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Node.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/GameFixture.h"

namespace game::testing {
namespace {

class ReducedMotionTest : public GameFixture {};

TEST_F(ReducedMotionTest, CellsFadeWhereTheyStandInsteadOfTurningShakingOrSwelling) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "less motion" : "full motion");
        sceneOptions.reducedMotion = reduced;
        LaunchPlaying();
        int moved = 0;       // frames on which some cell turned, shook or swelled
        float faintest = 1;  // the lowest opacity any cell had
        auto watch = [&](int frames) {
            for (int f = 0; f < frames; ++f) {
                Frames(1);
                bool still = true;
                for (int i = 0; i < Board()->PlacedCount(); ++i) {
                    const Cell* c = Board()->GetCellByIndex(i);
                    if (!c) continue;
                    const engine::Node* n = c->node();
                    still =
                        still && n->localScale() == engine::Vec3(1, 1, 1) &&
                        n->localEulerAngles() == engine::Vec3(0, 0, 0) &&
                        (!c->button || c->button->node()->localScale() == engine::Vec3(1, 1, 1));
                    if (c->group) faintest = std::min(faintest, c->group->alpha);
                }
                moved += !still;
            }
        };
        // A deal turns its cells in; a pair goes; a refused pair (two 1s with a 2 between)
        // shakes; a hint shakes its pair; the pair that empties row 0 closes it.
        Board()->RecycleAllCells();
        Board()->StartRoutine(
            Board()->InitializeBoard(4, {5, 5, 3, 7, 1, 2, 1, 4, 6, 8, 2, 8}, false));
        watch(120);
        Tap(4);
        Tap(6);
        watch(40);
        Press("tips");
        watch(40);
        Tap(2);
        Tap(3);
        watch(30);
        Tap(0);
        Tap(1);
        watch(60);
        if (reduced) {
            EXPECT_EQ(moved, 0) << "frames on which a cell moved";
            EXPECT_LT(faintest, 0.5f) << "the cells faded instead";
        } else {
            EXPECT_GT(moved, 20) << "the full effects move the cells";
        }
    }
}

}  // namespace
}  // namespace game::testing
