// GuideControllerTest.cpp: the idle timer, the guide text, and the hand that follows a pair or
// points at a button.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/UI.h"
#include "game/BoardTestSupport.h"
#include "game/Guide/GuideController.h"

namespace game {
namespace {

// Checks the guide through its public state and the scene: when an idle hint falls due, how a
// message comes and goes, and where the hand stands. The hand tests give the guide a pair of cells
// or a button and let frames pass. The guide then picks the target and moves the hand with a
// tween, noting the target while the move runs and the reached cell when it completes. Many checks
// therefore wait 0.35 s, slightly more than one 0.3 s move.
class GuideTest : public test::BoardTest {
  protected:
    GuideController* guide() { return gs->guideController; }
};

TEST_F(GuideTest, TheIdleHintIsDueFiveToSevenSecondsAfterArming) {
    EXPECT_FALSE(guide()->NeedShowGuide());  // never armed
    std::set<long> delays;
    // Twelve seeds are used so that the set at the end can hold all three possible delays, while
    // each run stays repeatable.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        scene.services().random->Seed(seed);
        const double armedAt = scene.time().fixedTime;
        guide()->ResetShowGuideTime();
        const double delay = guide()->nextShowGuideTime - armedAt;
        EXPECT_NEAR(delay, std::round(delay), 1e-3);
        delays.insert(std::lround(delay));
        // 4.9 s is just short of the shortest delay and 4.9 + 2.3 = 7.2 s just past the longest,
        // so both checks hold whichever delay was drawn.
        scene.AdvanceSeconds(4.9);
        EXPECT_FALSE(guide()->NeedShowGuide());
        scene.AdvanceSeconds(2.3);
        EXPECT_TRUE(guide()->NeedShowGuide());
        // Being overdue is not enough: the hint is due only in play. The state is set back for the
        // next seed.
        StateManager().SetState(GameState::EXPANDING);
        EXPECT_FALSE(guide()->NeedShowGuide());
        StateManager().SetState(GameState::GAMING);
    }
    EXPECT_EQ(delays, (std::set<long>{5, 6, 7}));
}

TEST_F(GuideTest, AMessageTypesInHoldsAndFadesAndANewOneCutsItOff) {
    engine::Label* label = gs->guideText;
    label->text = "old";
    guide()->ShowGuideText("存在阻挡格子", 1.0f);
    EXPECT_EQ(label->text, "");
    scene.AdvanceSeconds(0.25);
    EXPECT_GT(label->color.a, 0.3f);
    scene.AdvanceSeconds(0.3);
    EXPECT_EQ(label->text, "存在阻挡格子");
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    // 1.45 s after the start the message is still at full strength; at 2.05 s it must have faded
    // out completely.
    scene.AdvanceSeconds(0.9);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);  // held for the duration
    scene.AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);

    guide()->ShowGuideText("first", 1.0f);
    // At 0.8 s the first message is in its hold, with its fade still to come.
    scene.AdvanceSeconds(0.8);
    guide()->ShowGuideText("second", 0.0f);
    EXPECT_EQ(label->text, "");
    // The first message would have faded within about 1.25 s of being replaced. Full alpha after 3
    // s shows that its remaining steps were stopped and do not touch the new text.
    scene.AdvanceSeconds(3.0);
    EXPECT_EQ(label->text, "second");  // duration 0 keeps it shown
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
}

TEST_F(GuideTest, HidingForgetsThePairAndTheFlags) {
    guide()->SetCurrentCellIndex(5, 7);
    guide()->guidingTips = true;
    guide()->ShowGuide();
    EXPECT_TRUE(gs->guideHand->activeSelf());
    // Clearing resets the pair to -1 and drops the flags but leaves the hand on screen; hiding,
    // below, does the same and also switches the hand off. Both take effect without a frame
    // passing.
    guide()->Clear();
    EXPECT_TRUE(gs->guideHand->activeSelf());
    EXPECT_EQ(guide()->cell1Index, -1);
    EXPECT_FALSE(guide()->isGuidingTips());
    guide()->SetCurrentCellIndex(1, 2);
    guide()->guidingExpand = true;
    guide()->HideGuide();
    EXPECT_FALSE(gs->guideHand->activeSelf());
    EXPECT_EQ(guide()->cell2Index, -1);
    EXPECT_FALSE(guide()->isGuidingExpand());
}

