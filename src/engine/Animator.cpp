// Animator.cpp: plays named states: keyframed property tracks on nodes below the animator and
// events that call named operations when their time is crossed.
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/UI.h"

namespace engine {

namespace {

// Linear between keys, clamped to the first and last value.
float Sample(const std::vector<AnimKey>& keys, float t) {
    // Needs at least one key, as front() and back() are undefined on an empty list; ApplyTracks
    // skips such tracks. Keys must be in time order, which AddState sees to.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& b = keys[i];
        if (t > b.time) continue;
        const AnimKey& a = keys[i - 1];
        float span = b.time - a.time;
        // With keys (0, 0), (1, 10), (1, 20), (2, 30), t = 1 gives 10 and t = 1.5 gives 25: two
        // keys at one time make a jump just after it.
        return span > 0 ? Lerp(a.value, b.value, (t - a.time) / span) : b.value;
    }
    return keys.back().value;
}

void SetAlpha(Graphic* g, float a) {
    if (g) g->color.a = a;
}

// Each single-axis case reads the current vector back and replaces one part, so separate X and Y
// tracks on a node combine. Alpha tracks do nothing on a node without the matching component.
void ApplyProp(Node* n, AnimProp prop, float v) {
    switch (prop) {
        case AnimProp::AnchoredPosX: {
            Vec2 p = n->anchoredPosition();
            n->SetAnchoredPosition({v, p.y});
            break;
        }
        case AnimProp::AnchoredPosY: {
            Vec2 p = n->anchoredPosition();
            n->SetAnchoredPosition({p.x, v});
            break;
        }
        case AnimProp::LocalPosX: {
            Vec3 p = n->localPosition();
            n->SetLocalPosition({v, p.y, p.z});
            break;
        }
        case AnimProp::LocalPosY: {
            Vec3 p = n->localPosition();
            n->SetLocalPosition({p.x, v, p.z});
            break;
        }
        case AnimProp::ScaleX: {
            Vec3 s = n->localScale();
            n->SetLocalScale({v, s.y, s.z});
            break;
        }
        case AnimProp::ScaleY: {
            Vec3 s = n->localScale();
            n->SetLocalScale({s.x, v, s.z});
            break;
        }
        case AnimProp::ScaleUniform:
            // Writes z as well, so when a node also has a ScaleX or ScaleY track, the later one in
            // the list wins on that axis.
            n->SetLocalScale({v, v, v});
            break;
        case AnimProp::RotationX:
        case AnimProp::RotationY:
        case AnimProp::RotationZ: {
            Vec3 e = n->localEulerAngles();
            if (prop == AnimProp::RotationX) e.x = v;
            if (prop == AnimProp::RotationY) e.y = v;
            if (prop == AnimProp::RotationZ) e.z = v;
            n->SetLocalEulerAngles(e);
            break;
        }
        case AnimProp::GroupAlpha:
            if (auto* g = n->GetComponent<CanvasGroup>()) g->alpha = v;
            break;
        case AnimProp::ImageAlpha:
            SetAlpha(n->GetComponent<Image>(), v);
            break;
        case AnimProp::LabelAlpha:
            SetAlpha(n->GetComponent<Label>(), v);
            break;
        case AnimProp::SizeX: {
            Vec2 s = n->sizeDelta();
            n->SetSizeDelta({v, s.y});
            break;
        }
        case AnimProp::SizeY: {
            Vec2 s = n->sizeDelta();
            n->SetSizeDelta({s.x, v});
            break;
        }
        case AnimProp::Active:
            // Keys 0 at time 0 and 1 at time 1 switch the node on at 0.5, not at the second key.
            n->SetActive(v >= 0.5f);
            break;
    }
}

}  // namespace

