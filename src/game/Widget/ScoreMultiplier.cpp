// ScoreMultiplier.cpp: the multiplier badge.
#include "game/Widget/ScoreMultiplier.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/UI.h"

namespace game {

// Switches the badge on, then writes the stage and starts the effects; text, animator and
// particles are each optional.
void ScoreMultiplier::Show(int stage) {
    node()->SetActive(true);
    if (multiplierText) multiplierText->text = "x" + std::to_string(stage);
    if (animator) animator->Play("ScoreMultiplierAnim", 0, 0);
    if (particle) {
        // Activated before Play, as the particles' node may still be switched off.
        particle->node()->SetActive(true);
        particle->Play();
    }
}

}  // namespace game
