// Tween.h: tweens and sequences. A tween starts as soon as it is made and advances in frame
// step 4. Settings chain like the game is written:
//
//   DOScale(node, 1.2f, 0.08f)->SetEase(Ease::OutQuad)->SetId("tag")->OnComplete([] { ... });
//   auto s = Seq(); s->Append(a)->Join(b)->AppendInterval(0.3f)->AppendCallback(f);
//   co_await tween;   // in a routine: resumes when it completes or is killed
//
// Timing: a tween does not advance in the frame in which it is made; from the next frame on it
// advances by each frame's dt. Its start values are read when it leaves its delay. A tween whose
// target has been deleted is dropped without touching the target and without callbacks.
//
// Made in five files along its parts: Tween.cpp (easing, the clock, value tweens), Sequence.cpp,
// TweenManager.cpp, TweenEffects.cpp (rotation, text, shakes, paths) and TweenMakers.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Node;
class Image;
class Label;
class CanvasGroup;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    InBack
};
float Evaluate(Ease e, float t);  // t in [0, 1]; exactly 0 at 0 and 1 at 1

enum class LoopType { Restart, Yoyo };

class Sequence;
class Tween;
class TweenManager;
using TweenRef = std::shared_ptr<Tween>;
using SequenceRef = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ------------------------------------------------------------ settings (chainable)
    TweenRef SetEase(Ease e);
    TweenRef SetDelay(float seconds);
    // loops = -1 repeats for ever (inside a sequence it counts once).
    TweenRef SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenRef SetId(std::string tag);
    // The tween is dropped silently once the target is deleted.
    TweenRef SetTarget(const Object* target);
    TweenRef SetSnapping(bool snap);
    // Runs when the tween reaches its end normally (not when it is killed without completing).
    TweenRef OnComplete(std::function<void()> f);
    // Runs whenever the tween ends: completed or killed (not when its target was deleted).
    TweenRef OnKill(std::function<void()> f);
    // Runs after every step that changed the value.
    TweenRef OnUpdate(std::function<void()> f);
    // Runs once, when the tween leaves its delay.
    TweenRef OnStart(std::function<void()> f);

    // ------------------------------------------------------------ control
    // Stops the tween. With complete, it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    // Jumps to the end, runs the completion, then ends.
    void Complete();
    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return completed_; }
    const std::string& id() const { return id_; }
    const Object* target() const { return target_; }
    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    // Whole length: delay + duration x loops (infinite loops count once).
    float FullDuration() const;
    float Elapsed() const { return static_cast<float>(elapsed_); }
    // Awaitable: resumes when the tween completes or is killed (or has been freed).
    Wait::UntilAwaiter WaitForCompletion();

    // ------------------------------------------------------------ internals
    // Advances by dt; returns false when the tween has ended.
    bool Advance(float dt);
    // Sets the position (seconds from the start of the first loop, delay excluded).
    void Goto(float t, bool runCallbacks);
    bool inSequence() const { return inSequence_; }

  protected:
    Tween() = default;
    // Called once when the tween first leaves its delay (capture start values here).
    virtual void OnStartup() {}
    // Apply the value at eased progress p of one loop (0..1; easings may overshoot). When
    // EasesItself() is true p is the uneased progress and the tween applies ease() itself.
    virtual void Apply(float p) = 0;
    virtual bool EasesItself() const { return false; }
    // A restart loop begins again (sequences rewind their children).
    virtual void OnLoopRestart() {}
    // The tween has ended; silent when its target was deleted (no callbacks may run).
    virtual void OnEnded(bool /*silent*/) {}
    // True while the current render may run callbacks (sequences pass it to their children).
    bool renderCallbacks() const { return renderCallbacks_; }
    bool TargetAlive() const { return !hasTarget_ || (targetAlive_ && *targetAlive_); }

    float duration_ = 0;
    bool snapping_ = false;

  private:
    friend class TweenManager;
    friend class Sequence;
    friend TweenRef MakeInertTween(float duration);
    // Renders the value at elapsed_; autoFinish ends the tween when it completes.
    void RenderTime(bool callbacks, bool autoFinish);
    // Renders at a time past the delay; returns true when that time is the end.
    bool RenderLocal(float local, bool callbacks);
    void ApplyLoop(int loop, float frac);
    void RenderFinal();
    void Startup(bool callbacks);
    // Ends: OnKill (unless silent), then the callbacks are released so captures cannot keep
    // the tween alive in a cycle.
    void End(bool silent);
    void ReleaseCallbacks();

    Ease ease_ = Ease::OutQuad;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::string id_;
    const Object* target_ = nullptr;
    bool hasTarget_ = false;
    std::shared_ptr<bool> targetAlive_;
    std::function<void()> onComplete_, onKill_, onUpdate_, onStart_;
    double elapsed_ = 0;  // including delay; summed in double so long tweens end on time
    int loop_ = 0;        // loop index of the latest render
    uint64_t createdFrame_ = 0;
    // The manager that runs it, which finds it by its target, and its place in the adding order.
    TweenManager* manager_ = nullptr;
    uint64_t order_ = 0;
    uint32_t completions_ = 0;  // times the end was reached (a looping sequence rewinds children)
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    bool renderCallbacks_ = true;
};