// The sort is stable, so events sharing a time fire in the order they were listed. Adding a name
// again replaces the stored state.
void Animator::AddState(AnimState s) {
    for (auto& tr : s.tracks)
        std::stable_sort(tr.keys.begin(), tr.keys.end(),
                         [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    std::string key = s.name;
    states_[key] = std::move(s);
}

bool Animator::HasState(const std::string& name) const {
    return states_.count(name) != 0;
}

void Animator::SetEventHandler(const std::string& eventName, std::function<void()> f) {
    handlers_[eventName] = std::move(f);
}

void Animator::Play(const std::string& name, int /*layer*/, float normalizedTime) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        LogWarning("Animator: state not found: " + name + " (on " +
                   (node() ? node()->name : std::string("?")) + ")");
        return;
    }
    const AnimState& s = it->second;
    // Update and Play keep the generation they began with; raising it here tells any of them still
    // running further up the stack to stop.
    uint64_t gen = ++playGen_;
    bool wasActive = isActiveAndEnabled();
    current_ = name;
    defaultPlayed_ = true;  // an explicit state replaces the default one
    float length = std::max(s.length, 0.0f);
    // Starting at 1.25 in a state of length 2 gives t = 2.5: a loop wraps it to 0.5, while a
    // non-looping state is held at 2 and does not play, yet still gets its tracks and end events
    // below.
    float t = std::max(normalizedTime, 0.0f) * length;
    if (s.loop && length > 0 && t >= length) t = std::fmod(t, length);
    time_ = std::min(t, length);
    playing_ = s.loop ? length > 0 : time_ < length;
    if (playing_) Wake();
    Scene* sc = scene() ? scene() : Scene::Current();
    // Update compares this with the frame count and skips the frame in which Play ran.
    playedFrame_ = sc ? sc->time().frameCount : ~0ull;

    // Taken before the tracks run, since they may delete the animator. Test it before Interrupted,
    // which reads members.
    auto life = LifeToken();
    ApplyTracks(s, time_);
    if (!*life || Interrupted(gen, wasActive)) return;
    std::vector<std::string> names;
    // A window of no width that includes its start picks just the events at time_.
    CollectEvents(s, {time_, time_, true}, names);
    Fire(names, gen, wasActive);
}

void Animator::OnEnable() {
    TryPlayDefault(false);
}

void Animator::Start() {
    // States are often added right after the component (whose OnEnable has then already run).
    TryPlayDefault(true);
}

void Animator::TryPlayDefault(bool warnIfMissing) {
    // A quiet miss from OnEnable leaves defaultPlayed_ false, so Start can try again, this time
    // with a warning.
    if (defaultPlayed_ || defaultState.empty() || !current_.empty()) return;
    if (!HasState(defaultState) && !warnIfMissing) return;
    defaultPlayed_ = true;
    Play(defaultState);
}

void Animator::Update() {
    // At rest until the next Play.
    if (!playing_) {
        // Play calls Wake when it sets playing_, which brings the animator back into the frame's
        // Update.
        Sleep();
        return;
    }
    Scene* sc = scene();
    if (!sc || sc->time().frameCount == playedFrame_) return;
    auto it = states_.find(current_);
    if (it == states_.end()) {
        playing_ = false;
        return;
    }
    const AnimState& s = it->second;
    float dt = sc->time().deltaTime * speed;
    // A zero or negative speed holds the state where it is; time never runs backwards.
    if (dt <= 0) return;
    uint64_t gen = playGen_;
    bool wasActive = isActiveAndEnabled();
    auto life = LifeToken();
    float length = std::max(s.length, 0.0f);
    float prev = time_;
    float now = prev + dt;
    // The names are taken before any handler runs: a handler may replace the state.
    std::vector<std::string> names;
    bool ended = false;
    if (!s.loop) {
        if (now >= length) {
            now = length;
            ended = true;
        }
        // The start is left out because the previous Update or Play has already covered it.
        CollectEvents(s, {prev, now, false}, names);
    } else {
        // With length 1, prev 0.9 and now 2.2, the windows are (0.9, 1], [0, 1] and [0, 0.2], and
        // now ends at 0.2. The guard limits one Update to 10000 wraps.
        Window w{prev, now, false};
        // Each wrap fires the rest of the loop, then starts again at 0 (inclusive).
        for (int guard = 0; now >= length && guard < 10000; ++guard) {
            CollectEvents(s, {w.from, length, w.includeFrom}, names);
            now -= length;
            w = {0, now, true};
        }
        w.to = now;
        CollectEvents(s, w, names);
    }
    // Stored before tracks and handlers run, so they read the new time and a Play made by one of
    // them is not overwritten.
    time_ = now;
    ApplyTracks(s, now);
    if (!*life || Interrupted(gen, wasActive)) return;
    if (!Fire(names, gen, wasActive)) return;
    // Reached only if nothing interrupted, so a state started by a handler keeps playing. If
    // disabling cut the end short, the next advancing Update finds an empty window and stops
    // without repeating the end event.
    if (ended) playing_ = false;
}

