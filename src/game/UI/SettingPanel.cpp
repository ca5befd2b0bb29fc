// SettingPanel.cpp: opening, closing and the record writes of the settings panel.
#include "game/UI/SettingPanel.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/Widget/SwitchButton.h"

namespace game {

GameData* SettingPanel::Record() const {
    return localData->GetGameData();
}

void SettingPanel::OnEnable() {
    // The first activation comes inside the first Show, before the switches can be clicked;
    // later activations must not add the handlers again, or one click would save twice.
    if (handlersAttached_) return;
    handlersAttached_ = true;
    GameLocalDataManager* store = localData;
    if (audioButton)
        audioButton->onStateChange.push_back(
            [store](bool on) { store->GetGameData()->SetAudioOn(on); });
    if (vibrateButton)
        vibrateButton->onStateChange.push_back(
            [store](bool on) { store->GetGameData()->SetVibrateOn(on); });
    if (keepGameButton)
        keepGameButton->onStateChange.push_back([this, store](bool on) {
            store->GetGameData()->SetKeepGame(on);
            if (on && keepGameOn) keepGameOn();
        });
    if (allowUndoButton)
        allowUndoButton->onStateChange.push_back(
            [store](bool on) { store->GetGameData()->SetAllowUndo(on); });
}

bool SettingPanel::IsShown() const {
    return node() && node()->activeInHierarchy();
}

void SettingPanel::Show() {
    const GameData* record = Record();
    if (restartButton) restartButton->SetActive(record->GuideFinish());
    // The switches beyond the rules act on normal play, and the tutorial's card stays small.
    for (SwitchButton* sw : {keepGameButton, allowUndoButton})
        if (sw && sw->node()->parent()) sw->node()->parent()->SetActive(record->GuideFinish());
    for (engine::Node* row : normalPlayRows)
        row->SetActive(record->GuideFinish());
    if (restartAsk) restartAsk->SetActive(false);
    node()->SetActive(true);
    if (animator) animator->Play(kOpenState);
    // Setting the state does not reach the handlers, so opening never saves.
    if (audioButton) audioButton->SetOn(record->AudioOn());
    if (vibrateButton) vibrateButton->SetOn(record->VibrateOn());
    if (keepGameButton) keepGameButton->SetOn(record->KeepGame());
    if (allowUndoButton) allowUndoButton->SetOn(record->AllowUndo());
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
    // A kept game would be lost with one tap: the player is asked first.
    if (restartAsk && Record()->KeepGame()) {
        restartAsk->SetActive(true);
        return;
    }
    ConfirmRestart();
}

void SettingPanel::ConfirmRestart() {
    if (restartAsk) restartAsk->SetActive(false);
    Close();
    if (gameController) gameController->RestartGame();
}

void SettingPanel::KeepPlaying() {
    if (restartAsk) restartAsk->SetActive(false);
    Close();
}

bool SettingPanel::Asking() const {
    return restartAsk && restartAsk->activeInHierarchy();
}

}  // namespace game
