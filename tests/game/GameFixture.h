// GameFixture.h: the whole game scene, headless, driven the way a finger drives it: taps on cell
// views and presses on named controls go through hit testing.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Item/Hammer.h"
#include "game/ItemController.h"
#include "game/LevelManager.h"
#include "game/ScoreController.h"
#include "game/Stage/StageClearedLayer.h"
#include "game/Stage/StageLayout.h"
#include "game/UI/GameFinishLayer.h"
#include "game/UI/PrivacyPanel.h"
#include "game/Widget/ItemButton.h"
#include "game/scene/GameScene.h"

namespace game::testing {

inline constexpr const char* kRecordPath = "/data/userdata.json";

class GameFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        gs.reset();
        scene.reset();
    }

    // A launch: a fresh scene, and so a fresh game, over the given files.
    void Launch(std::map<std::string, std::string> files = {}) {
        gs.reset();
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        // A screen of another shape, as the platform sets it before the game is built.
        if (screen) scene->SetScreen(screen->first, screen->second);
        BeforeBuild();
        Files().files = std::move(files);
        Svc().random->Seed(seed);
        gs = BuildGameScene(*scene);
        scene->Frames(1);
    }
    // A launch that has already agreed and finished the tutorial, at the first normal board.
    void LaunchPlaying() {
        Launch({{kRecordPath, R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,)"
                              R"("hammerItemCount":3})"}});
        Settle();
    }

    std::optional<std::pair<engine::Vec2, engine::SafeInsets>> screen;
    // Called in each launch before the game is built: a fixture may install services of its own.
    virtual void BeforeBuild() {}

    engine::Services& Svc() { return scene->services(); }
    engine::MemoryFiles& Files() { return static_cast<engine::MemoryFiles&>(*Svc().files); }
    engine::RecordingLog& Log() { return static_cast<engine::RecordingLog&>(*Svc().log); }
    engine::RecordingAudio& Audio() { return static_cast<engine::RecordingAudio&>(*Svc().audio); }
    bool Quit() const { return scene->services().app->QuitRequested(); }

    GameController* Board() { return gs->gameController; }
    ScoreController* Score() { return gs->scoreController; }
    LevelManager* Flow() { return gs->levelManager; }
    ItemController* Items() { return gs->itemController; }
    GameData* Record() { return gs->game->localData.GetGameData(); }
    GameStateManager& StateManager() { return gs->game->stateManager; }
    GameState State() { return gs->game->stateManager.GameState(); }

    void Frames(int n) { scene->Frames(n); }
    void Seconds(double s) { scene->AdvanceSeconds(s); }
    // Runs until the board is in play and every animation of the deal has settled.
    void Settle(double maxSeconds = 10) {
        double end = scene->time().time + maxSeconds;
        while (scene->time().time < end &&
               !(State() == GameState::GAMING && Board()->TotalCells() > 0 &&
                 Board()->PlacedCount() == Board()->TotalCells()))
            scene->Frames(1);
        // The deal's last steps and the interface fades.
        Seconds(3.0);
    }

    static engine::Vec2 Centre(const engine::Node* n) {
        engine::Vec3 c[4];
        n->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    void TapAt(engine::Vec2 p) {
        scene->input().PointerDown(p);
        scene->input().PointerUp(p);
        scene->Frames(1);
    }
    void Tap(int index) {
        ASSERT_TRUE(Board()->HasPosition(index)) << index;
        const Cell* view = Board()->GetCellByIndex(index);
        ASSERT_NE(view, nullptr) << "position " << index << " is away from the window";
        TapAt(Centre(view->node()));
    }
    void Press(const std::string& control) {
        auto it = gs->controls.find(control);
        ASSERT_NE(it, gs->controls.end()) << control;
        TapAt(Centre(it->second));
    }
    // Throws the board away and deals these digits, as the automation's `deal` does.
    void Deal(int cols, std::vector<int> digits) {
        Board()->RecycleAllCells();
        auto h = Board()->StartRoutine(Board()->InitializeBoard(cols, std::move(digits), false));
        double end = scene->time().time + 10;
        while (!h.IsDone() && scene->time().time < end)
            scene->Frames(1);
        Seconds(1.5);
    }
    std::vector<int> Values() {
        std::vector<int> v;
        for (int i = 0; i < Board()->PlacedCount(); ++i)
            v.push_back(Board()->board.AtIndex(i));
        return v;
    }

    uint64_t seed = 7;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<GameScene> gs;
};

}  // namespace game::testing
