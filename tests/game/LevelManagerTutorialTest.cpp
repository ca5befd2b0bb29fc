// LevelManagerTutorialTest.cpp: the first-run tutorial played the way a player plays it, by taps
// on the pointed-at cells and presses of the hint and expand buttons, through to the first
// normal level; the boards, the guide texts, the hand, and the idle hint of the free-play step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/Guide/CellPathController.h"
#include "game/Guide/GuideController.h"

namespace game::testing {
namespace {

class TutorialTest : public GameFixture {
  protected:
    GuideController* Guide() { return gs->guideController; }
    const std::string& Text() { return gs->guideText->text; }
    bool Shown(const char* control) { return gs->controls.at(control)->activeInHierarchy(); }

    // Consent already given, tutorial not done: the tutorial opens the game.
    void LaunchTutorial() { Launch({{kRecordPath, R"({"privacyPass":true})"}}); }

    ::testing::AssertionResult RunUntil(const std::function<bool()>& pred, double maxSeconds,
                                        const char* what) {
        const double end = scene->time().time + maxSeconds;
        while (!pred()) {
            if (scene->time().time > end)
                return ::testing::AssertionFailure() << "timed out waiting for " << what;
            scene->Frames(1);
        }
        return ::testing::AssertionSuccess();
    }
    // Waits for the hand to be given this pair, checks that it rests on the first cell, and
    // taps the pair (first cell first, as the hand leads).
    void PlayPointedPair(int a, int b) {
        ASSERT_TRUE(RunUntil([&] { return Guide()->cell1Index == a; }, 10, "the pair"));
        EXPECT_EQ(Guide()->cell2Index, b);
        ASSERT_TRUE(RunUntil([&] { return Guide()->currentCellIndex == a; }, 1, "the hand"));
        EXPECT_TRUE(gs->guideHand->activeInHierarchy());
        Tap(a);
        EXPECT_EQ(Score()->Score(), 0);
        ASSERT_TRUE(RunUntil([&] { return Guide()->currentCellIndex == b; }, 1, "the glide"));
        Tap(b);
        EXPECT_TRUE(Board()->IsCellEmpty(a) && Board()->IsCellEmpty(b));
        EXPECT_EQ(Score()->Score(), 0);
    }
    void WaitForText(const std::string& text) {
        ASSERT_TRUE(RunUntil([&] { return Text() == text; }, 10, text.c_str()));
    }
    // Through the guided pairs and both items to the free-play step.
    void PlayToFreePlay() {
        WaitForText("相邻相同数字可以消除");
        PlayPointedPair(3, 4);
        WaitForText("相加为10也可消除");
        PlayPointedPair(7, 8);
        WaitForText("中间没有数字也可消除");
        PlayPointedPair(0, 6);
        WaitForText("斜45度相连也可以");
        EXPECT_EQ(Values(), (std::vector<int>{7, 8, 4, 3, 0, 2, 4, 0}));
        PlayPointedPair(2, 6);
        WaitForText("首尾相接也可以");
        EXPECT_EQ(Values(), (std::vector<int>{7, 0, 0, 0, 1, 6, 0, 4, 5, 2, 5, 8, 0, 0, 3}));
        PlayPointedPair(5, 7);

        WaitForText("找不到时可点击提示");
        EXPECT_TRUE(Shown("tips"));
        EXPECT_FALSE(Shown("expand"));
        ASSERT_TRUE(RunUntil([&] { return Guide()->isGuidingTips(); }, 1, "the hint pointer"));
        Press("tips");
        EXPECT_FALSE(gs->guideHand->activeInHierarchy());
        EXPECT_EQ(gs->cellPathController->cellPair, (std::pair<int, int>{0, 14}));
        Seconds(0.6);
        EXPECT_EQ(gs->cellPathController->pathInstances.size(), 1u);
        Tap(0);
        Tap(14);

        WaitForText("不可消除时可点击扩展");
        EXPECT_TRUE(Shown("expand"));
        EXPECT_EQ(Values(), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 5, 2, 5, 8}));
        ASSERT_TRUE(RunUntil([&] { return Guide()->isGuidingExpand(); }, 1, "expand pointer"));
        Press("expand");
        EXPECT_FALSE(Guide()->isGuidingExpand());
        WaitForText("尝试消除所有数字");
        ASSERT_TRUE(RunUntil([&] { return State() == GameState::GAMING; }, 5, "the expansion"));
    }
};

