// UIManager.h: opens the game's panels from the buttons that ask for them.
#pragma once

#include "engine/Component.h"

namespace game {

class SettingPanel;

class UIManager : public engine::Behaviour {
  public:
    // The last manager created.
    static UIManager* Instance();

    SettingPanel* settingPanel = nullptr;  // set in the scene

    // Bound to the settings button: the click and opening sounds, then the panel.
    void ShowSettingPanel();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
