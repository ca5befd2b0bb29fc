// LevelManagerTest.cpp: the run of the game: the consent gate, dealing by stage, the item counts
// of every level, game over, the record it writes, and the restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Animator.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/LevelManager.h"
#include "game/Widget/ScoreMultiplier.h"

namespace game::testing {
namespace {

bool FileSays(engine::MemoryFiles& files, const std::string& member) {
    return files.files.at(kRecordPath).find(member) != std::string::npos;
}

class LevelTest : public GameFixture {
  protected:
    // Runs to the last frame of the opening (the square shown, its next frame would be past
    // the state's end); false if no opening came.
    bool RunUntilIntro(engine::Node* square) {
        engine::Animator* a = Board()->animator;
        for (int i = 0; i < 600; ++i) {
            if (a->currentState() == GameController::kIntroState && square->activeInHierarchy() &&
                a->stateTime() >= GameController::kIntroSeconds - 1.5f / 60.0f)
                return true;
            Frames(1);
        }
        return false;
    }
    // Leaves the board with no pair and no expansion: the next removal ends the game.
    void LoseWithOnePair() {
        Items()->expandButton->SetItem(0);
        Deal(3, {5, 5, 1, 2, 4, 2});
        Tap(0);
        Tap(1);
    }
};

TEST_F(LevelTest, FirstLaunchWaitsForConsentAndDisagreeQuitsWithoutWriting) {
    Launch();
    EXPECT_TRUE(Flow()->privacyPanel->IsShown());
    EXPECT_FALSE(FileSays(Files(), R"("privacyPass":true)"));
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 0);  // nothing happens until the player answers
    const int writes = Files().writeCount;
    Press("disagree");
    EXPECT_TRUE(Quit());
    EXPECT_EQ(Files().writeCount, writes);
    // The next launch asks again.
    Launch(Files().files);
    EXPECT_TRUE(Flow()->privacyPanel->IsShown());
    EXPECT_FALSE(Quit());
}

TEST_F(LevelTest, AgreeStoresConsentAtOnceAndStartsTheGame) {
    Launch();
    Seconds(0.6);
    Press("agree");
    EXPECT_TRUE(FileSays(Files(), R"("privacyPass":true)"));
    EXPECT_EQ(Board()->TotalCells(), 0);  // the board comes after
    Seconds(0.4);
    EXPECT_FALSE(Flow()->privacyPanel->IsShown());
    // A first game opens with the tutorial's first board (TutorialTest plays it through).
    Settle();
    EXPECT_EQ(Board()->Cols(), 3);
    EXPECT_EQ(Values(), (std::vector<int>{8, 0, 3, 5, 5, 7, 8, 6, 4}));
    EXPECT_TRUE(FileSays(Files(), R"("guideFinish":false)"));
    EXPECT_FALSE(Flow()->tipsButton->activeSelf());
    EXPECT_FALSE(Flow()->hammerButton->activeSelf());
    EXPECT_NEAR(Flow()->scoreContainer->GetComponent<engine::CanvasGroup>()->alpha, 0.0f, 1e-4f);
    // The next launch asks nothing and, the tutorial being unfinished, starts it again.
    Launch(Files().files);
    EXPECT_FALSE(Flow()->privacyPanel->IsShown());
    Settle();
    EXPECT_EQ(Board()->TotalCells(), 9);
}

TEST_F(LevelTest, AgreeTwiceStartsOneGame) {
    Launch();
    Seconds(0.6);
    Flow()->privacyPanel->Agree();
    Flow()->privacyPanel->Agree();
    Settle();
    EXPECT_EQ(Board()->TotalCells(), 9);  // one tutorial board, not two
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 9);
}

TEST_F(LevelTest, EveryNormalLevelDealsTheItemsAfresh) {
    LaunchPlaying();
    Deal(3, {1, 1, 3, 2, 4, 6, 5, 5, 7});
    Press("tips");
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 2);
    Press("expand");
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 4);
    Seconds(3);
    Deal(2, {5, 5});
    Tap(0);
    Tap(1);
    Settle();
    EXPECT_EQ(Score()->Stage(), 2);
    EXPECT_EQ(Board()->TotalCells(), 35);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 5);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 2);
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 3);
    // The score carries over and is shown.
    EXPECT_EQ(Score()->scoreText->text, std::to_string(Score()->Score()));
    EXPECT_GT(Score()->Score(), 0);
}

TEST_F(LevelTest, GameOverWritesANewBestShowsTheScreenAndRestartsAtStageOne) {
    LaunchPlaying();
    Score()->stage = 3;
    LoseWithOnePair();
    EXPECT_EQ(State(), GameState::GAMEOVER);
    EXPECT_EQ(Score()->Score(), 3);
    EXPECT_EQ(Record()->highScore, 3);
    EXPECT_TRUE(FileSays(Files(), R"("highScore":3)"));
    GameFinishLayer* finish = Flow()->finishLayer;
    EXPECT_FALSE(finish->IsShown());
    Seconds(1.2);
    ASSERT_TRUE(finish->IsShown());
    EXPECT_EQ(Board()->PlacedCount(), 0);
    EXPECT_EQ(finish->stageText->text, "阶段3");
    EXPECT_EQ(finish->bestScoreText->text, "最佳:3");
    // Reset after the screen took the numbers.
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_EQ(Score()->Score(), 0);
    EXPECT_EQ(Score()->scoreText->text, "0");
    // The screen's animation, then the title's 0.5 s rise.
    Seconds(1.4);
    EXPECT_EQ(finish->scoreText->text, "3");
    // The last removal's count-up, still running at the reset, does not write over the "0".
    EXPECT_EQ(Score()->scoreText->text, "0");
    EXPECT_TRUE(finish->newBestStamp->activeSelf());
    EXPECT_TRUE(finish->newBestTitle->activeSelf());
    EXPECT_NEAR(finish->newBestTitle->localPosition().y, 99, 0.5f);
    Press("finish");
    Seconds(0.5);
    EXPECT_FALSE(finish->IsShown());
    Settle();
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_EQ(Board()->Cols(), 6);
    EXPECT_EQ(Board()->TotalCells(), 35);
    EXPECT_EQ(Score()->Score(), 0);
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_FALSE(Score()->scoreMultiplier->node()->activeSelf());
    EXPECT_NEAR(Board()->node()->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Board()->node()->GetComponent<engine::CanvasGroup>()->alpha, 1.0f, 1e-4f);
    // A second game that ties the best is no new best and writes nothing.
    Score()->stage = 3;
    const int writes = Files().writeCount;
    LoseWithOnePair();
    Seconds(2.5);
    ASSERT_TRUE(finish->IsShown());
    EXPECT_EQ(Files().writeCount, writes);
    EXPECT_EQ(Record()->highScore, 3);
    EXPECT_FALSE(finish->newBestStamp->activeSelf());
    EXPECT_FALSE(finish->newBestTitle->activeSelf());
}

