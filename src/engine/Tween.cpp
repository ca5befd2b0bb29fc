// Tween.cpp: easing, the tween clock (delay, loops, callbacks, kill) and value tweens. The rest
// of the tween layer: Sequence.cpp, TweenManager.cpp, TweenEffects.cpp (rotation, text, shakes,
// paths) and TweenMakers.cpp (To, Seq and the node helpers).
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Scene.h"
#include "engine/TweenDetail.h"

namespace engine {

namespace {

using detail::kEps;
// A long frame never replays more than this many loop turns.
constexpr int kMaxLoopCatchUp = 64;
constexpr float kPi = 3.14159265358979323846f;

// Calls a callback slot so that the callback may replace or clear its own slot safely.
void Invoke(std::function<void()>& slot, const bool& killed) {
    // While f runs its slot is empty, so a nested Invoke on the same slot returns here and the
    // callback cannot recurse into itself.
    if (!slot) return;
    std::function<void()> f = std::move(slot);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly for
    // the test after the call.
    slot = nullptr;
    f();
    // Put back for the next use, unless the callback installed a successor. A killed tween has
    // already released its callbacks, and restoring one would keep its captures alive.
    if (!slot && !killed) slot = std::move(f);
}

}  // namespace

// ---------------------------------------------------------------- easing

float Evaluate(Ease e, float t) {
    // Exact ends matter: ValueTween::Apply compares p with 0 and 1 to hit its start and end values
    // without rounding.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float kBack = 1.70158f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5: 2 x 0.25 = 0.5 and -1 + 3 x 0.5 = 0.5.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::OutBack: {
            float u = t - 1;
            // Goes past 1 before settling: at t = 0.5, u = -0.5 and the result is about 1.088.
            // InBack mirrors it, dipping to about -0.088.
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
    }
    return t;
}

// ---------------------------------------------------------------- settings

TweenRef Tween::SetEase(Ease e) {
    ease_ = e;
    return shared_from_this();
}
TweenRef Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return shared_from_this();
}
TweenRef Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and 0 becomes 1, so loops_ is either -1 or at least 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return shared_from_this();
}
TweenRef Tween::SetId(std::string tag) {
    id_ = std::move(tag);
    return shared_from_this();
}
TweenRef Tween::SetTarget(const Object* target) {
    // The manager's index is keyed by target, so the tween leaves it under the old target and
    // rejoins under the new one.
    if (manager_) manager_->Unindex(this);
    target_ = target;
    hasTarget_ = target != nullptr;
    targetAlive_ = target ? target->LifeToken() : nullptr;
    if (manager_) manager_->Index(this);
    return shared_from_this();
}
TweenRef Tween::SetSnapping(bool snap) {
    snapping_ = snap;
    return shared_from_this();
}
TweenRef Tween::OnComplete(std::function<void()> f) {
    // Ending releases the callbacks once; one stored afterwards would stay, and could hold the
    // tween in a cycle through its captures.
    if (!killed_) onComplete_ = std::move(f);
    return shared_from_this();
}
TweenRef Tween::OnKill(std::function<void()> f) {
    if (!killed_) onKill_ = std::move(f);
    return shared_from_this();
}
TweenRef Tween::OnUpdate(std::function<void()> f) {
    if (!killed_) onUpdate_ = std::move(f);
    return shared_from_this();
}
TweenRef Tween::OnStart(std::function<void()> f) {
    if (!killed_) onStart_ = std::move(f);
    return shared_from_this();
}

float Tween::FullDuration() const {
    // Delay 0.5, duration 2 and 3 loops give 6.5; endless loops (-1) count as one turn.
    return delay_ + duration_ * static_cast<float>(std::max(1, loops_));
}

Wait::UntilAwaiter Tween::WaitForCompletion() {
    // Held weakly, so waiting does not keep the tween alive. The completion count still reveals an
    // end reached if completed_ is cleared before the next check.
    std::weak_ptr<Tween> weak = weak_from_this();
    const uint32_t before = completions_;
    return Wait::UntilFn([weak, before] {
        std::shared_ptr<Tween> t = weak.lock();
        return !t || t->killed_ || t->completed_ || t->completions_ != before;
    });
}

