// Animator.h: named animation states. The scene defines each state as a timeline of property
// tracks (keyframes, linear between them) on nodes below the animator, and of events that call
// named operations at given times. Play(state) starts a state from its beginning.
#pragma once

#include <functional>
#include <map>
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
    // Plays a state from normalizedTime (0 = start). An unknown state logs a warning and
    // changes nothing.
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
    void Update() override;
    // Applies the current state at its current time (used after Play and by tests).
    void Evaluate();

private:
    std::map<std::string, AnimState> states_;
    std::map<std::string, std::function<void()>> handlers_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    bool defaultPlayed_ = false;
    uint64_t playedFrame_ = ~0ull;
};

}  // namespace engine
