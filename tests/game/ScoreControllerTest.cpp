// ScoreControllerTest.cpp: points of a removal played through taps on dealt boards, the stage
// multiplier, stage and game end, and the floating label with the count-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/Animator.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/ScoreController.h"
#include "game/Widget/ScoreFloat.h"
#include "game/Widget/ScoreMultiplier.h"

namespace game::testing {
namespace {

struct Example {
    const char* name;
    int cols;
    std::vector<int> digits;
    std::pair<int, int> setup;  // removed first (its points are not counted)
    std::pair<int, int> scored;
    int points;  // at stage 1
};

const Example kExamples[] = {
    {"neighbours in a row that keeps digits", 3, {1, 1, 2, 3, 4, 6}, {-1, -1}, {0, 1}, 1},
    {"one above the other, upper row emptied", 3, {1, 2, 8, 1, 3, 4, 2, 3, 4}, {1, 2}, {0, 3}, 11},
    {"last two neighbours of their row", 4, {1, 1, 2, 8, 3, 4, 3, 4}, {2, 3}, {0, 1}, 21},
    {"ends of a gap, rows occupied", 5, {3, 5, 5, 7, 9, 2, 4, 2, 4, 2}, {1, 2}, {0, 3}, 4},
    {"last two of a row, not neighbours", 4, {3, 5, 5, 7, 2, 4, 2, 4}, {1, 2}, {0, 3}, 24},
    {"diagonal neighbours", 3, {4, 2, 1, 2, 6, 1}, {-1, -1}, {0, 4}, 1},
    {"across a row end", 3, {2, 4, 3, 7, 2, 4}, {-1, -1}, {2, 3}, 4},
};

class ScoreTest : public GameFixture {
  protected:
    // Plays the example and returns the points of its scored pair.
    int Play(const Example& e, int stage) {
        Score()->stage = stage;
        Deal(e.cols, e.digits);
        if (e.setup.first >= 0) {
            Tap(e.setup.first);
            Tap(e.setup.second);
            Seconds(1.5);
        }
        const int before = Score()->Score();
        Tap(e.scored.first);
        Tap(e.scored.second);
        return Score()->Score() - before;
    }
};

TEST_F(ScoreTest, RemovalsScoreByDistanceAndEmptiedRowsTimesTheStage) {
    LaunchPlaying();
    for (int stage : {1, 3}) {
        for (const Example& e : kExamples) {
            SCOPED_TRACE(std::string(e.name) + " at stage " + std::to_string(stage));
            EXPECT_EQ(Play(e, stage), e.points * stage);
            EXPECT_EQ(State(), GameState::GAMING);
        }
    }
}

// A long game (or a bot) reaches scores and stages an int cannot hold: the score stops at the
// largest one, never wraps, and the best score it leaves reads at the next launch.
TEST_F(ScoreTest, TheScoreStopsAtItsLargestValueAndTheBestScoreStillReads) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int stage;
        int score;
    } cases[] = {{150000, kMax - 100}, {kMax, 0}, {kMax, kMax}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.score));
        LaunchPlaying();
        Score()->score = c.score;
        EXPECT_GT(Play(kExamples[4], c.stage), -1);  // 24 points times the stage
        EXPECT_EQ(Score()->Score(), kMax);
    }
    Items()->expandButton->SetItem(0);
    Score()->OnNoEliminate();
    ASSERT_EQ(State(), GameState::GAMEOVER);
    EXPECT_EQ(Record()->highScore, kMax);
    Launch(Files().files);
    EXPECT_EQ(Record()->highScore, kMax);
    LaunchPlaying();
    Score()->stage = kMax;
    Score()->OnStageFinish();  // the stage cannot pass the largest value either
    EXPECT_EQ(Score()->Stage(), kMax);
}

TEST_F(ScoreTest, BasePointsTellNeighboursFromDistantPairs) {
    struct Case {
        float mag;
        int points;
    } cases[] = {{1.0f, 1},     {1.4142135f, 1}, {1.00001f, 4}, {0.999995f, 1},
                 {1.41423f, 4}, {0.0f, 4},       {2.0f, 4},     {2.828427f, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ScoreController::BasePoints(c.mag), c.points) << c.mag;
}

TEST_F(ScoreTest, TheTutorialScoresNothingAndNeverEndsAStageOrTheGame) {
    LaunchPlaying();
    Record()->guideFinish = false;
    Items()->expandButton->SetItem(0);
    Deal(3, {1, 1, 2, 3, 4, 6});
    Tap(0);
    Tap(1);
    EXPECT_EQ(Score()->Score(), 0);
    // No pair left and no expansion: still playing.
    Deal(3, {5, 5, 1, 2, 4, 2});
    Tap(0);
    Tap(1);
    Seconds(2);
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_FALSE(Flow()->finishLayer->IsShown());
    // A cleared board: no stage change, no overlay.
    Deal(2, {5, 5});
    Tap(0);
    Tap(1);
    Seconds(2);
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_FALSE(Score()->stageCleared->IsShown());
    EXPECT_EQ(Score()->Score(), 0);
}

TEST_F(ScoreTest, EveryFloatARemovalShowsWasExpectedAheadAtItsSizes) {
    // The renderer makes the expected texts in its idle time: a float missing from them would
    // be drawn into the atlas inside the removal's frame.
    LaunchPlaying();
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        Play(e, 1);
        engine::Node* floats = Score()->scoreFloatParent;
        ASSERT_GE(floats->childCount(), 1);
        const engine::Node* newest = floats->child(floats->childCount() - 1);
        const engine::Label* label = newest->GetComponent<ScoreFloat>()->scoreText;
        const auto& expected = scene->expectedTexts();
        const auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& t) {
            return t.text == label->text && t.fontSize == label->fontSize && t.bold == label->bold;
        });
        ASSERT_NE(it, expected.end()) << label->text << " was not expected";
        // It comes in three times its size.
        EXPECT_GE(it->largest, newest->localScale().y);
        Seconds(2);
    }
}