// ---------------------------------------------------------------- clock

bool Tween::Advance(float dt) {
    if (killed_) return false;
    if (!TargetAlive()) {
        End(true);
        return false;
    }
    elapsed_ += dt;
    RenderTime(true, true);
    return !killed_;
}

void Tween::Goto(float t, bool runCallbacks) {
    if (killed_) return;
    if (!TargetAlive()) {
        End(true);
        return;
    }
    // Adding the delay puts the position past it, so Goto renders even at t = 0.
    elapsed_ = delay_ + std::max(0.0f, t);
    // Inside a sequence, reaching the end must not kill the tween, since the sequence may rewind
    // and play it again.
    RenderTime(runCallbacks, !inSequence_);
}

void Tween::Startup(bool callbacks) {
    // Set before any outside code runs, so a Kill(true) from the start callback does not start the
    // tween twice.
    started_ = true;
    OnStartup();
    if (callbacks) Invoke(onStart_, killed_);
}

void Tween::RenderTime(bool callbacks, bool autoFinish) {
    const float local = static_cast<float>(elapsed_ - delay_);
    if (local < -kEps) return;  // still in its delay
    if (!started_) {
        Startup(callbacks);
        // The start callback may have killed the tween or deleted its target; either way nothing
        // may be applied now.
        if (killed_) return;
        if (!TargetAlive()) {
            End(true);
            return;
        }
    }
    const bool atEnd = RenderLocal(std::max(0.0f, local), callbacks);
    if (!atEnd || killed_) return;
    if (!completed_) {
        // Marked before the callback, so completing the tween again from inside it goes straight
        // to End instead of running the completion twice.
        completed_ = true;
        ++completions_;
        if (callbacks) Invoke(onComplete_, killed_);
    }
    if (autoFinish && !killed_) End(!callbacks);
}

bool Tween::RenderLocal(float local, bool callbacks) {
    // Nested endless loops count once, or the sequence could never finish.
    const int loops = loops_ < 0 ? (inSequence_ ? 1 : -1) : loops_;
    bool atEnd = false;
    int loop = 0;
    float frac = 1;
    // Zero duration with finite loops ends here at once. With endless loops it takes neither
    // branch, which avoids dividing by zero, and applies the end value on each render.
    if (loops > 0 && local >= duration_ * static_cast<float>(loops) - kEps) {
        atEnd = true;
        loop = loops - 1;
    } else if (duration_ > 0) {
        // With duration 2 and local 5, loop is 2 and frac is (5 - 4) / 2 = 0.5. The tolerance can
        // round up into the next loop and make frac slightly negative, hence the clamp; the min
        // keeps the cast within int.
        double q = std::floor((static_cast<double>(local) + kEps) / duration_);
        loop = static_cast<int>(std::min(q, static_cast<double>(std::numeric_limits<int>::max())));
        frac = std::clamp((local - static_cast<float>(loop) * duration_) / duration_, 0.0f, 1.0f);
    }
    renderCallbacks_ = callbacks;
    // Going from loop 1 to 3 finishes turns 1 and 2 first; from 0 to 100 it starts at turn 36.
    // Moving backwards replays nothing.
    if (loop > loop_) {
        // Finish each loop passed, so sequences fire their callbacks and rewind in order.
        for (int l = std::max(loop_, loop - kMaxLoopCatchUp); l < loop; ++l) {
            ApplyLoop(l, 1);
            if (loopType_ == LoopType::Restart) OnLoopRestart();
            if (killed_) return false;
        }
    }
    loop_ = loop;
    ApplyLoop(loop, frac);
    if (killed_) return false;
    if (callbacks && onUpdate_) Invoke(onUpdate_, killed_);
    return atEnd && !killed_;
}

