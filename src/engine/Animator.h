// Animator.h: named animation states. The scene defines each state as a timeline of property
// tracks (keyframes, linear between them) on nodes below the animator, and of events that call
// named operations at given times. Play(state) starts a state from its beginning.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class AnimProp {
    AnchoredPosX,
    AnchoredPosY,
    LocalPosX,
    LocalPosY,
    ScaleX,
    ScaleY,
    ScaleUniform,
    RotationX,  // Euler degrees
    RotationY,
    RotationZ,
    GroupAlpha,  // CanvasGroup on the node
    ImageAlpha,  // Image on the node
    LabelAlpha,  // Label on the node
    SizeX,
    SizeY,
    Active,  // >= 0.5 shows the node
};

struct AnimKey {
    float time;
    float value;
};

struct AnimTrack {
    std::string path;  // relative to the animator's node; empty = the node itself
    AnimProp prop;
    std::vector<AnimKey> keys;  // sorted by time
};

struct AnimEvent {
    float time;
    std::string name;
};

struct AnimState {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

class Animator : public Component {
  public:
    void AddState(AnimState s);
    bool HasState(const std::string& name) const;
    // Plays a state from normalizedTime (0 = start) and applies it at once; events at the start
    // time fire inside this call. The state first advances on the next frame (an animator whose
    // Update comes later in the same frame does not advance it). An unknown state logs a
    // warning and changes nothing. Event handlers may call Play again or destroy the node.
    void Play(const std::string& name, int layer = 0, float normalizedTime = 0);
    // Binds an event name to an operation.
    void SetEventHandler(const std::string& eventName, std::function<void()> f);
    // State played when the animator is first enabled (none when empty).
    std::string defaultState;
    float speed = 1;

    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    bool IsPlaying() const { return playing_; }

    void OnEnable() override;
    void Start() override;
    // Advances by the frame's deltaTime x speed. Events whose time is crossed, in (previous,
    // now], fire after the tracks are applied; a looping state wraps and fires them again; a
    // non-looping state stops at its end, keeping the last values, and fires an event placed at
    // its end once.
    void Update() override;
    // Applies the current state's tracks at its current time, without events.
    void Evaluate();

  private:
    struct Window {
        float from, to;
        bool includeFrom;
    };
    void ApplyTracks(const AnimState& s, float t);
    void CollectEvents(const AnimState& s, Window w, std::vector<std::string>& out) const;
    // Fires the events; false when a handler interrupted this evaluation (a new Play, the
    // animator disabled or its node destroyed).
    bool Fire(const std::vector<std::string>& names, uint64_t gen, bool wasActive);
    // Call only while the animator is alive (check its life token first).
    bool Interrupted(uint64_t gen, bool wasActive) const;
    void TryPlayDefault(bool warnIfMissing);
    uint64_t playGen_ = 0;
    std::vector<Node*> touched_;
    std::set<std::string> warnedEvents_;

    std::map<std::string, AnimState> states_;
    std::map<std::string, std::function<void()>> handlers_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    bool defaultPlayed_ = false;
    uint64_t playedFrame_ = ~0ull;
};

}  // namespace engine