// Whether the hand stands on the centre of a cell or button.
::testing::AssertionResult Over(const engine::Node* hand, const engine::Node* target) {
    // The distance includes depth, so a hand still lifted toward the viewer in the middle of a
    // move does not count as being over its target.
    const engine::Vec3 d = hand->position() - target->position();
    if (d.Length() < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "hand is " << d.Length() << " units away";
}

class GuideHandTest : public GuideTest {
  protected:
    void SetUp() override {
        // The base set-up must come first, since dealing and the hand both need the board it
        // builds.
        GuideTest::SetUp();
        // 3 columns: cells 5 (4) and 7 (6) touch diagonally.
        Deal(3, {1, 2, 3, 1, 2, 4, 3, 6, 9});
        hand = gs->guideHand;
    }
    engine::Node* hand = nullptr;
};

TEST_F(GuideHandTest, FollowsThePairFromTheFirstCellToTheSecondAndStaysWhenBothAreGone) {
    ASSERT_FALSE(hand->activeSelf());
    guide()->SetCurrentCellIndex(5, 7);
    scene.Frame(kDt);
    // Hidden, it only jumps there and shows; the next frame's move to the same spot records it.
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(Over(hand, At(5)->node()));
    // The current index changes only when a move completes, while the moving index names the
    // target being headed for. After this first frame the hand is in place but nothing is recorded
    // yet.
    EXPECT_EQ(guide()->currentCellIndex, -1);
    EXPECT_EQ(guide()->movingIndex, 5);
    scene.AdvanceSeconds(0.35);
    EXPECT_EQ(guide()->currentCellIndex, 5);
    EXPECT_TRUE(Over(hand, At(5)->node()));
    EXPECT_EQ(guide()->movingTween, nullptr);
    EXPECT_EQ(guide()->movingIndex, -1);

    Tap(5);  // selected: the hand heads for the other cell
    EXPECT_EQ(guide()->movingIndex, 7);
    ASSERT_NE(guide()->movingTween, nullptr);
    const engine::Vec3 from = hand->position(), to = At(7)->node()->position();
    // Half of the 0.3 s move. The tolerances below allow for the frame step not landing exactly on
    // the middle.
    scene.AdvanceSeconds(0.15);
    // Half way (linear) it passes the lifted midpoint, 10 units toward the viewer.
    const engine::Vec3 mid = hand->position();
    EXPECT_NEAR(mid.x, (from.x + to.x) * 0.5f, 3.0f);
    EXPECT_NEAR(mid.y, (from.y + to.y) * 0.5f, 3.0f);
    EXPECT_NEAR(mid.z, -10.0f, 0.5f);
    scene.AdvanceSeconds(0.2);
    EXPECT_TRUE(Over(hand, At(7)->node()));
    EXPECT_EQ(guide()->currentCellIndex, 7);

    // 4 and 6 make ten and touch diagonally, so this second tap removes them.
    Tap(7);  // the pair goes; nothing is left to point at
    ASSERT_TRUE(At(5)->IsEmpty() && At(7)->IsEmpty());
    scene.AdvanceSeconds(0.5);
    EXPECT_TRUE(Over(hand, At(7)->node()));
    EXPECT_EQ(guide()->currentCellIndex, 7);
    EXPECT_EQ(guide()->movingTween, nullptr);
}

TEST_F(GuideHandTest, AMoveHeadingForTheSameCellIsNotRestartedAndAnotherTargetKillsIt) {
    // The hand has to be visible first: a hidden one would jump to the cell and leave no tween to
    // compare.
    guide()->ShowGuide();
    guide()->ShowAtCell(5);
    engine::TweenRef first = guide()->movingTween;
    ASSERT_NE(first, nullptr);
    scene.AdvanceSeconds(0.1);
    guide()->ShowAtCell(5);
    EXPECT_EQ(guide()->movingTween, first);
    // Elapsed time has kept running since the first call, so the move was neither replaced nor
    // rewound.
    EXPECT_GT(first->Elapsed(), 0.09f);
    scene.AdvanceSeconds(0.1);
    // Another cell: the move is dropped where it is, without its completion.
    guide()->ShowAtCell(7);
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(first->IsComplete());
    EXPECT_NE(guide()->movingTween, first);
    // Counted from the second target's call, because that move starts afresh from wherever the
    // hand was dropped.
    scene.AdvanceSeconds(0.35);
    EXPECT_EQ(guide()->currentCellIndex, 7);
    EXPECT_TRUE(Over(hand, At(7)->node()));
}

TEST_F(GuideHandTest, PointingAtAButtonDropsThePairAndASecondCallChangesNothing) {
    engine::Node* tips = scene.canvas()->AddChild("Tips");
    tips->SetAnchoredPosition({-300, -700});
    engine::Node* expand = scene.canvas()->AddChild("Expand");
    expand->SetAnchoredPosition({0, -700});
    guide()->tipsButton = tips;
    guide()->expandButton = expand;
    guide()->SetCurrentCellIndex(5, 7);
    scene.AdvanceSeconds(0.5);
    ASSERT_TRUE(Over(hand, At(5)->node()));

    guide()->GuideToTips();
    EXPECT_TRUE(guide()->isGuidingTips());
    // The pair is forgotten when a button is pointed at, which leaves the following no cell to
    // pull the hand back to.
    EXPECT_EQ(guide()->cell1Index, -1);
    EXPECT_EQ(guide()->cell2Index, -1);
    engine::TweenRef glide = guide()->movingTween;
    ASSERT_NE(glide, nullptr);
    scene.AdvanceSeconds(0.1);
    guide()->GuideToTips();
    EXPECT_EQ(guide()->movingTween, glide);
    // 0.1 + 0.25 = 0.35 s since the first call. Had the second call restarted the glide, it would
    // be only 0.25 s old and the hand would still be short of the button.
    scene.AdvanceSeconds(0.25);
    EXPECT_TRUE(Over(hand, tips));
    EXPECT_EQ(guide()->currentCellIndex, 5);  // a button is not a cell

    guide()->GuideToExpand();
    EXPECT_TRUE(guide()->isGuidingExpand());
    EXPECT_FALSE(guide()->isGuidingTips());
    scene.AdvanceSeconds(0.35);
    EXPECT_TRUE(Over(hand, expand));

    // Shown first, a hidden hand glides from where it was hidden.
    guide()->HideGuide();
    guide()->GuideToTips();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(Over(hand, expand));
    scene.AdvanceSeconds(0.35);
    EXPECT_TRUE(Over(hand, tips));
}

TEST_F(GuideHandTest, HidingLetsAMoveUnderWayFinish) {
    guide()->ShowGuide();
    guide()->SetCurrentCellIndex(5, 7);
    // With the hand already visible, one frame is enough for the guide to start a real move toward
    // cell 5.
    scene.Frame(kDt);
    ASSERT_NE(guide()->movingTween, nullptr);
    guide()->HideGuide();
    scene.AdvanceSeconds(0.35);
    // Hiding only switches the node off. The tween still carries the hidden hand to its cell, and
    // its completion records the index although the pair has been forgotten.
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(guide()->currentCellIndex, 5);
    EXPECT_TRUE(Over(hand, At(5)->node()));
}

}  // namespace
}  // namespace game
