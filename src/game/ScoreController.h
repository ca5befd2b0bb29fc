// ScoreController.h: score and stage of the running game, the scoring rules and their display.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "game/GameData/LevelData.h"
#include "game/Utils/Template.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace game {

class GameController;
class GameLocalDataManager;
class GameStateManager;
class ItemButton;
class ScoreMultiplier;
class StageClearedLayer;
class StageLayout;

class ScoreController : public engine::Behaviour {
  public:
    // The controller of the current scene, registered when it is created (the last one wins).
    static ScoreController* Instance();

    // Scene references.
    engine::Label* scoreText = nullptr;
    GameController* gameController = nullptr;
    // Builds a fresh floating label (its root carries a ScoreFloat).
    Template scoreFloatTemplate;
    engine::Node* scoreFloatParent = nullptr;
    ScoreMultiplier* scoreMultiplier = nullptr;
    int32_t score = 0;
    int32_t stage = 1;
    StageClearedLayer* stageCleared = nullptr;
    // Set by the scene builder.
    StageLayout* stageLayout = nullptr;  // shows the stage
    ItemButton* expandButton = nullptr;  // whether an expansion is left
    GameStateManager* stateManager = nullptr;
    GameLocalDataManager* localData = nullptr;
    // Deals the next stage's board (the flow's normal level without its opening animation);
    // the stage-end routine waits for it.
    std::function<engine::Routine()> nextLevel;
    // No pair and no expansion left: the game is over (true with a new best score).
    engine::Signal<bool> gameOver;

    int32_t Stage() const { return stage; }
    int32_t Score() const { return score; }

    // One removed pair: first-selected cell, second cell, path result.
    void OnEliminate(int cell1Index, int cell2Index, bool isHeadAndTail, float mag);
    void OnStageFinish();
    void OnNoEliminate();
    void ResetStage();
    // A kept game goes on at its stage and score.
    void Resume(int32_t keptStage, int32_t keptScore);
    // An undone move takes its points back: the score returns to what it was before and the
    // label counts down to it; count-ups still under way do not write over it.
    void TakeBackTo(int32_t earlierScore);
    void HideMultiplier();
    void UpdateNumberText(int number);
    void Initialize();
    game::LevelData ConvertToLevelData() const;

    // Base points and row bonus of one removal, before the stage multiplier.
    static int BasePoints(float mag);

    engine::Routine PlayAnimation(int cellIndex, int oldScore, int newScore, int addScore);
    // What the score label shows; trails `score` while a count-up runs.
    int ShownScore() const { return shownScore_; }
    engine::Routine PlayStageEndAnim(int multiplier);

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

  private:
    // The floating labels a removal at this stage may show, made ahead by the renderer.
    void ExpectFloats();
    float floatFontSize_ = 0;
    bool floatBold_ = false;
    void SetStage(int newStage);
    bool TutorialRunning() const;
    // Counts the label from what it shows to `target`.
    engine::Routine CountUpTo(int target);
    // Bumped by ResetStage: count-ups of the previous game must not write over the new "0".
    int resetCount_ = 0;
    int shownScore_ = 0;
    // The one count-up under way: a later one takes over from the value shown.
    engine::RoutineHandle countUp_;
};

}  // namespace game
