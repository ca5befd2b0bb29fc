// HintRing.h: an outline round one cell of a hinted pair that stays on the cell while the board
// moves under it, so the pair reads as "these two" whatever lies between them.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace game {

class HintRing : public engine::Behaviour {
  public:
    // How far the outline stands off the cell on every side.
    static constexpr float kMargin = 9;

    engine::Weak<engine::Node> cell;
    engine::Image* image = nullptr;  // the outline, set by the scene

    // Rings the cell: placed over it, faded in, breathing until hidden.
    void Show(engine::Node* target);
    // Fades out, then destroys the ring.
    void Hide();

    void Update() override;

  private:
    void Follow();
    bool hiding_ = false;
};

}  // namespace game
