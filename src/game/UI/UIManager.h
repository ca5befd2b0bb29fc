// UIManager.h: opens the game's panels from the buttons that ask for them.
#pragma once

#include "engine/Component.h"

namespace game {

class SettingPanel;
class SoundManager;

class UIManager : public engine::Behaviour {
  public:
    // The manager of the current scene: the last one created.
    static UIManager* Instance();

    SettingPanel* settingPanel = nullptr;  // set in the scene
    SoundManager* soundManager = nullptr;  // set in the scene

    // Bound to the settings button: the click and opening sounds, then the panel.
    void ShowSettingPanel();

    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
