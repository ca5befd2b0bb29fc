// Particles.cpp: spawning, integrating and retiring the particles of a burst, and the stop
// action once the last one has died.
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"

namespace engine {

namespace {
// Play fills the particle list and sets the playing flag. While that flag is set, Update moves and
// ages the particles, drops those that have reached their life and, once none are left, clears the
// flag and applies the stop action to the node. Stop empties the list and clears the flag
// together, so later updates return before they reach the stop action.
constexpr float kTwoPi = 6.28318530717958647692f;
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    Random& rng = *Svc().random;
    particles_.clear();
    // A count of zero or less spawns nothing but still plays, so the next Update goes straight to
    // the stop action.
    int n = std::max(0, burstCount);
    particles_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float angle = rng.RangeFloat(0.0f, kTwoPi);
        // Sorting the two bounds lets the settings be given in either order.
        float speed = rng.RangeFloat(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
        Particle p;
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.life = std::max(1e-3f, rng.RangeFloat(std::min(lifetimeMin, lifetimeMax),
                                                std::max(lifetimeMin, lifetimeMax)));
        particles_.push_back(p);
    }
    playing_ = true;
}

void ParticleSystem::Stop() {
    // An explicit stop hands the node back to the caller: no stop action.
    particles_.clear();
    playing_ = false;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    const Scene* sc = scene() ? scene() : Scene::Current();
    float dt = sc ? sc->time().deltaTime : 0.0f;
    for (Particle& p : particles_) {
        // Velocity changes before position: from rest, gravity -600 and dt 0.1 give velocity -60
        // and a move of -6 in the same step.
        p.vel += gravity * dt;
        p.pos += p.vel * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!particles_.empty()) return;
    playing_ = false;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            node()->SetActive(false);
            break;
        case StopAction::Destroy:
            node()->Destroy();
            break;
    }
}

}  // namespace engine
