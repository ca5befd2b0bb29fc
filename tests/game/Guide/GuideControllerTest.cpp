// GuideControllerTest.cpp: the idle timer and the guide text; the hint mark's colours and its
// removal when play moves on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/UI.h"
#include "game/BoardTestSupport.h"
#include "game/Guide/CellPathController.h"
#include "game/Guide/GuideController.h"

namespace game {
namespace {

class GuideTest : public test::BoardTest {
  protected:
    GuideController* guide() { return gs->guideController; }
    CellPathController* paths() { return gs->cellPathController; }
};

TEST_F(GuideTest, TheIdleHintIsDueFiveToSevenSecondsAfterArming) {
    EXPECT_FALSE(guide()->NeedShowGuide());  // never armed
    std::set<long> delays;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        scene.services().random->Seed(seed);
        const double armedAt = scene.time().fixedTime;
        guide()->ResetShowGuideTime();
        const double delay = guide()->nextShowGuideTime - armedAt;
        EXPECT_NEAR(delay, std::round(delay), 1e-3);
        delays.insert(std::lround(delay));
        scene.AdvanceSeconds(4.9);
        EXPECT_FALSE(guide()->NeedShowGuide());
        scene.AdvanceSeconds(2.3);
        EXPECT_TRUE(guide()->NeedShowGuide());
        GameStateManager::Instance()->SetState(GameState::EXPANDING);
        EXPECT_FALSE(guide()->NeedShowGuide());
        GameStateManager::Instance()->SetState(GameState::GAMING);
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
    scene.AdvanceSeconds(0.9);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);  // held for the duration
    scene.AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);

    guide()->ShowGuideText("first", 1.0f);
    scene.AdvanceSeconds(0.8);
    guide()->ShowGuideText("second", 0.0f);
    EXPECT_EQ(label->text, "");
    scene.AdvanceSeconds(3.0);
    EXPECT_EQ(label->text, "second");  // duration 0 keeps it shown
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
}

TEST_F(GuideTest, HidingForgetsThePairAndTheFlags) {
    guide()->SetCurrentCellIndex(5, 7);
    guide()->guidingTips = true;
    guide()->ShowGuide();
    EXPECT_TRUE(gs->guideHand->activeSelf());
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

TEST_F(GuideTest, AShownPairIsKeptForItsCellsAndDroppedForOthers) {
    Deal(3, {4, 6, 1, 2});
    EXPECT_EQ(paths()->cellPair, (std::pair<int, int>{0, 0}));
    gc->StartRoutine(paths()->ShowPathBetween(1, 0));
    EXPECT_EQ(paths()->cellPair, (std::pair<int, int>{0, 1}));
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(At(0)->button->color, gc->tipsSelectedColor);
    paths()->OnCellClick(1);
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(At(0)->button->color, gc->tipsSelectedColor);
    paths()->OnCellClick(3);
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(At(0)->button->color, gc->cellColors[4]);
    EXPECT_EQ(At(1)->button->color, gc->cellColors[6]);
    EXPECT_EQ(paths()->cellPair, (std::pair<int, int>{0, 1}));
}

TEST_F(GuideTest, AHintedCellOutOfViewIsScrolledToFirst) {
    Deal(6, std::vector<int>(72, 3));
    ASSERT_FALSE(gc->IsCellAllVisible(0));
    engine::RoutineHandle h = gc->StartRoutine(paths()->ShowPathBetween(0, 6));
    scene.AdvanceSeconds(0.3);
    EXPECT_FALSE(h.IsDone());
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_NEAR(gc->contentRectTransform->localPosition().y, -115, 0.01);
    EXPECT_TRUE(gc->IsCellAllVisible(0));
}

}  // namespace
}  // namespace game
