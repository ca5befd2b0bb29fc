// StageLayout.h: the stage map strip; holds the current stage that sizes every board.
#pragma once

#include "engine/Component.h"

namespace engine {
class Label;
}

namespace game {

class StageItem;

class StageLayout : public engine::Behaviour {
  public:
    static StageLayout* Instance();

    // Shows the current stage ("阶段" and the number); set in the scene.
    engine::Label* stageText = nullptr;

    int CurrentStage() const { return currentStage_; }
    void SetCurrentStage(int stage);
    // The map's node for the current stage; none while the map has no nodes.
    StageItem* GetCurrentStageItem() const { return nullptr; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

  private:
    int currentStage_ = 1;
};

}  // namespace game
