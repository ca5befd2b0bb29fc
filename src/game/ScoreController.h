// ScoreController.h: score and stage of the running game, the scoring rules and their display.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/GameData/LevelData.h"
#include "game/Utils/Template.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace game {

class GameController;
class ScoreMultiplier;
class StageClearedLayer;

class ScoreController : public engine::Behaviour {
  public:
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

    int32_t Stage() const { return stage; }
    int32_t Score() const { return score; }

    // One removed pair: first-selected cell, second cell, path result.
    void OnEliminate(int cell1Index, int cell2Index, bool isHeadAndTail, float mag);
    void OnStageFinish();
    void OnNoEliminate();
    void ResetStage();
    void HideMultiplier();
    void UpdateNumberText(int number);
    void Initialize();
    game::LevelData ConvertToLevelData() const;

    // Base points and row bonus of one removal, before the stage multiplier.
    static int BasePoints(float mag);

    engine::Routine PlayAnimation(int cellIndex, int oldScore, int newScore, int addScore);
    engine::Routine PlayStageEndAnim(int multiplier);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

  private:
    void SetStage(int newStage);
    GameController* Board() const;
    // Bumped by ResetStage: count-ups of the previous game must not write over the new "0".
    int resetCount_ = 0;
};

}  // namespace game