TEST_F(ScoreTest, NoPairWithExpansionsLeftGoesOn) {
    LaunchPlaying();
    ASSERT_EQ(Items()->expandButton->GetItemCount(), 5);
    Deal(3, {5, 5, 1, 2, 4, 2});
    Tap(0);
    Tap(1);
    Seconds(2);
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_FALSE(Flow()->finishLayer->IsShown());
}

TEST_F(ScoreTest, AFloatingLabelRisesAndTheScoreCountsUpAfterIt) {
    LaunchPlaying();
    Deal(3, {1, 2, 8, 1, 3, 4, 2, 3, 4});
    Tap(1);
    Tap(2);
    Seconds(1.5);
    ASSERT_EQ(Score()->Score(), 1);
    engine::Label* label = Score()->scoreText;
    ASSERT_EQ(label->text, "1");
    const engine::Vec2 first = Centre(Board()->GetCellByIndex(0)->node());
    Tap(0);
    Tap(3);  // the tap's frame has run
    ASSERT_EQ(Score()->Score(), 12);
    engine::Node* floats = Score()->scoreFloatParent;
    // The newest float (the first one is still fading out).
    ASSERT_GE(floats->childCount(), 1);
    engine::Node* f = floats->child(floats->childCount() - 1);
    EXPECT_EQ(f->GetComponent<ScoreFloat>()->scoreText->text, "+11");
    // Over the first selected cell, three times bigger (shaking a little).
    EXPECT_NEAR(f->position().x, first.x, 1.0f);
    EXPECT_NEAR(f->position().y, first.y, 1.0f);
    // The label keeps the old total until the float has arrived (0.9 s), then counts for 0.4 s.
    const double removedAt = scene->time().time - 1.0 / 60.0;
    std::vector<std::pair<double, std::string>> shown;
    while (scene->time().time < removedAt + 1.5) {
        Frames(1);
        if (shown.empty() || shown.back().second != label->text)
            shown.push_back({scene->time().time - removedAt, label->text});
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front().second, "1");
    EXPECT_GE(shown[1].first, 0.9);
    EXPECT_EQ(shown.back().second, "12");
    EXPECT_LE(shown.back().first, 1.3 + 2.0 / 60.0);
    const engine::Vec2 target = Centre(Score()->scoreText->node());
    EXPECT_NEAR(f->position().x, target.x, 1.0f);
    // The float fades out and is gone about 1.9 s after the removal.
    engine::Weak<engine::Node> alive(f);
    Seconds(0.6);
    EXPECT_FALSE(alive);
}

TEST_F(ScoreTest, TheLabelOnlyCountsUpWhenARowClosesDuringAnotherCount) {
    // The second pair empties the top row while the first pair's count is due or running: each
    // count used to start from its own old total, so the label ran 0 -> 12, then 1 -> 12.
    for (double gap : {0.3, 0.5, 1.0}) {
        SCOPED_TRACE("second pair " + std::to_string(gap) + " s after the first");
        LaunchPlaying();
        Deal(3, {1, 1, 2, 5, 5, 8, 3, 4, 6});
        engine::Label* label = Score()->scoreText;
        Tap(0);
        Tap(1);
        Seconds(gap);
        Tap(2);
        Tap(5);
        ASSERT_EQ(Board()->Rows(), 2);  // the top row has gone
        ASSERT_EQ(Score()->Score(), 12);
        std::vector<int> shown{std::stoi(label->text)};
        for (int f = 0; f < 150; ++f) {
            Frames(1);
            const int n = std::stoi(label->text);
            if (n != shown.back()) shown.push_back(n);
            EXPECT_EQ(n, Score()->ShownScore());
        }
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown.back(), 12);
    }
}

TEST_F(ScoreTest, MultiplierBadgeShowsTheStage) {
    LaunchPlaying();
    ScoreMultiplier* badge = Score()->scoreMultiplier;
    EXPECT_FALSE(badge->node()->activeSelf());  // hidden at stage 1
    badge->Show(2);
    EXPECT_TRUE(badge->node()->activeSelf());
    EXPECT_EQ(badge->multiplierText->text, "x2");
    EXPECT_EQ(badge->animator->currentState(), "ScoreMultiplierAnim");
}

TEST_F(ScoreTest, ClearingABoardRaisesTheStageAndDealsTheNext) {
    LaunchPlaying();
    EXPECT_EQ(Board()->Cols(), 6);
    EXPECT_EQ(Board()->TotalCells(), 35);
    for (int stage = 2; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        Deal(2, {5, 5});
        Tap(0);
        Tap(1);
        EXPECT_EQ(Score()->Stage(), stage);
        EXPECT_EQ(gs->stageLayout->CurrentStage(), stage);
        EXPECT_EQ(State(), GameState::GAMEOVER);
        EXPECT_TRUE(Score()->stageCleared->IsShown());
        Settle();
        EXPECT_FALSE(Score()->stageCleared->IsShown());
        EXPECT_EQ(Score()->scoreMultiplier->multiplierText->text, "x" + std::to_string(stage));
        EXPECT_TRUE(Score()->scoreMultiplier->node()->activeSelf());
    }
    // Stage 3: the wide board.
    EXPECT_EQ(Board()->Cols(), 9);
    EXPECT_EQ(Board()->TotalCells(), 70);
    EXPECT_EQ(Score()->Score(), 21 + 2 * 21);  // 21 at stage 1, then twice that at stage 2
}

}  // namespace
}  // namespace game::testing