TEST_F(TutorialTest, AFirstLaunchAgreesThenDealsBoardAWithItsGapAndPointsAtTheTwoFives) {
    Launch();
    Frames(5);
    EXPECT_EQ(Board()->TotalCells(), 0);
    Press("agree");
    EXPECT_TRUE(Record()->privacyPass);
    EXPECT_FALSE(Record()->guideFinish);
    ASSERT_TRUE(RunUntil([&] { return Guide()->cell1Index == 3; }, 10, "the first pair"));
    EXPECT_EQ(Board()->Cols(), 3);
    EXPECT_EQ(Values(), (std::vector<int>{8, 0, 3, 5, 5, 7, 8, 6, 4}));
    EXPECT_EQ(Guide()->cell2Index, 4);
    EXPECT_EQ(gs->stageLayout->CurrentStage(), 1);
    // The waits begin while the text is still being typed.
    EXPECT_NE(Text(), "相邻相同数字可以消除");
    for (const char* c : {"tips", "expand", "hammer"})
        EXPECT_FALSE(Shown(c)) << c;
    EXPECT_FALSE(Items()->tipsButton->itemCountTransform->activeSelf());
    EXPECT_FALSE(Items()->expandButton->itemCountTransform->activeSelf());
    Frames(2);
    Tap(3);
    Tap(4);
    WaitForText("相加为10也可消除");
    EXPECT_EQ(Guide()->cell1Index, 7);
}

TEST_F(TutorialTest, PlayedThroughByTapsAndPressesItEndsOnTheFirstNormalLevel) {
    LaunchTutorial();
    PlayToFreePlay();
    // Free play: clear the board alone, expanding whenever no pair is left.
    int expansions = 0;
    for (int moves = 0; !Board()->IsAllClear() && moves < 200; ++moves) {
        ASSERT_TRUE(RunUntil([&] { return State() != GameState::EXPANDING; }, 5, "expansion"));
        std::vector<CellPair> pairs = Board()->FindAllCanEliminate();
        if (pairs.empty()) {
            ASSERT_TRUE(RunUntil([&] { return Guide()->isGuidingExpand(); }, 1, "expand hint"));
            ASSERT_LT(++expansions, 10);
            Press("expand");
            ASSERT_TRUE(RunUntil([&] { return State() == GameState::GAMING; }, 5, "expansion"));
            continue;
        }
        Tap(pairs.front().first);
        Tap(pairs.front().second);
        EXPECT_EQ(Score()->Score(), 0);
    }
    ASSERT_TRUE(Board()->IsAllClear());
    EXPECT_FALSE(Record()->guideFinish);
    EXPECT_EQ(Score()->Stage(), 1);

    ASSERT_TRUE(
        RunUntil([&] { return Board()->TotalCells() == 35 && State() == GameState::GAMING; }, 10,
                 "the first normal level"));
    Seconds(2);
    EXPECT_TRUE(Record()->guideFinish);
    EXPECT_EQ(Files().files.at(kRecordPath).find(R"("guideFinish":true)") != std::string::npos,
              true);
    EXPECT_EQ(Board()->Cols(), 6);
    EXPECT_EQ(Score()->Score(), 0);
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_EQ(Text(), "");
    for (const char* c : {"tips", "expand", "hammer"})
        EXPECT_TRUE(Shown(c)) << c;
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 3);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 5);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 2);
    EXPECT_TRUE(Items()->tipsButton->itemCountTransform->activeSelf());
    EXPECT_FALSE(Guide()->isGuidingTips() || Guide()->isGuidingExpand());
}

// Between boards the old line fades while the board goes (its text stays for the state), and the
// item bar's shown buttons stand centred as a group, however many the script has shown.
TEST_F(TutorialTest, BetweenBoardsTheLineFadesAndTheShownButtonsStandCentred) {
    LaunchTutorial();
    WaitForText("相邻相同数字可以消除");
    PlayPointedPair(3, 4);
    WaitForText("相加为10也可消除");
    PlayPointedPair(7, 8);
    WaitForText("中间没有数字也可消除");
    PlayPointedPair(0, 6);
    ASSERT_TRUE(RunUntil([&] { return Board()->TotalCells() == 0; }, 2, "board A to go"));
    Seconds(0.35);
    EXPECT_EQ(Text(), "中间没有数字也可消除");
    EXPECT_LT(gs->guideText->color.a, 0.01f);
    WaitForText("斜45度相连也可以");
    Seconds(0.6);
    EXPECT_GT(gs->guideText->color.a, 0.99f);

    auto x = [&](const char* control) { return gs->controls.at(control)->anchoredPosition().x; };
    PlayPointedPair(2, 6);
    WaitForText("首尾相接也可以");
    PlayPointedPair(5, 7);
    ASSERT_TRUE(RunUntil([&] { return Shown("tips"); }, 5, "the hint button"));
    Seconds(0.5);
    EXPECT_NEAR(x("tips"), 0, 0.5f);
    Press("tips");
    Seconds(0.6);
    Tap(0);
    Tap(14);
    ASSERT_TRUE(RunUntil([&] { return Shown("expand"); }, 5, "the expand button"));
    Seconds(0.5);
    EXPECT_NEAR(x("tips") + x("expand"), 0, 0.5f);
    EXPECT_GT(x("expand") - x("tips"), 200);
}