TEST_F(LevelTest, TheGameOverCardShownAgainCountsOnceFromZero) {
    LaunchPlaying();
    GameFinishLayer* finish = Flow()->finishLayer;
    finish->Show(40, 2);
    Seconds(0.5);
    ASSERT_GT(std::stoi(finish->scoreText->text), 10);
    // Shown again while its count runs: one count from 0, never the first one's numbers between.
    finish->Show(40, 2);
    std::vector<int> shown{std::stoi(finish->scoreText->text)};
    for (int f = 0; f < 80; ++f) {
        Frames(1);
        const int n = std::stoi(finish->scoreText->text);
        if (n != shown.back()) shown.push_back(n);
    }
    EXPECT_EQ(shown.front(), 0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.back(), 40);
}

// A node's rectangle on the canvas (no turn left).
engine::Rect CanvasRect(const engine::Node* n) {
    engine::Vec3 c[4];
    n->GetWorldCorners(c);
    return engine::Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
}

// The opening's square ends on the board's first place, and nothing of the last game (its
// multiplier, an exhausted badge) is left once the new board is dealt: at launch and on a restart
// from a stage-2 game with no expansion left. The multiplier stays up through the opening and
// goes when the stage-1 board is dealt.
TEST_F(LevelTest, TheOpeningLandsOnTheBoardAndLeavesNothingStale) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "launch");
        engine::Node* square = nullptr;
        if (!restart) {
            Launch({{kRecordPath, R"({"privacyPass":true,"guideFinish":true})"}});
        } else {
            LaunchPlaying();
            Deal(2, {5, 5});
            Tap(0);
            Tap(1);
            Settle();
            ASSERT_EQ(Score()->Stage(), 2);
            ASSERT_TRUE(Score()->scoreMultiplier->node()->activeSelf());
            Items()->expandButton->SetItem(0);
            Seconds(1.5);
            ASSERT_EQ(Items()->expandButton->numberText->text, "+3");
            Board()->RestartGame();
        }
        square = gs->board->Find("Intro/Square");
        ASSERT_NE(square, nullptr);
        // The intro's last frame.
        ASSERT_TRUE(RunUntilIntro(square));
        const engine::Rect last = CanvasRect(square);
        EXPECT_NEAR(square->GetComponent<engine::CanvasGroup>()->alpha, 1, 1e-3f);
        EXPECT_EQ(Score()->scoreMultiplier->node()->activeSelf(), restart);
        // The old game's exhausted "+3" has gone before the opening; the new counts bring the
        // badge back once dealt.
        engine::Node* badge = Items()->expandButton->itemCountTransform;
        if (restart) EXPECT_LT(badge->localScale().x, 0.01f);
        // Dealt: the square has given way to the cells, on the same place.
        Settle();
        const engine::Rect window = CanvasRect(Board()->boardRectTransform);
        EXPECT_NEAR(last.xMin(), window.xMin(), 2);
        EXPECT_NEAR(last.xMax(), window.xMax(), 2);
        EXPECT_NEAR(last.yMin(), window.yMin(), 2);
        EXPECT_NEAR(last.yMax(), window.yMax(), 2);
        EXPECT_FALSE(square->activeInHierarchy());
        EXPECT_FALSE(Score()->scoreMultiplier->node()->activeSelf());
        EXPECT_EQ(Items()->expandButton->numberText->text, "5");
        EXPECT_LT(Items()->expandButton->adIcon->color.a, 0.01f);
        EXPECT_NEAR(badge->localScale().x, 1, 1e-3f);
    }
}

TEST_F(LevelTest, ASecondRestartTapStartsOneGame) {
    LaunchPlaying();
    LoseWithOnePair();
    Seconds(2.5);
    ASSERT_TRUE(Flow()->finishLayer->IsShown());
    Press("finish");
    Press("finish");
    Flow()->finishLayer->Hide();
    Settle();
    EXPECT_EQ(Board()->TotalCells(), 35);
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 35);
}

TEST_F(LevelTest, AGameInProgressIsNotKept) {
    LaunchPlaying();
    Deal(2, {5, 5, 1, 2});
    Tap(0);
    Tap(1);
    Score()->stage = 4;
    ASSERT_GT(Score()->Score(), 0);
    Launch(Files().files);
    Settle();
    EXPECT_EQ(Score()->Score(), 0);
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_EQ(Board()->TotalCells(), 35);
}

}  // namespace
}  // namespace game::testing
