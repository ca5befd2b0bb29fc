// PrivacyPanel.h: the consent panel shown before anything else on a first run.
#pragma once

#include "engine/Component.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class LevelManager;

class PrivacyPanel : public engine::Behaviour {
  public:
    LevelManager* levelManager = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;  // taken from the panel's node when null

    void Show();
    // Stores consent and starts the game.
    void Agree();
    // Quits at once; nothing is written, so the panel comes back at the next launch.
    void Disagree();

    bool IsShown() const;
    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    bool answered_ = false;
};

}  // namespace game
