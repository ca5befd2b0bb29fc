// StageClearedLayer.h: the overlay that announces a cleared stage: it shows the new multiplier,
// turns its texts in, flies into the stage map, and sends the multiplier badge back home.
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
    // Set by the scene: the overlay and the badge fade where they are instead of flying, and
    // the letters stand still, over the same times.
    bool reducedMotion = false;

    // Shows the overlay with the new multiplier and ends when it has flown into the map; the
    // badge's flight goes on after that.
    engine::Routine Play(int multiplier);

    bool IsShown() const;
    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    engine::Routine PlayAnim(int multiplier);
    void FlyBadgeHome(int multiplier);
    void RecordOrigins();
    bool originsRecorded_ = false;
};

}  // namespace game
