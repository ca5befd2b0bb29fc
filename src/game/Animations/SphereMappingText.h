// SphereMappingText.h: the rotate-in effect of a text group: letters bend onto a sphere around
// the group's centre, the group swings in from the side, then the letters settle back flat.
#pragma once

#include <map>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Node;
}

namespace game {

class SphereMappingText : public engine::Behaviour {
  public:
    float startRotationY = 0;  // degrees about the vertical axis at the start; set by the scene
    float delay = 0;           // seconds before the group turns; set by the scene
    // For less motion the letters stay in their places and the group does not turn; the effect
    // still takes as long.
    bool still = false;

    struct Recorded {
        engine::Weak<engine::Node> node;  // guards against a reused address
        engine::Vec3 localPosition;
    };
    // Local position of every node of the subtree (the group included) when last recorded.
    std::map<const engine::Node*, Recorded> originalPos;

    void Awake() override;
    bool WantsUpdate() const override { return false; }

    // Runs the effect; ends when the letters are back in place.
    engine::Routine Play();

  private:
    engine::Routine ResetLetters();
    void Record(engine::Node* n);
    const Recorded* Find(const engine::Node* n) const;
};

}  // namespace game