// A tween of a value through a getter/setter pair. T: float, int, Vec2, Vec3, Color.
// Ints are start + (end - start) x p in single precision, rounded to nearest (ties to even).
template <class T>
class ValueTween : public Tween {
  public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration);
    // Start from this value instead of the getter's value at start-up.
    TweenRef From(T start);

  protected:
    void OnStartup() override;
    void Apply(float p) override;

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{}, end_{};
    bool hasFrom_ = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<int>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Color>;

// A timeline of tweens, intervals and callbacks. Linear by default: its ease applies to the
// timeline. Nested tweens leave the tween manager and are driven by the sequence; their delay
// counts inside it.
class Sequence : public Tween {
  public:
    Sequence();
    SequenceRef Append(TweenRef t);
    SequenceRef Join(TweenRef t);  // at the start time of the last item placed
    SequenceRef Insert(float at, TweenRef t);
    SequenceRef AppendInterval(float seconds);
    SequenceRef PrependInterval(float seconds);
    SequenceRef AppendCallback(std::function<void()> f);
    SequenceRef InsertCallback(float at, std::function<void()> f);

    // The settings again, returning the sequence so building can go on after them.
    SequenceRef SetEase(Ease e);
    SequenceRef SetDelay(float seconds);
    SequenceRef SetLoops(int loops, LoopType type = LoopType::Restart);
    SequenceRef SetId(std::string tag);
    SequenceRef SetTarget(const Object* target);
    SequenceRef OnComplete(std::function<void()> f);
    SequenceRef OnKill(std::function<void()> f);
    SequenceRef OnUpdate(std::function<void()> f);
    SequenceRef OnStart(std::function<void()> f);

  protected:
    void Apply(float p) override;
    void OnLoopRestart() override;
    void OnEnded(bool silent) override;

  private:
    struct Item {
        float at = 0;
        float span = 0;  // the tween's delay + duration x loops
        TweenRef tween;  // null for callbacks
        std::function<void()> callback;
        bool fired = false;   // callback: passed going forward
        float rendered = -1;  // tween: its time (delay included) at the latest render; -1 none
    };
    static Item TweenItem(float at, TweenRef t);
    static Item CallbackItem(float at, std::function<void()> f);
    SequenceRef Self();
    void Add(Item item);
    void MoveTo(float to, bool callbacks);
    void Rewind();
    std::vector<Item> items_;    // ordered by start time, stable
    std::vector<Item> pending_;  // added while the sequence is rendering
    float lastAppendAt_ = 0;
    float position_ = -1;  // timeline position of the latest render; -1 before the first
    bool moving_ = false;
};

// Owns every running tween; stepped by the scene.
class TweenManager {
  public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    void Add(const TweenRef& t);
    void Step(float dt);
    // Kills every tween with this tag. Killed tweens do not complete.
    int Kill(const std::string& tag, bool complete = false);
    // Kills every tween whose target is this object.
    int KillTarget(const Object* target, bool complete = false);
    // The tweens of this target made in the current frame run on as if made `frames` frames
    // earlier, stepped by dt each: a view made late joins an effect that began before it.
    void CatchUp(const Object* target, int frames, float dt);
    // Ends every tween at once without callbacks (scene teardown).
    void KillAll();
    size_t ActiveCount() const;
    // Some tween is still held (it may be running, or waiting out its delay).
    bool Busy() const { return !tweens_.empty() || !added_.empty(); }
    // Counts every tween added since the start.
    uint64_t adds() const { return adds_; }
    // Counts every time a tween was given a target (made with one, or given one later): while
    // it reads the same, no tween has come to any object since.
    uint64_t targetsGiven() const { return targetsGiven_; }
    void SetCapacity(size_t tweens, size_t sequences);  // a hint, reserves room

