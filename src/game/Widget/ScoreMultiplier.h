// ScoreMultiplier.h: the multiplier badge ("x" and the stage).
#pragma once

#include "engine/Component.h"

namespace engine {
class Animator;
class Label;
class ParticleSystem;
}  // namespace engine

namespace game {

class ScoreMultiplier : public engine::Behaviour {
  public:
    engine::Label* multiplierText = nullptr;
    engine::Animator* animator = nullptr;  // state "ScoreMultiplierAnim"
    engine::ParticleSystem* particle = nullptr;

    void Show(int stage);
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
