// ScreenFit.h: fits the scene to the screen's shape. The canvas is 1080 units across and as tall
// as the screen (the platform sets it, Scene::SetScreen); the nodes at the top follow the top
// edge by their anchors, and this moves them below the covered top edge (a notch, a status bar)
// and gives the board's window the spare height, less the covered edges, so the item bar under
// it stays above a home indicator. On the 1080 x 1920 reference canvas with no covered edges
// nothing changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Node;
}

namespace game {

class GameController;

class ScreenFit : public engine::Behaviour {
  public:
    GameController* board = nullptr;
    // The nodes anchored to the top edge; each moves down by the covered top edge.
    std::vector<engine::Node*> topNodes;
    // The window never gets less than this, however much of the screen is covered.
    float minBoardHeight = 700;

    // The board's window cap for a canvas height and covered top and bottom edges.
    static float BoardHeightMax(float canvasHeight, float insetTop, float insetBottom,
                                float minHeight);

    void Start() override;
    // Watches the scene's screen; the check is one comparison a frame.
    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    void Apply();
    std::vector<float> baseY_;
    uint64_t applied_ = 0;
};

}  // namespace game
