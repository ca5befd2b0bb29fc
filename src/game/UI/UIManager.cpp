// UIManager.cpp: the panel opener and its registration.
#include "game/UI/UIManager.h"

#include "game/Game.h"
#include "game/Sound/SoundManager.h"
#include "game/UI/SettingPanel.h"

namespace game {

UIManager* UIManager::Instance() {
    return CurrentInstance<UIManager>();
}

void UIManager::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
}

void UIManager::ShowSettingPanel() {
    // The sound switch is honoured inside PlaySound.
    if (soundManager) {
        soundManager->PlaySound(SoundClip::ButtonClick);
        soundManager->PlaySound(SoundClip::OpenPanel);
    }
    if (settingPanel) settingPanel->Show();
}

}  // namespace game
