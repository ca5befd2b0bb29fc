// CentredRow.h: keeps the shown children of a row centred, `spacing` apart, so a row that shows
// only some of its buttons (the tutorial's item bar) stands balanced; when one is shown or
// hidden the others glide to their new places.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace game {

class CentredRow : public engine::Behaviour {
  public:
    float spacing = 300;
    float glideSeconds = 0.3f;

    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    std::vector<const engine::Node*> shown_;
};

}  // namespace game
