// VibrateManager.h: makes the device vibrate through the platform's vibrator.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace game {

class VibrateManager : public engine::Behaviour {
  public:
    // The live manager of the current scene; made on first use (an object "VibrateManager")
    // when there is none.
    static VibrateManager* Instance();

    void Vibrate(int64_t milliseconds = 20);
    void CancelVibration();
    void VibrateWithHaptic(int feedbackType);

    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
