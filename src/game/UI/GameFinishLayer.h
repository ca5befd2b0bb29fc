// GameFinishLayer.h: the game-over screen: final score count-up, best score, stage reached,
// new-best stamp, and the restart that deals a new game.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Signal.h"

namespace engine {
class Animator;
class Label;
class Node;
}  // namespace engine

namespace game {

class GameLocalDataManager;

class GameFinishLayer : public engine::Behaviour {
  public:
    engine::Animator* animator = nullptr;  // states "GameOverAnim" and "GameOverAnim_Reversed"
    engine::Label* scoreText = nullptr;
    engine::Label* bestScoreText = nullptr;
    engine::Label* stageText = nullptr;
    engine::Node* newBestTitle = nullptr;
    engine::Node* newBestStamp = nullptr;
    bool newBest = false;
    GameLocalDataManager* localData = nullptr;  // the best score; set by the scene
    // The screen has gone after its restart control: a new game is wanted.
    engine::Signal<> closed;

    void Show(int score, int stage, bool newBest = false);
    // Bound to the restart control.
    void Hide();
    // Called by the events at the ends of "GameOverAnim" and "GameOverAnim_Reversed".
    void OnAnimEnd();
    void OnReverseAnimEnd();

    bool IsShown() const;
    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    bool hiding_ = false;
    engine::RoutineHandle scoreCount_;
};

}  // namespace game
