// ItemControllerTest.cpp: what a press of each item button does, with and without items left,
// during the tutorial and while the hammer is picked up, and the item bar's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/Guide/CellPathController.h"
#include "game/ItemController.h"

namespace game::testing {
namespace {

// One removable pair: the two 5s at 0 and 1.
const std::vector<int> kOnePair = {5, 5, 2, 3, 4, 3};
const std::vector<int> kNoPair = {1, 2, 3, 4};

class ItemTest : public GameFixture {
  protected:
    bool Played(const std::string& clip) {
        auto& shots = Audio().oneShots;
        return std::find(shots.begin(), shots.end(), clip) != shots.end();
    }
    std::pair<int, int> Hinted() { return gs->cellPathController->cellPair; }
    engine::Node* ExpandNode() { return Items()->expandButton->node(); }
};

TEST_F(ItemTest, ARecordWithTheLowestCountsStartsWithNoneLeft) {
    // The first launch after such a record: the tutorial, with the hammer badge shown.
    Launch({{kRecordPath, R"({"privacyPass":true,"tipsItemCount":-2147483648,)"
                          R"("hammerItemCount":-2147483648})"}});
    Seconds(3);
    EXPECT_EQ(Record()->tipsItemCount, 0);
    EXPECT_EQ(Record()->hammerItemCount, 0);
    EXPECT_EQ(Items()->hammerButton->numberText->text, "+3");
    EXPECT_EQ(Items()->hammerButton->count, 0);
}

TEST_F(ItemTest, AHintMarksAPairAndSpendsOneThatReachesTheFileWithTheNextSave) {
    LaunchPlaying();
    Deal(3, kOnePair);
    Audio().oneShots.clear();
    Press("tips");
    EXPECT_EQ(Hinted(), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 2);
    EXPECT_TRUE(Played("Tips"));
    // The hint count lives in the record but is not saved by itself.
    EXPECT_EQ(Record()->tipsItemCount, 2);
    EXPECT_NE(Files().files.at(kRecordPath).find(R"("tipsItemCount":3)"), std::string::npos);
    Items()->hammerButton->SetItem(1);
    EXPECT_NE(Files().files.at(kRecordPath).find(R"("tipsItemCount":2)"), std::string::npos);
}

TEST_F(ItemTest, AHintWithNoPairShakesTheExpansionFreeOfCharge) {
    LaunchPlaying();
    Deal(4, kNoPair);
    Audio().oneShots.clear();
    const engine::Vec3 home = ExpandNode()->localPosition();
    Press("tips");
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 3);
    EXPECT_TRUE(Played("NoEliminate"));
    EXPECT_FALSE(Played("Tips"));
    float moved = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        moved = std::max(moved, (ExpandNode()->localPosition() - home).Length());
    }
    EXPECT_GT(moved, 2.0f);
    Seconds(0.4);
    EXPECT_NEAR((ExpandNode()->localPosition() - home).Length(), 0, 0.01f);
    // Pressed twice quickly: the button still comes back home.
    Press("tips");
    Frames(10);
    Press("tips");
    Seconds(0.7);
    EXPECT_NEAR((ExpandNode()->localPosition() - home).Length(), 0, 0.01f);
}

