// BandChevrons.h: what a child of a hint band's segment draws: chevrons that move with the band's
// own texture flow, or a plain body, fading with the band; the child is shorter than the
// segment, so it stops short of the cells at its ends.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Node;
struct Material;
}  // namespace engine

namespace game {

class BandChevrons : public engine::Behaviour {
  public:
    engine::Image* band = nullptr;     // the segment's image, whose material the flow moves
    engine::Image* image = nullptr;    // the chevrons' own image
    std::string texture;               // the chevron tile, repeated along the child
    float alpha = 1;                   // at the band's full opacity
    bool flows = true;                 // false: only the opacity follows the band
    engine::Node* lengthOf = nullptr;  // drawn only while this node (default: its own) has length
    float minLength = 0;               // ... of more than this: a stub reads as a smudge

    void Update() override;

  private:
    std::shared_ptr<engine::Material> material_;
};

}  // namespace game
