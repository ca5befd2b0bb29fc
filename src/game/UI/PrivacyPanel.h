// PrivacyPanel.h: the consent panel shown before anything else on a first run.
#pragma once

#include "engine/Component.h"
#include "engine/Signal.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class GameLocalDataManager;

class PrivacyPanel : public engine::Behaviour {
  public:
    engine::CanvasGroup* canvasGroup = nullptr;  // taken from the panel's node when null
    GameLocalDataManager* localData = nullptr;   // where consent is stored; set by the scene
    // Consent was given and stored: the game may start (the flow listens).
    engine::Signal<> agreed;

    void Show();
    // Stores consent and tells the flow.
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
