// SettingPanel.h: the settings panel: the sound and vibration switches and the restart.
#pragma once

#include <functional>
#include <vector>

#include "game/UI/BasePanel.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace game {

class GameController;
class GameData;
class GameLocalDataManager;
class SwitchButton;

class SettingPanel : public BasePanel {
  public:
    static constexpr const char* kOpenState = "PanelAnimation";
    static constexpr const char* kCloseState = "PanelAnimation_Reversed";
    // The event at the end of kCloseState; the scene binds it to OnCloseAnimEnd.
    static constexpr const char* kCloseEndEvent = "OnCloseAnimEnd";

    SwitchButton* audioButton = nullptr;
    SwitchButton* vibrateButton = nullptr;
    // The switches beyond the rules: keep the game in progress, allow undo.
    SwitchButton* keepGameButton = nullptr;
    SwitchButton* allowUndoButton = nullptr;
    engine::Animator* animator = nullptr;
    engine::Node* restartButton = nullptr;
    // Further rows shown only once the tutorial is done (the rankings' switch and buttons).
    std::vector<engine::Node*> normalPlayRows;
    // The small card that asks before a kept game is restarted (over the panel, hidden).
    engine::Node* restartAsk = nullptr;
    // Set by the scene.
    GameController* gameController = nullptr;   // restarts
    GameLocalDataManager* localData = nullptr;  // the switches
    // Told when keeping the game was turned on (the game in play is kept at once).
    std::function<void()> keepGameOn;

    // Opens the panel with the saved switch states; the restart is offered only once the
    // tutorial is done.
    void Show() override;
    // Bound to the close button: the panel stays up until the closing animation ends.
    void Close();
    // Called by the event at the end of the closing animation.
    void OnCloseAnimEnd();
    // Bound to the restart button. While the game in play is kept, it asks first.
    void RestartGame();
    // The asking card's answers: restart after all, or close the panel and play on.
    void ConfirmRestart();
    void KeepPlaying();
    bool Asking() const;

    bool IsShown() const;
    void OnEnable() override;

  private:
    GameData* Record() const;
    bool handlersAttached_ = false;
};

}  // namespace game
