// SteadyBar.h: keeps the item bar's buttons where they were while the board is empty between
// two boards. The bar itself follows the board's lower edge, which rises to the middle of the
// screen when the board has no rows; the buttons, a child of the bar, stay put until the bar
// comes back to them, then follow it again.
#pragma once

#include "engine/Component.h"

namespace game {

class GameController;

class SteadyBar : public engine::Behaviour {
  public:
    GameController* board = nullptr;

    // Runs after the bar's own update (a child updates after its parent).
    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    bool hadRows_ = false;
    bool holding_ = false;
    float heldY_ = 0;  // in the bar's parent's space
    float lastY_ = 0;
    int side_ = 0;  // where the bar was against heldY_ when the next board came
};

}  // namespace game