TEST_F(TutorialTest, FreePlayPointsAtExpandAtOnceAndAtTheHintOnlyWhenIdleWhilePlaying) {
    LaunchTutorial();
    PlayToFreePlay();
    // The expansion re-armed the idle timer: no hint pointer until it is due.
    for (int i = 0; i < 8 * 60 && !Guide()->NeedShowGuide(); ++i) {
        ASSERT_FALSE(Guide()->isGuidingTips());
        Frames(1);
    }
    ASSERT_TRUE(Guide()->NeedShowGuide());
    EXPECT_TRUE(Guide()->isGuidingTips());
    Guide()->HideGuide();
    StateManager().SetState(GameState::EXPANDING);
    Frames(3);
    EXPECT_FALSE(Guide()->isGuidingTips());
    StateManager().SetState(GameState::GAMING);
    Frames(1);
    EXPECT_TRUE(Guide()->isGuidingTips());

    // Three pairs leave 1, 8, 1 and 2 with no way between them: the hand goes to expand in the
    // very frame of the last removal.
    ASSERT_EQ(Values(), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 5, 2, 5, 8, 1, 5, 2, 5, 8}));
    for (auto [a, b] : {std::pair{8, 13}, std::pair{9, 16}, std::pair{10, 15}}) {
        EXPECT_FALSE(Guide()->isGuidingExpand());
        Tap(a);
        Tap(b);
        ASSERT_TRUE(Board()->IsCellEmpty(a) && Board()->IsCellEmpty(b)) << a << "," << b;
        // Every removed pair re-arms the idle timer and takes the hand off the hint.
        EXPECT_FALSE(Guide()->NeedShowGuide());
        EXPECT_FALSE(Guide()->isGuidingTips());
    }
    ASSERT_FALSE(Board()->CheckCanEliminate());
    EXPECT_TRUE(Guide()->isGuidingExpand());
    EXPECT_TRUE(gs->guideHand->activeInHierarchy());

    // A press that expands nothing (the board at its size limit) leaves the board as stuck as
    // before: the hand is back on expand in the next frame.
    Board()->maxPositions = Board()->TotalCells();
    Press("expand");
    Frames(1);
    EXPECT_TRUE(Guide()->isGuidingExpand());
    EXPECT_EQ(State(), GameState::GAMING);
    Board()->maxPositions = GameController::kMaxPositions;

    // The press ends that pointing for good: the board about to expand is not pointed at again.
    Press("expand");
    ASSERT_TRUE(RunUntil([&] { return State() == GameState::EXPANDING; }, 1, "the expansion"));
    ASSERT_TRUE(RunUntil([&] { return State() == GameState::GAMING; }, 5, "its end"));
    EXPECT_TRUE(Board()->CheckCanEliminate());
    EXPECT_FALSE(Guide()->isGuidingExpand());
    EXPECT_FALSE(gs->guideHand->activeInHierarchy());
}

TEST_F(TutorialTest, ClosingDuringTheTutorialRunsItAgainAtTheNextLaunch) {
    LaunchTutorial();
    WaitForText("相邻相同数字可以消除");
    PlayPointedPair(3, 4);
    std::map<std::string, std::string> files = Files().files;
    Launch(files);
    EXPECT_FALSE(Record()->guideFinish);
    ASSERT_TRUE(RunUntil([&] { return Guide()->cell1Index == 3; }, 10, "the first pair again"));
    EXPECT_EQ(Values(), (std::vector<int>{8, 0, 3, 5, 5, 7, 8, 6, 4}));
}

}  // namespace
}  // namespace game::testing