// Every press that cannot be granted answers with the refusal sound and a shake of a button, and
// spends nothing.
TEST_F(ItemTest, ARefusedPressShakesAButtonAndSounds) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* press;
        const char* shaken;
    };
    const Case cases[] = {
        {"no hints left", [this] { Items()->tipsButton->SetItem(0); }, "tips", "tips"},
        {"no expansions left", [this] { Items()->expandButton->SetItem(0); }, "expand", "expand"},
        {"no hammers left", [this] { Items()->hammerButton->SetItem(0); }, "hammer", "hammer"},
        {"the board at its size limit", [this] { Board()->maxPositions = 7; }, "expand", "expand"},
        // In the tutorial before the expansion is shown, the hint itself shakes.
        {"a tutorial hint with no pair",
         [this] {
             Record()->guideFinish = false;
             Items()->expandButton->node()->SetActive(false);
         },
         "tips", "tips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchPlaying();
        Deal(4, kNoPair);
        c.setUp();
        Seconds(1.5);  // badge counts settled
        const int tips = Items()->tipsButton->GetItemCount();
        const int expand = Items()->expandButton->GetItemCount();
        const int hammers = Items()->hammerButton->GetItemCount();
        std::map<std::string, engine::Node*> buttons{{"tips", Items()->tipsButton->node()},
                                                     {"expand", ExpandNode()},
                                                     {"hammer", Items()->hammerButton->node()}};
        std::map<std::string, engine::Vec3> home;
        for (auto& [name, n] : buttons)
            home[name] = n->localPosition();
        Audio().oneShots.clear();
        if (std::string(c.press) == "tips")
            Items()->OnTipsClick();
        else if (std::string(c.press) == "expand")
            Items()->OnExpandClick();
        else
            Items()->OnHammerClick();
        EXPECT_EQ(Audio().oneShots, (std::vector<std::string>{"NoEliminate"}));
        std::map<std::string, float> moved;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            for (auto& [name, n] : buttons)
                moved[name] = std::max(moved[name], (n->localPosition() - home[name]).Length());
        }
        for (auto& [name, n] : buttons)
            EXPECT_EQ(moved[name] > 2.0f, name == c.shaken) << name << " moved " << moved[name];
        Seconds(1);
        for (auto& [name, n] : buttons)
            EXPECT_NEAR((n->localPosition() - home[name]).Length(), 0, 0.01f) << name;
        EXPECT_EQ(Board()->TotalCells(), 4);
        EXPECT_EQ(Hinted(), (std::pair<int, int>{0, 0}));
        EXPECT_FALSE(Items()->hammer->Selected());
        EXPECT_EQ(Items()->tipsButton->GetItemCount(), tips);
        EXPECT_EQ(Items()->expandButton->GetItemCount(), expand);
        EXPECT_EQ(Items()->hammerButton->GetItemCount(), hammers);
    }
}

TEST_F(ItemTest, TheTutorialsHintsAndExpansionsAreFree) {
    LaunchPlaying();
    Record()->guideFinish = false;
    Items()->tipsButton->SetItem(0);
    Items()->expandButton->SetItem(0);
    Deal(3, kOnePair);
    Audio().oneShots.clear();
    Items()->OnTipsClick();
    EXPECT_EQ(Hinted(), (std::pair<int, int>{0, 1}));
    EXPECT_FALSE(Played("Tips"));
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 0);
    Items()->OnExpandClick();
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 12);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 0);
}

TEST_F(ItemTest, AnExpansionUnderWayRefusesTheNextPress) {
    LaunchPlaying();
    Deal(4, kNoPair);
    Press("expand");
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 4);
    Frames(2);
    ASSERT_EQ(State(), GameState::EXPANDING);
    Items()->OnExpandClick();
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 4);
    Seconds(3);
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_EQ(Board()->TotalCells(), 8);
    // Used up: a press does nothing.
    Items()->expandButton->SetItem(0);
    Items()->OnExpandClick();
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 8);
}

// An expansion that would grow the board past its limit is refused as one with none left: in
// play nothing is spent, in the tutorial nothing happens either; up to the limit it runs.
TEST_F(ItemTest, AnExpansionPastTheSizeLimitIsRefusedAsIfNoneWereLeft) {
    LaunchPlaying();
    Deal(4, kNoPair);
    Board()->maxPositions = 7;
    Press("expand");
    Seconds(3);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 5);
    EXPECT_EQ(Board()->TotalCells(), 4);
    EXPECT_EQ(State(), GameState::GAMING);
    Record()->guideFinish = false;
    Items()->OnExpandClick();
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 4);
    Board()->maxPositions = 8;  // exactly reached: allowed
    Items()->OnExpandClick();
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 8);
    Items()->OnExpandClick();
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 8);
    EXPECT_EQ(State(), GameState::GAMING);
}

// Two presses in one frame: the second comes before the first has begun, and must neither spend
// an item for nothing nor take the board past its limit.
TEST_F(ItemTest, TwoExpandPressesInOneFrameExpandOnce) {
    LaunchPlaying();
    Deal(4, kNoPair);
    Board()->maxPositions = 8;
    Items()->OnExpandClick();
    Items()->OnExpandClick();
    Seconds(3);
    EXPECT_EQ(Board()->TotalCells(), 8);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 4);
}

