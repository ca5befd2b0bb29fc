// StageClearedLayer.h: the overlay that announces a cleared stage and the new multiplier.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Label;
}

namespace game {

class ScoreMultiplier;
class StageLayout;

class StageClearedLayer : public engine::Behaviour {
  public:
    StageLayout* stageLayout = nullptr;
    engine::Vec3 originPos{};
    ScoreMultiplier* scoreMultiplier = nullptr;
    engine::Vec3 scoreMultiplierOriginPos{};
    engine::Label* multiplierText = nullptr;

    engine::Routine Play(int multiplier);

    bool IsShown() const;
    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    engine::Routine PlayAnim(int multiplier);
    void RecordOrigins();
    bool originsRecorded_ = false;
};

}  // namespace game
