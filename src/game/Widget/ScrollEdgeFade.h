// ScrollEdgeFade.h: on a scrolling window, strips of the background's colour at its top and
// bottom edges that show as far as the content reaches past that edge, so a row cut by the edge
// fades out softly and the player sees that more rows lie beyond.
#pragma once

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
    engine::Image* top = nullptr;
    engine::Image* bottom = nullptr;
    engine::Color color;
    float fadeHeight = 48;

    // How strongly an edge shows with the content reaching `overflow` units past it.
    static float Strength(float overflow, float fadeHeight);

    void Update() override;
};

}  // namespace game
