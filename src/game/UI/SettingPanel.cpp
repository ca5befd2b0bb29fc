// SettingPanel.cpp: opening, closing and the record writes of the settings panel.
#include "game/UI/SettingPanel.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/Widget/SwitchButton.h"

namespace game {

namespace {
GameData* Record() {
    return GameLocalDataManager::Instance()->GetGameData();
}
}  // namespace

void SettingPanel::OnEnable() {
    // The first activation comes inside the first Show, before the switches can be clicked;
    // later activations must not add the handlers again, or one click would save twice.
    if (handlersAttached_) return;
    handlersAttached_ = true;
    if (audioButton)
        audioButton->onStateChange.push_back([](bool on) { Record()->SetAudioOn(on); });
    if (vibrateButton)
        vibrateButton->onStateChange.push_back([](bool on) { Record()->SetVibrateOn(on); });
}

bool SettingPanel::IsShown() const {
    return node() && node()->activeInHierarchy();
}

void SettingPanel::Show() {
    const GameData* record = Record();
    if (restartButton) restartButton->SetActive(record->GuideFinish());
    node()->SetActive(true);
    if (animator) animator->Play(kOpenState);
    // Setting the state does not reach the handlers, so opening never saves.
    if (audioButton) audioButton->SetOn(record->AudioOn());
    if (vibrateButton) vibrateButton->SetOn(record->VibrateOn());
}

void SettingPanel::Close() {
    if (animator)
        animator->Play(kCloseState);
    else
        OnCloseAnimEnd();
}

void SettingPanel::OnCloseAnimEnd() {
    node()->SetActive(false);
}

void SettingPanel::RestartGame() {
    Close();
    if (GameController* board = GameController::Instance()) board->RestartGame();
}

}  // namespace game