void Animator::Evaluate() {
    auto it = states_.find(current_);
    if (it != states_.end()) ApplyTracks(it->second, time_);
}

void Animator::ApplyTracks(const AnimState& s, float t) {
    Node* self = node();
    if (!self) return;
    auto life = LifeToken();
    // touched_ gathers each changed node once, however many tracks it has, so its components are
    // notified once per pass.
    touched_.clear();
    for (const AnimTrack& tr : s.tracks) {
        if (tr.keys.empty()) continue;
        Node* target = tr.path.empty() ? self : self->Find(tr.path);
        if (!target) continue;
        ApplyProp(target, tr.prop, Sample(tr.keys, t));
        // Activating a node wakes its components, which may do anything.
        if (!*life || self->IsDestroyed()) return;
        if (std::find(touched_.begin(), touched_.end(), target) == touched_.end())
            touched_.push_back(target);
    }
    // Layout groups on animated nodes ask for a new layout.
    std::vector<Node*> nodes;
    // The list moves to a local because a hook may re-enter ApplyTracks, which clears touched_. It
    // is swapped back at the end to keep its capacity.
    nodes.swap(touched_);
    for (Node* n : nodes) {
        // A hook may destroy the node or change its component list, so both are checked again at
        // each step.
        Weak<Node> w(n);
        for (size_t i = 0; w && i < n->components().size(); ++i)
            n->components()[i]->OnDidApplyAnimationProperties();
        if (!*life) return;
    }
    nodes.clear();
    touched_.swap(nodes);
}

void Animator::CollectEvents(const AnimState& s, Window w, std::vector<std::string>& out) const {
    float length = std::max(s.length, 0.0f);
    for (const AnimEvent& e : s.events) {
        // Events outside the timeline sit at its nearest end.
        float t = std::clamp(e.time, 0.0f, length);
        // An event at 1.5 in a state of length 1 counts as 1, so it fires at the end.
        if ((w.includeFrom ? t >= w.from : t > w.from) && t <= w.to) out.push_back(e.name);
    }
}

bool Animator::Interrupted(uint64_t gen, bool wasActive) const {
    if (gen != playGen_) return true;
    if (node() && node()->IsDestroyed()) return true;
    // Play may run on an inactive animator, so being inactive interrupts only if it was active at
    // the start.
    return wasActive && !isActiveAndEnabled();
}

bool Animator::Fire(const std::vector<std::string>& names, uint64_t gen, bool wasActive) {
    auto life = LifeToken();
    for (const std::string& name : names) {
        // Looked up just before each call, so a handler bound by an earlier event in the same
        // batch is used. Missing or empty handlers are warned about once per name and skipped.
        auto h = handlers_.find(name);
        if (h == handlers_.end() || !h->second) {
            if (warnedEvents_.insert(name).second)
                LogWarning("Animator: no handler for event " + name + " (on " +
                           (node() ? node()->name : std::string("?")) + ")");
            continue;
        }
        // A copy: the handler may rebind itself.
        std::function<void()> f = h->second;
        f();
        // On false the remaining names are dropped, and the caller must return without touching
        // members, as the animator may be gone.
        if (!*life || Interrupted(gen, wasActive)) return false;
    }
    return true;
}

}  // namespace engine
