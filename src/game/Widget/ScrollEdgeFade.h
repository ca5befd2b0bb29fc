// ScrollEdgeFade.h: on a scrolling window, strips of the background's colour at its top and
// bottom edges that show as far as the content reaches past that edge, so a row cut by the edge
// fades out softly and the player sees that more rows lie beyond. The views in the content count
// too: while rows close, cells still moving to their places (or fading where they stood) may
// reach past an edge that the content itself no longer crosses.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace game {

class ScrollEdgeFade : public engine::Behaviour {
  public:
    engine::Node* content = nullptr;  // centred on the window's anchor
    engine::Node* views = nullptr;    // optional: the content's child whose children are drawn
    engine::Image* top = nullptr;
    engine::Image* bottom = nullptr;
    engine::Color color;
    float fadeHeight = 48;

    // How strongly an edge shows with the content reaching `overflow` units past it.
    static float Strength(float overflow, float fadeHeight);
    // How far the views reach past the window's top and bottom edges (0 when inside), for the
    // edges asked about. Only the views the grid places near those edges are looked at, so a
    // board at rest costs what lies at its window's edges, not what it holds.
    void ViewsOverflow(float& top, float& bottom, bool wantTop = true,
                       bool wantBottom = true) const;

    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    mutable std::vector<int> near_;
};

}  // namespace game
