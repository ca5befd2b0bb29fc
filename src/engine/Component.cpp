// Component.cpp: enabling, disabling and routine hosting of components.
#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"

namespace engine {

Component::~Component() = default;

Scene* Component::scene() const {
    return node_ ? node_->scene() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshUpdateCount();
    // On an inactive node only the flag and the count change; no hook is called.
    if (!node_ || !node_->activeInHierarchy() || destroyed_) return;
    if (on && !wasEnabled_) {
        // Set before the hook, so a component that disables itself inside OnEnable still gets its
        // OnDisable.
        wasEnabled_ = true;
        OnEnable();
    } else if (!on && wasEnabled_) {
        wasEnabled_ = false;
        OnDisable();
        StopAllRoutines();
    }
}

void Component::Sleep() {
    if (asleep_) return;
    asleep_ = true;
    RefreshUpdateCount();
}

void Component::Wake() {
    if (!asleep_) return;
    asleep_ = false;
    RefreshUpdateCount();
}

void Component::RefreshUpdateCount() {
    // A component that has not started is due even when asleep or not wanting updates, so that
    // Start can run.
    const bool due = node_ && node_->activeInHierarchy_ && enabled_ && !destroyed_ &&
                     (!started_ || (WantsUpdate() && !asleep_));
    // counted_ holds what the node was last told, so repeated calls never add or subtract twice.
    if (due == counted_) return;
    counted_ = due;
    node_->AddUpdateCount(due ? 1 : -1);
}

RoutineHandle Component::StartRoutine(Routine r) {
    Scene* s = scene();
    // A refused start gives back an empty handle, and the routine's first step does not run.
    if (!s || destroyed_ || (node_ && node_->IsDestroyed()) || !isActiveAndEnabled()) {
        LogWarning("Routine not started: its host " + (node_ ? node_->name : std::string("?")) +
                   " is inactive or destroyed");
        return {};
    }
    return s->routines().Start(std::move(r), this);
}

void Component::StopRoutine(RoutineHandle& h) {
    h.Stop();
}

void Component::StopAllRoutines() {
    if (Scene* s = scene()) s->routines().StopAllOf(this);
}

}  // namespace engine
