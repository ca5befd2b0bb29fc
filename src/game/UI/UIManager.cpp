// UIManager.cpp: the panel opener and its registration.
#include "game/UI/UIManager.h"

#include "game/Sound/SoundManager.h"
#include "game/UI/SettingPanel.h"

namespace game {

namespace {
UIManager* g_instance = nullptr;
}

UIManager* UIManager::Instance() {
    return g_instance;
}

void UIManager::Awake() {
    g_instance = this;
}

void UIManager::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void UIManager::ShowSettingPanel() {
    // The sound switch is honoured inside PlaySound.
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(SoundClip::ButtonClick);
        sound->PlaySound(SoundClip::OpenPanel);
    }
    if (settingPanel) settingPanel->Show();
}

}  // namespace game