void Tween::ApplyLoop(int loop, float frac) {
    // Odd yoyo turns are mirrored before easing, so the way back retraces the same curve: frac
    // 0.25 with InQuad becomes 0.75, then 0.5625.
    const float f = (loopType_ == LoopType::Yoyo && (loop & 1)) ? 1 - frac : frac;
    Apply(EasesItself() ? f : Evaluate(ease_, f));
}

void Tween::RenderFinal() {
    renderCallbacks_ = true;
    const int loops = loops_ < 0 ? -1 : loops_;
    // Endless loops end at the end of the current turn.
    const int last = loops > 0 ? loops - 1 : loop_;
    // Jumps straight to the last turn with a single rewind, not replaying those between. A yoyo of
    // 2 loops therefore finishes on its start value.
    if (last > loop_ && loopType_ == LoopType::Restart) OnLoopRestart();
    loop_ = last;
    ApplyLoop(last, 1);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (!TargetAlive()) {
        End(true);
        return;
    }
    if (complete && !completed_) {
        // Completing a tween still in its delay must start it first, so its start values are
        // captured before the final render.
        if (!started_) {
            Startup(true);
            if (killed_) return;
            if (!TargetAlive()) {
                End(true);
                return;
            }
        }
        RenderFinal();
        if (killed_) return;
        completed_ = true;
        ++completions_;
        Invoke(onComplete_, killed_);
        if (killed_) return;
    }
    End(false);
}

void Tween::Complete() {
    Kill(true);
}

void Tween::End(bool silent) {
    if (killed_) return;
    // Set first, so a Kill from OnEnded or the kill callback returns at once and the ending runs
    // only once.
    killed_ = true;
    OnEnded(silent);
    if (!silent) {
        // Run from a local, so the function being called does not depend on the member slot.
        std::function<void()> f = std::move(onKill_);
        onKill_ = nullptr;
        if (f) f();
    }
    ReleaseCallbacks();
}

void Tween::ReleaseCallbacks() {
    onComplete_ = nullptr;
    onKill_ = nullptr;
    onUpdate_ = nullptr;
    onStart_ = nullptr;
}

// ---------------------------------------------------------------- value tweens

namespace {

template <class T>
T LerpValue(const T& a, const T& b, float p) {
    return Lerp(a, b, p);
}

}  // namespace

using detail::Snap;

template <class T>
ValueTween<T>::ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                          float duration)
    : get_(std::move(getter)), set_(std::move(setter)), end_(end) {
    // A zero duration reaches its end on the first render after the delay.
    duration_ = std::max(0.0f, duration);
}

template <class T>
TweenRef ValueTween<T>::From(T start) {
    // Set before start-up, this keeps the getter from being read; set later, it changes the start
    // used by following renders.
    start_ = start;
    hasFrom_ = true;
    return shared_from_this();
}

template <class T>
void ValueTween<T>::OnStartup() {
    // With neither a getter nor From, the start stays the value-initialised T.
    if (!hasFrom_ && get_) start_ = get_();
}

template <class T>
void ValueTween<T>::Apply(float p) {
    if (!set_) return;
    if constexpr (std::is_same_v<T, int>) {
        // Set directly because a float cannot hold every large int: 16777217 would come out as
        // 16777216.
        if (p == 1) {
            set_(end_);
        } else {
            // From 10 to 15 at p = 0.5 gives 12.5, which rounds to the even 12 in the default
            // rounding mode.
            float v = static_cast<float>(start_) + static_cast<float>(end_ - start_) * p;
            set_(static_cast<int>(std::nearbyint(v)));
        }
    } else {
        // The exact ends, so a tween that returns lands on its start value bit for bit.
        T v = p == 1 ? end_ : p == 0 ? start_ : LerpValue(start_, end_, p);
        set_(snapping_ ? Snap(v) : v);
    }
}

// The header declares these instantiations extern and the member definitions are in this file, so
// another T needs a line in both places.
template class ValueTween<float>;
template class ValueTween<int>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;

}  // namespace engine
