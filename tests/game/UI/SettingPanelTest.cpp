// SettingPanelTest.cpp: the settings panel driven through its controls on the whole scene: the
// restart offered only after the tutorial, switch writes and saves, opening without saving or
// (with sound off) sounding, closing on the animation's end event, and the restart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/UIManager.h"
#include "game/Widget/SwitchButton.h"
#include "game/scene/SettingsScene.h"

namespace game::testing {
namespace {

class SettingPanelTest : public GameFixture {
  protected:
    // The whole game at its first normal board, with the settings on top unless the scene
    // builder already made them.
    void LaunchWithSettings(std::map<std::string, std::string> files = {}) {
        if (files.empty())
            LaunchPlaying();
        else {
            Launch(std::move(files));
            Settle();
        }
        if (!gs->controls.count("settings")) BuildSettings(*scene, *gs, scene->canvas());
        Frames(1);
        ASSERT_NE(gs->uiManager, nullptr);
        panel = gs->uiManager->settingPanel;
        ASSERT_NE(panel, nullptr);
    }
    // Opens the panel through the gear and lets the opening animation finish.
    void Open() {
        Press("settings");
        Seconds(0.5);
        ASSERT_TRUE(panel->IsShown());
    }
    void CloseAndWait() {
        Press("close");
        Seconds(0.5);
        ASSERT_FALSE(panel->IsShown());
    }
    bool SavedAs(const std::string& member) {
        return Files().files.at(kRecordPath).find(member) != std::string::npos;
    }

    SettingPanel* panel = nullptr;
};

TEST_F(SettingPanelTest, RestartIsOfferedOnlyOnceTheTutorialIsDone) {
    struct Case {
        bool guideFinish;
        bool restartShown;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.guideFinish);
        LaunchWithSettings();
        Record()->guideFinish = c.guideFinish;
        Open();
        EXPECT_EQ(panel->restartButton->activeInHierarchy(), c.restartShown);
        EXPECT_TRUE(panel->audioButton->node()->activeInHierarchy());
        EXPECT_TRUE(panel->vibrateButton->node()->activeInHierarchy());
        // A tap where the hidden restart would be reaches neither it nor the board.
        const GameState before = State();
        Press("restart");
        Frames(2);
        if (c.restartShown) {
            // The restart has begun: the board is being cleared away.
            EXPECT_EQ(State(), GameState::GAMEOVER);
        } else {
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(panel->IsShown());
        }
    }
}

TEST_F(SettingPanelTest, EachSwitchClickWritesItsStateAndSavesOnce) {
    struct Case {
        const char* control;
        bool (GameData::*read)() const;
        const char* member;
    };
    for (const Case c : {Case{"audio", &GameData::AudioOn, "audioOn"},
                         Case{"vibrate", &GameData::VibrateOn, "vibrateOn"}}) {
        SCOPED_TRACE(c.control);
        LaunchWithSettings();
        Open();
        SwitchButton* sw =
            c.control == std::string("audio") ? panel->audioButton : panel->vibrateButton;
        ASSERT_TRUE(sw->On());
        auto* image = sw->image;
        const std::string onSprite = image->sprite;

        int writes = Files().writeCount;
        Press(c.control);
        EXPECT_FALSE((Record()->*c.read)());
        EXPECT_FALSE(sw->On());
        EXPECT_EQ(Files().writeCount, writes + 1);
        EXPECT_TRUE(SavedAs(std::string("\"") + c.member + "\":false"));
        EXPECT_EQ(image->sprite, sw->offIcon.sprite);
        EXPECT_NE(image->sprite, onSprite);

        writes = Files().writeCount;
        Press(c.control);
        EXPECT_TRUE((Record()->*c.read)());
        EXPECT_EQ(Files().writeCount, writes + 1);
        EXPECT_TRUE(SavedAs(std::string("\"") + c.member + "\":true"));
        EXPECT_EQ(image->sprite, onSprite);

        // Opened again, the handler is the same one: one click is still one save.
        CloseAndWait();
        Open();
        EXPECT_EQ(sw->onStateChange.size(), 1u);
        writes = Files().writeCount;
        Press(c.control);
        EXPECT_FALSE((Record()->*c.read)());
        EXPECT_EQ(Files().writeCount, writes + 1);
    }
}

TEST_F(SettingPanelTest, OpeningShowsTheSavedStatesWithoutSaving) {
    LaunchWithSettings({{kRecordPath, R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,)"
                                      R"("hammerItemCount":3,"audioOn":true,"vibrateOn":false})"}});
    const int writes = Files().writeCount;
    Open();
    EXPECT_TRUE(panel->audioButton->On());
    EXPECT_FALSE(panel->vibrateButton->On());
    EXPECT_EQ(panel->vibrateButton->image->sprite, panel->vibrateButton->offIcon.sprite);
    EXPECT_EQ(panel->audioButton->image->sprite, panel->audioButton->onIcon.sprite);
    // The record changed behind the closed panel is what the next opening shows, still
    // without a save.
    CloseAndWait();
    Record()->audioOn = false;
    Open();
    EXPECT_FALSE(panel->audioButton->On());
    EXPECT_EQ(Files().writeCount, writes);
}

