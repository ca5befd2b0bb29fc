// Component.h: the base of everything attached to a node, with the lifecycle the game relies on.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Node;
class Scene;

// Lifecycle: Awake when the component first finds its node active in the hierarchy; OnEnable
// whenever it becomes active and enabled; Start once before its first Update; Update every
// frame while active and enabled; OnDisable when it stops being so; OnDestroy before deletion.
class Component : public Object {
  public:
    ~Component() override;

    Node* node() const { return node_; }
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Routine hosting. Starting runs the routine's first step at once, inside the caller.
    // Routines stop when the host is disabled, deactivated or destroyed.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle& h);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

    // Layout hooks, called by the node.
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}

    // False for components that never need Update (saves the per-frame call); Start still runs.
    // Fixed for the component's type: the scene counts on it not changing.
    virtual bool WantsUpdate() const { return true; }

    // A component with nothing to do until something changes leaves the frame's Update while it
    // sleeps (Start still runs); whoever makes the change wakes it. The scene skips sleeping
    // components, and whole subtrees where nothing wants an Update, at no cost per frame.
    void Sleep();
    void Wake();
    bool asleep() const { return asleep_; }

    // True for components whose Update only follows what others change (a plate sized to its
    // label, a bar gliding to the board's edge): when a drawn frame shows nothing new after
    // their Update, the scene puts them to sleep, and wakes them all as soon as anything could
    // change again (input, a tween, a routine step, another Update, a change of the tree, the
    // screen or the textures, RequestRedraw). Asked after each Update: false while it moves
    // something by itself (a drag's inertia), so that frame counts as a change.
    virtual bool FollowsScene() const { return false; }

  private:
    friend class Node;
    friend class Scene;
    // Keeps the node's count of components due for Start or Update in step with this one.
    void RefreshUpdateCount();
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool wasEnabled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
    bool asleep_ = false;
    bool counted_ = false;  // included in its node's update count
};

// The base of the game's own components. Kept as its own name so game code reads as intended.
class Behaviour : public Component {};

}  // namespace engine
