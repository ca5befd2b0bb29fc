// ScoreFloat.h: the floating "+points" label that rises from a removed cell to the score.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace game {

class GameController;

class ScoreFloat : public engine::Behaviour {
  public:
    engine::Label* scoreText = nullptr;
    // Where the label flies to (the score label); set by ScoreController.
    engine::Node* target = nullptr;
    // The board whose cell it rises from; set by ScoreController.
    GameController* gameController = nullptr;

    engine::Routine Show(int cellIndex, int score);
    // Starts the exit and returns; the label destroys itself when it ends.
    void Hide();

    bool WantsUpdate() const override { return false; }
};

}  // namespace game
