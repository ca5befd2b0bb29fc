// DebugManager.h: developer actions bound to debug buttons and the automation `debug` command;
// each triggers a piece of the game directly, skipping item counts and state checks.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace game {

class GameController;
class GameLocalDataManager;
class GameStateManager;
class GuideController;
class LeaderboardClient;
class LevelManager;
class ScoreController;

class DebugManager : public engine::Behaviour {
  public:
    // What the actions reach, set by the scene (any may be unset; its actions then do nothing).
    GameController* gameController = nullptr;
    GuideController* guideController = nullptr;
    LevelManager* levelManager = nullptr;
    ScoreController* scoreController = nullptr;
    LeaderboardClient* leaderboardClient = nullptr;
    GameStateManager* stateManager = nullptr;
    GameLocalDataManager* localData = nullptr;

    // A hint without spending one; logs "True" or "False" for whether any pair exists.
    void OnTipsButtonClick();
    // An expansion without checking or spending one.
    void OnExpandButtonClick();
    // Game over as for a new best score.
    void ShowFinishLayer();
    void PlayBoardAnim();
    // Posts player "test" with score 100.
    void TestLeaderBoardScore();
    // Removes every row, then reports the stage as finished.
    void ShowStageCleared();
    // Deletes the saved record if its file exists.
    void ClearLocalData();

    bool WantsUpdate() const override { return false; }

  private:
    void MarkGame(const char* action);
    engine::Routine StageClearedRoutine();
};

}  // namespace game