TEST_F(SettingPanelTest, OpeningSoundsClickThenOpenAndNothingWithSoundOff) {
    for (const bool audioOn : {true, false}) {
        SCOPED_TRACE(audioOn);
        LaunchWithSettings();
        Record()->audioOn = audioOn;
        Audio().oneShots.clear();
        Open();
        const std::vector<std::string> expected =
            audioOn ? std::vector<std::string>{"ButtonClick", "OpenPanel"}
                    : std::vector<std::string>{};
        EXPECT_EQ(Audio().oneShots, expected);
        EXPECT_TRUE(Log().Texts(engine::LogLevel::Warning).empty());
    }
}

TEST_F(SettingPanelTest, CloseWaitsForTheClosingAnimationAndTheBackdropBlocksTheBoard) {
    LaunchWithSettings();
    Open();
    // While the panel is up a tap on a cell does not reach the board.
    Tap(0);
    EXPECT_EQ(Board()->SelectedCell(), nullptr);
    Press("close");
    EXPECT_EQ(panel->animator->currentState(), SettingPanel::kCloseState);
    EXPECT_TRUE(panel->IsShown());
    Seconds(0.1);
    EXPECT_TRUE(panel->IsShown());
    Seconds(0.3);
    EXPECT_FALSE(panel->IsShown());
    Tap(0);
    EXPECT_EQ(Board()->SelectedCell(), Board()->GetCellByIndex(0));
}

TEST_F(SettingPanelTest, RestartClosesAndRestartsInTheSameStep) {
    LaunchWithSettings();
    Deal(3, {1, 9, 3, 4, 6, 2});
    Tap(0);
    Tap(1);
    ASSERT_GT(Score()->Score(), 0);
    Open();
    panel->RestartGame();
    // Within the call: the panel starts closing, the score is reset and the board's rows are
    // on their way out (the restart passes through RESTARTING into GAMEOVER at once).
    EXPECT_EQ(panel->animator->currentState(), SettingPanel::kCloseState);
    EXPECT_EQ(Score()->Score(), 0);
    EXPECT_EQ(State(), GameState::GAMEOVER);
    EXPECT_TRUE(panel->IsShown());
    Seconds(0.4);
    EXPECT_FALSE(panel->IsShown());
    Settle();
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_EQ(Score()->Score(), 0);
    EXPECT_EQ(Board()->TotalCells(), 35);
}

TEST_F(SettingPanelTest, AKeptGameIsRestartedOnlyOnceThePlayerSaysSo) {
    // With the game kept, restart asks; keep playing closes the panel and leaves the board, the
    // score and the kept snapshot as they were; asked again, restart restarts.
    LaunchWithSettings(
        {{kRecordPath, R"({"privacyPass":true,"guideFinish":true,"keepGame":true})"}});
    Deal(3, {1, 9, 3, 4, 6, 2});
    Tap(0);
    Tap(1);
    Seconds(1.0);
    const int score = Score()->Score();
    ASSERT_GT(score, 0);
    const std::vector<int> board = Values();
    Open();
    Press("restart");
    Frames(1);
    EXPECT_TRUE(panel->Asking());
    EXPECT_EQ(State(), GameState::GAMING);
    Press("keepplaying");
    Seconds(0.5);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(Values(), board);
    EXPECT_EQ(Score()->Score(), score);
    ASSERT_TRUE(Record()->levelData.has_value()) << "the game is still kept";

    Open();
    EXPECT_FALSE(panel->Asking()) << "a new opening starts without the question";
    Press("restart");
    Frames(1);
    Press("confirmrestart");
    EXPECT_FALSE(panel->Asking());
    EXPECT_EQ(Score()->Score(), 0);
    Settle();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(Board()->TotalCells(), 35);

    // Not kept, one tap restarts as before.
    Open();
    Press("keepgame");
    ASSERT_FALSE(Record()->KeepGame());
    Press("restart");
    EXPECT_FALSE(panel->Asking());
    EXPECT_EQ(State(), GameState::GAMEOVER);
}

TEST(SwitchButtonTest, SettingTheStateSkipsTheHandlersAndAClickTellsEachOfThem) {
    engine::Scene scene;
    engine::Node* n = scene.canvas()->AddChild("Switch");
    auto* image = n->AddComponent<engine::Image>();
    auto* sw = n->AddComponent<SwitchButton>();
    sw->image = image;
    sw->onIcon = {"on", engine::Color::White()};
    sw->offIcon = {"off", engine::Color(1, 0, 0, 1)};
    // No handler: a click still flips and repaints.
    sw->OnClick();
    EXPECT_FALSE(sw->On());
    EXPECT_EQ(image->sprite, "off");
    EXPECT_EQ(image->color, engine::Color(1, 0, 0, 1));

    std::vector<std::string> heard;
    sw->onStateChange.push_back([&](bool on) { heard.push_back(on ? "a:on" : "a:off"); });
    sw->onStateChange.push_back([&](bool on) { heard.push_back(on ? "b:on" : "b:off"); });
    sw->SetOn(true);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(image->sprite, "on");
    sw->OnClick();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:off", "b:off"}));
    EXPECT_EQ(image->sprite, "off");
}

}  // namespace
}  // namespace game::testing