// The last expansion leaves no pair: nothing is left to tap or expand, so the game ends as it
// does after a removal, with the best score written.
TEST_F(ItemTest, TheLastExpansionLeavingNoPairEndsTheGame) {
    for (int left : {1, 2}) {
        SCOPED_TRACE(left);
        LaunchPlaying();
        Deal(9, {1, 2, 1, 2, 1, 2, 1, 2, 1, 3, 4, 3, 4, 3, 4, 3, 4, 3});
        Items()->expandButton->SetItem(left);
        Score()->score = 40;
        Press("expand");
        Frames(2);
        ASSERT_EQ(State(), GameState::EXPANDING);
        while (State() == GameState::EXPANDING)
            Frames(1);
        ASSERT_EQ(Board()->TotalCells(), 36);
        ASSERT_FALSE(Board()->CheckCanEliminate());
        if (left == 1) {
            EXPECT_EQ(State(), GameState::GAMEOVER);
            EXPECT_EQ(Record()->highScore, 40);
            EXPECT_NE(Files().files.at(kRecordPath).find(R"("highScore":40)"), std::string::npos);
            Seconds(5);
            EXPECT_TRUE(Flow()->finishLayer->IsShown());
        } else {
            EXPECT_EQ(State(), GameState::GAMING);  // one more expansion can still save it
            EXPECT_EQ(Record()->highScore, 0);
        }
    }
}

// With no pair left and expansions in hand, a board that may not grow any more ends the game
// instead of waiting for an expansion that cannot come.
TEST_F(ItemTest, NoPairLeftOnABoardAtItsLimitEndsTheGame) {
    for (int limit : {GameController::kMaxPositions, 6}) {
        SCOPED_TRACE(limit);
        LaunchPlaying();
        Deal(3, {5, 5, 1, 2, 4, 2});
        Board()->maxPositions = limit;
        Tap(0);
        Tap(1);
        Frames(1);
        EXPECT_EQ(State(), limit == 6 ? GameState::GAMEOVER : GameState::GAMING);
        EXPECT_EQ(Items()->expandButton->GetItemCount(), 5);
    }
}

TEST_F(ItemTest, HintOrExpansionPutAPickedUpHammerBackForFree) {
    LaunchPlaying();
    Deal(3, kOnePair);
    for (const char* press : {"tips", "expand"}) {
        SCOPED_TRACE(press);
        Press("hammer");
        ASSERT_TRUE(Items()->hammer->Selected());
        Items()->OnHammerClick();  // pressed again while picked up: ignored
        EXPECT_TRUE(Items()->hammer->Selected());
        Press(press);
        EXPECT_FALSE(Items()->hammer->Selected());
        EXPECT_EQ(Items()->hammerButton->GetItemCount(), 2);
        Seconds(3);
    }
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), 2);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 4);
}

TEST_F(ItemTest, NoHammerLeftMeansTheButtonDoesNotPickItUp) {
    LaunchPlaying();
    Items()->hammerButton->SetItem(0);
    Press("hammer");
    EXPECT_FALSE(Items()->hammer->Selected());
    EXPECT_FALSE(Items()->UseHammer());
}

TEST_F(ItemTest, TheBarStaysInTheTutorialAndGlidesUnderTheBoardAfter) {
    Launch();  // first run: the tutorial is not done
    engine::Node* bar = Items()->node();
    EXPECT_EQ(bar->anchoredPosition(), (engine::Vec2{0, 420}));
    Frames(30);
    EXPECT_EQ(bar->anchoredPosition(), (engine::Vec2{0, 420}));

    LaunchPlaying();
    bar = Items()->node();
    engine::Node* window = Board()->boardRectTransform;
    auto target = [&] {
        const float bottom =
            Items()->canvas->InverseTransformPoint(window->position()).y + window->rect().yMin();
        return bottom - Items()->gapWidthBoard - bar->rect().height * 0.5f;
    };
    Seconds(5);
    EXPECT_NEAR(bar->localPosition().y, target(), 1.0f);
    // It follows the board as it grows.
    Deal(3, std::vector<int>(60, 1));
    Seconds(2);
    EXPECT_NEAR(bar->localPosition().y, target(), 1.0f);
    // Away from its place, it closes 5 % of the distance a frame and never snaps.
    bar->SetLocalPosition({0, target() + 300, 0});
    const float y0 = bar->localPosition().y;
    Frames(1);
    EXPECT_NEAR(bar->localPosition().y, y0 + (target() - y0) * 0.05f, 0.5f);
    EXPECT_EQ(bar->localPosition().x, 0);
}

}  // namespace
}  // namespace game::testing