  private:
    uint64_t CurrentFrame() const;
    template <class Pred>
    int KillWhere(Pred pred, bool complete);
    std::vector<TweenRef> tweens_;
    std::vector<TweenRef> added_;  // made while stepping or killing; join after
    // The tweens of each target, so a target's tweens are found without a walk over all of them
    // (a view handed to another position kills its own many times a frame while rows scroll by).
    std::unordered_map<const Object*, std::vector<Tween*>> byTarget_;
    uint64_t adds_ = 0;
    uint64_t targetsGiven_ = 0;
    friend class Tween;
    void Index(Tween* t);
    void Unindex(Tween* t);
    void Forget(Tween* t);  // leaves the manager: unindexed, no longer told of a new target
    // The live tweens of a target, in the order they were added.
    std::vector<TweenRef> OfTarget(const Object* target) const;
    void JoinAdded();
    uint64_t steps_ = 0;
    int busy_ = 0;
};

// ------------------------------------------------------------ makers
// A tween of any value. The current scene's tween manager runs it.
template <class T>
TweenRef To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration);
// A tween of a free float from `from` to `to`, reporting each value.
TweenRef Virtual(float from, float to, float duration, std::function<void(float)> onValue);
// A delay that only calls back.
TweenRef DelayedCall(float delay, std::function<void()> f);
SequenceRef Seq();
// An already-killed tween of this length, returned where a tween cannot be made.
TweenRef MakeInertTween(float duration);

// Node helpers (the node is the target). A null or destroyed node gives a warning and an
// inert, already-killed tween.
TweenRef DOAnchorPos(Node* n, Vec2 to, float duration);
TweenRef DOAnchorPosX(Node* n, float to, float duration);
TweenRef DOAnchorPosY(Node* n, float to, float duration);
TweenRef DOLocalMove(Node* n, Vec3 to, float duration);
TweenRef DOLocalMoveX(Node* n, float to, float duration);
TweenRef DOLocalMoveY(Node* n, float to, float duration);
TweenRef DOMove(Node* n, Vec3 worldTo, float duration);
TweenRef DOScale(Node* n, Vec3 to, float duration);
TweenRef DOScale(Node* n, float to, float duration);
TweenRef DOSizeDelta(Node* n, Vec2 to, float duration);
// Euler degrees, the shortest way from the current rotation.
TweenRef DOLocalRotate(Node* n, Vec3 toEuler, float duration);
TweenRef DOColor(Image* img, Color to, float duration);
TweenRef DOFade(Image* img, float alpha, float duration);
TweenRef DOColor(Label* lbl, Color to, float duration);
TweenRef DOFade(Label* lbl, float alpha, float duration);
TweenRef DOFade(CanvasGroup* g, float alpha, float duration);
// Types text into the label: the new text replaces the old from the left, the count of new
// characters growing with the easing; ends exactly on `text`.
TweenRef DOText(Label* lbl, std::string text, float duration);
// Shakes; each ends where it started. vibrato: shakes per second; randomness in degrees
// (0..180). The shake points are drawn from the scene's shared random generator.
TweenRef DOShakePosition(Node* n, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenRef DOShakeRotation(Node* n, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
TweenRef DOShakeScale(Node* n, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// Moves the local position along a Catmull-Rom curve through the points (the first is usually
// the current position), `samplesPerSegment` samples a segment, at constant speed.
TweenRef DOLocalPath(Node* n, std::vector<Vec3> points, float duration, int samplesPerSegment = 10);

// Awaiting a tween in a routine.
inline Wait::UntilAwaiter operator co_await(const TweenRef& t) {
    return t->WaitForCompletion();
}
inline Wait::UntilAwaiter operator co_await(const SequenceRef& s) {
    return s->WaitForCompletion();
}

}  // namespace engine
