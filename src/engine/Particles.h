// Particles.h: a burst of short-lived sprites that plays and then removes itself.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    enum class StopAction { None, Disable, Destroy };

    // Settings (the template sets them).
    int burstCount = 12;
    float lifetimeMin = 0.4f, lifetimeMax = 0.7f;
    float speedMin = 200, speedMax = 500;  // canvas units per second
    float sizeStart = 24, sizeEnd = 0;
    Color colorStart = Color::White();
    Color colorEnd = Color(1, 1, 1, 0);
    Vec2 gravity{0, -600};
    std::string sprite = "circle";
    bool playOnAwake = false;
    StopAction stopAction = StopAction::Destroy;

    struct Particle {
        Vec2 pos;  // local to the node
        Vec2 vel;
        float age = 0;
        float life = 1;
    };

    // Spawns burstCount particles at the node's origin, in random directions (the shared
    // generator) with random speeds and lifetimes. When the last one has died the stop action
    // applies.
    void Play();
    // Clears the particles without the stop action: the caller keeps the node.
    void Stop();
    bool IsPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;

  private:
    std::vector<Particle> particles_;
    bool playing_ = false;
};

}  // namespace engine
