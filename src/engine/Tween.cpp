// Tween.cpp: easing, the tween clock (delay, loops, callbacks, kill), sequences, the manager that
// steps them, and the node helpers.
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/UI.h"

namespace engine {

namespace {

// Frame times are summed in single precision; ends and boundaries allow for the rounding.
constexpr float kEps = 1e-5f;
// A long frame never replays more than this many loop turns.
constexpr int kMaxLoopCatchUp = 64;
constexpr float kPi = 3.14159265358979323846f;

// Calls a callback slot so that the callback may replace or clear its own slot safely.
void Invoke(std::function<void()>& slot, const bool& killed) {
    if (!slot) return;
    std::function<void()> f = std::move(slot);
    slot = nullptr;
    f();
    if (!slot && !killed) slot = std::move(f);
}

}  // namespace

// ---------------------------------------------------------------- easing

float Evaluate(Ease e, float t) {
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
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return shared_from_this();
}
TweenRef Tween::SetId(std::string tag) {
    id_ = std::move(tag);
    return shared_from_this();
}
TweenRef Tween::SetTarget(const Object* target) {
    target_ = target;
    hasTarget_ = target != nullptr;
    targetAlive_ = target ? target->LifeToken() : nullptr;
    return shared_from_this();
}
TweenRef Tween::SetSnapping(bool snap) {
    snapping_ = snap;
    return shared_from_this();
}
TweenRef Tween::OnComplete(std::function<void()> f) {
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
    return delay_ + duration_ * static_cast<float>(std::max(1, loops_));
}

Wait::UntilAwaiter Tween::WaitForCompletion() {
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
    elapsed_ = delay_ + std::max(0.0f, t);
    RenderTime(runCallbacks, !inSequence_);
}

void Tween::Startup(bool callbacks) {
    started_ = true;
    OnStartup();
    if (callbacks) Invoke(onStart_, killed_);
}

void Tween::RenderTime(bool callbacks, bool autoFinish) {
    const float local = static_cast<float>(elapsed_ - delay_);
    if (local < -kEps) return;  // still in its delay
    if (!started_) {
        Startup(callbacks);
        if (killed_) return;
        if (!TargetAlive()) {
            End(true);
            return;
        }
    }
    const bool atEnd = RenderLocal(std::max(0.0f, local), callbacks);
    if (!atEnd || killed_) return;
    if (!completed_) {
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
    if (loops > 0 && local >= duration_ * static_cast<float>(loops) - kEps) {
        atEnd = true;
        loop = loops - 1;
    } else if (duration_ > 0) {
        double q = std::floor((static_cast<double>(local) + kEps) / duration_);
        loop = static_cast<int>(std::min(q, static_cast<double>(std::numeric_limits<int>::max())));
        frac = std::clamp((local - static_cast<float>(loop) * duration_) / duration_, 0.0f, 1.0f);
    }
    renderCallbacks_ = callbacks;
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
    const float f = (loopType_ == LoopType::Yoyo && (loop & 1)) ? 1 - frac : frac;
    Apply(EasesItself() ? f : Evaluate(ease_, f));
}

void Tween::RenderFinal() {
    renderCallbacks_ = true;
    const int loops = loops_ < 0 ? -1 : loops_;
    // Endless loops end at the end of the current turn.
    const int last = loops > 0 ? loops - 1 : loop_;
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
    killed_ = true;
    OnEnded(silent);
    if (!silent) {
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

float Snap(float v) {
    return std::nearbyint(v);
}
Vec2 Snap(Vec2 v) {
    return {Snap(v.x), Snap(v.y)};
}
Vec3 Snap(Vec3 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z)};
}
Color Snap(Color c) {
    return c;
}

}  // namespace

template <class T>
ValueTween<T>::ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                          float duration)
    : get_(std::move(getter)), set_(std::move(setter)), end_(end) {
    duration_ = std::max(0.0f, duration);
}

template <class T>
TweenRef ValueTween<T>::From(T start) {
    start_ = start;
    hasFrom_ = true;
    return shared_from_this();
}

template <class T>
void ValueTween<T>::OnStartup() {
    if (!hasFrom_ && get_) start_ = get_();
}

template <class T>
void ValueTween<T>::Apply(float p) {
    if (!set_) return;
    if constexpr (std::is_same_v<T, int>) {
        if (p == 1) {
            set_(end_);
        } else {
            float v = static_cast<float>(start_) + static_cast<float>(end_ - start_) * p;
            set_(static_cast<int>(std::nearbyint(v)));
        }
    } else {
        // The exact ends, so a tween that returns lands on its start value bit for bit.
        T v = p == 1 ? end_ : p == 0 ? start_ : LerpValue(start_, end_, p);
        set_(snapping_ ? Snap(v) : v);
    }
}

template class ValueTween<float>;
template class ValueTween<int>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;

// ---------------------------------------------------------------- sequences

Sequence::Sequence() {
    // A sequence's timeline runs linearly unless asked otherwise; its tweens keep their own.
    ease_ = Ease::Linear;
}

Sequence::Item Sequence::TweenItem(float at, TweenRef t) {
    Item it;
    it.at = at;
    it.tween = std::move(t);
    return it;
}

Sequence::Item Sequence::CallbackItem(float at, std::function<void()> f) {
    Item it;
    it.at = at;
    it.callback = std::move(f);
    return it;
}

SequenceRef Sequence::Self() {
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

void Sequence::Add(Item item) {
    if (item.tween) {
        Tween& t = *item.tween;
        if (t.loops_ < 0) t.loops_ = 1;
        item.span = t.delay_ + t.duration_ * static_cast<float>(t.loops_);
        duration_ = std::max(duration_, item.at + item.span);
    } else {
        duration_ = std::max(duration_, item.at);
    }
    if (moving_) {
        pending_.push_back(std::move(item));
        return;
    }
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](float at, const Item& it) { return at < it.at; });
    items_.insert(pos, std::move(item));
}

namespace {
bool Adoptable(const TweenRef& t, const Tween* seq) {
    if (!t) {
        LogWarning("Sequence: a null tween was not added");
        return false;
    }
    if (t.get() == seq || t->inSequence()) {
        LogWarning("Sequence: a tween can belong to one sequence only");
        return false;
    }
    return true;
}
}  // namespace

SequenceRef Sequence::Append(TweenRef t) {
    if (!Adoptable(t, this)) return Self();
    t->inSequence_ = true;  // the manager lets go of it on its next step
    lastAppendAt_ = duration_;
    Add(TweenItem(duration_, std::move(t)));
    return Self();
}

SequenceRef Sequence::Join(TweenRef t) {
    if (!Adoptable(t, this)) return Self();
    t->inSequence_ = true;
    Add(TweenItem(lastAppendAt_, std::move(t)));
    return Self();
}

SequenceRef Sequence::Insert(float at, TweenRef t) {
    if (!Adoptable(t, this)) return Self();
    t->inSequence_ = true;
    at = std::max(0.0f, at);
    lastAppendAt_ = at;
    Add(TweenItem(at, std::move(t)));
    return Self();
}

SequenceRef Sequence::AppendInterval(float seconds) {
    lastAppendAt_ = duration_;
    duration_ += std::max(0.0f, seconds);
    return Self();
}

SequenceRef Sequence::PrependInterval(float seconds) {
    seconds = std::max(0.0f, seconds);
    for (Item& it : items_)
        it.at += seconds;
    for (Item& it : pending_)
        it.at += seconds;
    lastAppendAt_ = 0;
    duration_ += seconds;
    return Self();
}

SequenceRef Sequence::AppendCallback(std::function<void()> f) {
    lastAppendAt_ = duration_;
    Add(CallbackItem(duration_, std::move(f)));
    return Self();
}

SequenceRef Sequence::InsertCallback(float at, std::function<void()> f) {
    at = std::max(0.0f, at);
    lastAppendAt_ = at;
    Add(CallbackItem(at, std::move(f)));
    return Self();
}

SequenceRef Sequence::SetEase(Ease e) {
    Tween::SetEase(e);
    return Self();
}
SequenceRef Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return Self();
}
SequenceRef Sequence::SetLoops(int loops, LoopType type) {
    Tween::SetLoops(loops, type);
    return Self();
}
SequenceRef Sequence::SetId(std::string tag) {
    Tween::SetId(std::move(tag));
    return Self();
}
SequenceRef Sequence::SetTarget(const Object* target) {
    Tween::SetTarget(target);
    return Self();
}
SequenceRef Sequence::OnComplete(std::function<void()> f) {
    Tween::OnComplete(std::move(f));
    return Self();
}
SequenceRef Sequence::OnKill(std::function<void()> f) {
    Tween::OnKill(std::move(f));
    return Self();
}
SequenceRef Sequence::OnUpdate(std::function<void()> f) {
    Tween::OnUpdate(std::move(f));
    return Self();
}
SequenceRef Sequence::OnStart(std::function<void()> f) {
    Tween::OnStart(std::move(f));
    return Self();
}

void Sequence::Apply(float p) {
    MoveTo(std::clamp(p, 0.0f, 1.0f) * duration_, renderCallbacks());
}

void Sequence::MoveTo(float to, bool callbacks) {
    const float from = position_;
    position_ = to;
    moving_ = true;
    if (to >= from) {
        for (size_t k = 0; k < items_.size() && !killed_; ++k) {
            Item& it = items_[k];
            if (!it.tween) {
                if (!it.fired && it.at <= to + kEps) {
                    it.fired = true;
                    if (callbacks && it.callback) it.callback();
                }
                continue;
            }
            Tween& t = *it.tween;
            if (t.killed_) continue;
            if (!t.TargetAlive()) {
                t.End(true);
                continue;
            }
            float c = to - it.at;  // the child's own time, its delay included
            if (c < t.delay_ - kEps || it.rendered >= it.span) continue;
            if (c > it.span - kEps) c = it.span;
            t.elapsed_ = c;
            it.rendered = c;
            t.RenderTime(callbacks, false);
        }
    } else {
        for (size_t k = items_.size(); k-- > 0 && !killed_;) {
            Item& it = items_[k];
            if (!it.tween) {
                if (it.fired && to < it.at - kEps) {
                    it.fired = false;
                    if (callbacks && it.callback) it.callback();
                }
                continue;
            }
            Tween& t = *it.tween;
            if (t.killed_ || it.rendered < 0) continue;
            if (!t.TargetAlive()) {
                t.End(true);
                continue;
            }
            float c = std::max(to - it.at, t.delay_);
            if (it.rendered <= t.delay_ && c <= t.delay_) continue;  // already at its start
            if (c < it.span - kEps) t.completed_ = false;
            t.elapsed_ = c;
            it.rendered = c;
            t.RenderTime(callbacks, false);
        }
    }
    moving_ = false;
    for (Item& it : pending_) {
        auto pos = std::upper_bound(items_.begin(), items_.end(), it.at,
                                    [](float at, const Item& i) { return at < i.at; });
        items_.insert(pos, std::move(it));
    }
    pending_.clear();
}

void Sequence::Rewind() {
    // Back to the start without callbacks, then everything may fire again.
    MoveTo(0, false);
    position_ = -1;
    for (Item& it : items_) {
        it.fired = false;
        it.rendered = -1;
        if (it.tween) {
            it.tween->completed_ = false;
            it.tween->loop_ = 0;
            it.tween->OnLoopRestart();
        }
    }
}

void Sequence::OnLoopRestart() {
    if (position_ >= 0) Rewind();
}

void Sequence::OnEnded(bool silent) {
    for (size_t k = 0; k < items_.size(); ++k) {
        TweenRef t = items_[k].tween;
        if (t && !t->killed_) t->End(silent || !t->TargetAlive());
    }
}

// ---------------------------------------------------------------- manager

uint64_t TweenManager::CurrentFrame() const {
    Scene* s = Scene::Current();
    return s ? s->time().frameCount : steps_;
}

void TweenManager::Add(const TweenRef& t) {
    if (!t) return;
    t->createdFrame_ = CurrentFrame();
    (busy_ > 0 ? added_ : tweens_).push_back(t);
}

void TweenManager::Step(float dt) {
    ++steps_;
    const uint64_t frame = CurrentFrame();
    ++busy_;
    // Tweens made meanwhile wait in added_, so this list does not change under the loop.
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        Tween& t = *tweens_[i];
        if (t.killed_ || t.inSequence_ || t.createdFrame_ == frame) continue;
        t.Advance(dt);
    }
    --busy_;
    if (busy_ > 0) return;
    std::erase_if(tweens_, [](const TweenRef& t) { return t->killed_ || t->inSequence_; });
    for (TweenRef& t : added_)
        if (!t->killed_ && !t->inSequence_) tweens_.push_back(std::move(t));
    added_.clear();
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
    int count = 0;
    ++busy_;
    // Index loops and copies: callbacks may make tweens (into added_) while this runs.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenRef t = tweens_[i];
        if (t->killed_ || t->inSequence_ || !pred(*t)) continue;
        t->Kill(complete);
        ++count;
    }
    for (size_t i = 0; i < added_.size(); ++i) {
        TweenRef t = added_[i];
        if (t->killed_ || t->inSequence_ || !pred(*t)) continue;
        t->Kill(complete);
        ++count;
    }
    --busy_;
    if (busy_ == 0) {
        for (TweenRef& t : added_)
            tweens_.push_back(std::move(t));
        added_.clear();
    }
    return count;
}

int TweenManager::Kill(const std::string& tag, bool complete) {
    return KillWhere([&tag](const Tween& t) { return t.id() == tag; }, complete);
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    return KillWhere([target](const Tween& t) { return t.target() == target; }, complete);
}

void TweenManager::KillAll() {
    ++busy_;
    for (size_t i = 0; i < tweens_.size(); ++i)
        tweens_[i]->End(true);
    for (size_t i = 0; i < added_.size(); ++i)
        added_[i]->End(true);
    --busy_;
    if (busy_ == 0) {
        tweens_.clear();
        added_.clear();
    }
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const auto& t : tweens_)
        n += (!t->killed_ && !t->inSequence_) ? 1 : 0;
    for (const auto& t : added_)
        n += (!t->killed_ && !t->inSequence_) ? 1 : 0;
    return n;
}

void TweenManager::SetCapacity(size_t tweens, size_t sequences) {
    tweens_.reserve(tweens + sequences);
    added_.reserve(std::min<size_t>(tweens + sequences, 256));
}

// ---------------------------------------------------------------- special tweens

namespace {

// Stands in for a tween that could not be made: already ended, applies nothing.
class InertTween : public Tween {
  public:
    explicit InertTween(float duration) { duration_ = std::max(0.0f, duration); }

  protected:
    void Apply(float) override {}
};

// A delay that calls back once when it reaches its end.
class CallTween : public Tween {
  public:
    explicit CallTween(std::function<void()> f) : f_(std::move(f)) {}

  protected:
    void Apply(float p) override {
        if (p < 1 || called_) return;
        called_ = true;
        std::function<void()> f = std::move(f_);
        f_ = nullptr;
        if (f) f();
    }

  private:
    std::function<void()> f_;
    bool called_ = false;
};

// Local Euler rotation, each angle the shortest way round.
class RotateTween : public Tween {
  public:
    RotateTween(Node* n, Vec3 to, float duration) : node_(n), to_(to) { duration_ = duration; }

  protected:
    void OnStartup() override {
        from_ = node_->localEulerAngles();
        auto shortest = [](float a, float b) {
            float d = std::fmod(b - a, 360.0f);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            return d;
        };
        delta_ = {shortest(from_.x, to_.x), shortest(from_.y, to_.y), shortest(from_.z, to_.z)};
    }
    void Apply(float p) override {
        if (p == 1) {
            node_->SetLocalEulerAngles(to_);
        } else if (p == 0) {
            node_->SetLocalEulerAngles(from_);
        } else {
            node_->SetLocalEulerAngles(from_ + delta_ * p);
        }
    }

  private:
    Node* node_;
    Vec3 to_, from_{}, delta_{};
};

// Splits UTF-8 into code points: offsets of each code point's first byte, plus the end.
std::vector<size_t> CodePointOffsets(const std::string& s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size();) {
        out.push_back(i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        // A broken sequence counts byte by byte rather than swallowing what follows.
        size_t j = 1;
        while (j < len && i + j < s.size() && (static_cast<unsigned char>(s[i + j]) & 0xC0) == 0x80)
            ++j;
        i += j;
    }
    out.push_back(s.size());
    return out;
}

// Types a new text over a label's old one, from the left.
class TextTween : public Tween {
  public:
    TextTween(Label* l, std::string text, float duration)
        : label_(l), to_(std::move(text)), toOffsets_(CodePointOffsets(to_)) {
        duration_ = duration;
    }

  protected:
    void OnStartup() override {
        from_ = label_->text;
        fromOffsets_ = CodePointOffsets(from_);
    }
    void Apply(float p) override {
        const size_t total = toOffsets_.size() - 1;
        const float shown = std::nearbyint(std::clamp(p, 0.0f, 1.0f) * static_cast<float>(total));
        const size_t n = std::min(total, static_cast<size_t>(shown));
        if (n == shownCount_) return;  // nothing new to show; spare the string work
        shownCount_ = n;
        if (n >= total) {
            label_->text = to_;
            return;
        }
        std::string s = to_.substr(0, toOffsets_[n]);
        const size_t oldCount = fromOffsets_.size() - 1;
        if (n < oldCount) s += from_.substr(fromOffsets_[n]);
        label_->text = std::move(s);
    }

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    Label* label_;
    std::string to_, from_;
    std::vector<size_t> toOffsets_, fromOffsets_;
    size_t shownCount_ = kNone;
};

enum class ShakeKind { Position, Rotation, Scale };

// Offsets from the rest value, the last one zero, drawn from the shared generator. Each
// point turns about half a circle from the one before, give or take `randomness`.
std::vector<Vec3> ShakePoints(float duration, Vec3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    const int count =
        std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    Random& rnd = *Svc().random;
    std::vector<Vec3> pts(static_cast<size_t>(count));
    float a = rnd.RangeFloat(0, 360);  // direction in the screen plane
    float b = rnd.RangeFloat(0, 360);  // phase of the depth axis
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) {
            a += 180 + rnd.RangeFloat(-randomness, randomness);
            b += 180 + rnd.RangeFloat(-randomness, randomness);
        }
        const float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count - 1) : 1;
        Vec3 dir{std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad), std::cos(b * kDeg2Rad)};
        pts[static_cast<size_t>(i)] = Vec3::Scale(dir, strength) * fade;
    }
    pts.back() = {0, 0, 0};
    return pts;
}

// Moves through the shake points, one eased stretch each, and back to rest.
class ShakeTween : public Tween {
  public:
    ShakeTween(Node* n, ShakeKind kind, float duration, std::vector<Vec3> points)
        : node_(n), kind_(kind), points_(std::move(points)) {
        duration_ = duration;
    }

  protected:
    bool EasesItself() const override { return true; }
    void OnStartup() override {
        restPos_ = node_->localPosition();
        restAnchored_ = node_->anchoredPosition();
        restScale_ = node_->localScale();
        restRot_ = node_->localRotation();
    }
    void Apply(float p) override {
        const size_t count = points_.size();
        p = std::clamp(p, 0.0f, 1.0f);
        const float pos = p * static_cast<float>(count);
        const size_t seg = std::min(count - 1, static_cast<size_t>(pos));
        const float local = Evaluate(ease(), std::clamp(pos - static_cast<float>(seg), 0.0f, 1.0f));
        const Vec3 a = seg == 0 ? Vec3{} : points_[seg - 1];
        const Vec3& b = points_[seg];
        const Vec3 off = local == 1 ? b : Lerp(a, b, local);
        switch (kind_) {
            case ShakeKind::Position: {
                Vec3 v = restPos_ + off;
                if (snapping_) {
                    node_->SetLocalPosition(Snap(v));
                } else {
                    // Depth through the local position, the plane through the anchored
                    // position, so a zero offset restores the rest bit for bit.
                    node_->SetLocalPosition(v);
                    node_->SetAnchoredPosition(restAnchored_ + off.xy());
                }
                break;
            }
            case ShakeKind::Rotation:
                // The offset turns in the node's own frame; a zero offset is exactly the rest.
                node_->SetLocalRotation(restRot_ * Quat::Euler(off));
                break;
            case ShakeKind::Scale:
                node_->SetLocalScale(restScale_ + off);
                break;
        }
    }

  private:
    Node* node_;
    ShakeKind kind_;
    std::vector<Vec3> points_;
    Vec3 restPos_{}, restScale_{1, 1, 1};
    Vec2 restAnchored_{};
    Quat restRot_{};
};

// Constant-speed motion along a sampled Catmull-Rom curve.
class PathTween : public Tween {
  public:
    PathTween(Node* n, const std::vector<Vec3>& points, float duration, int samples) : node_(n) {
        duration_ = duration;
        Build(points, std::max(1, samples));
    }

  protected:
    void Apply(float p) override {
        if (poly_.size() == 1 || p <= 0) {
            node_->SetLocalPosition(poly_.front());
            return;
        }
        if (p >= 1) {
            node_->SetLocalPosition(poly_.back());
            return;
        }
        const float d = p * lengths_.back();
        size_t i = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), d) -
                                       lengths_.begin());
        i = std::clamp<size_t>(i, 1, poly_.size() - 1);
        const float segLen = lengths_[i] - lengths_[i - 1];
        const float t = segLen > 0 ? (d - lengths_[i - 1]) / segLen : 1;
        node_->SetLocalPosition(Lerp(poly_[i - 1], poly_[i], t));
    }

  private:
    void Build(const std::vector<Vec3>& pts, int samples) {
        const size_t n = pts.size();
        poly_.push_back(pts[0]);
        for (size_t i = 0; i + 1 < n; ++i) {
            // Ends are continued by reflecting the neighbour, so the curve leaves them smoothly.
            const Vec3 p0 = i > 0 ? pts[i - 1] : pts[0] * 2 - pts[1];
            const Vec3 p1 = pts[i];
            const Vec3 p2 = pts[i + 1];
            const Vec3 p3 = i + 2 < n ? pts[i + 2] : pts[n - 1] * 2 - pts[n - 2];
            for (int k = 1; k < samples; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(samples);
                const float t2 = t * t, t3 = t2 * t;
                poly_.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                                 (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                                0.5f);
            }
            poly_.push_back(p2);  // every given point lies on the path exactly
        }
        lengths_.resize(poly_.size());
        lengths_[0] = 0;
        for (size_t i = 1; i < poly_.size(); ++i)
            lengths_[i] = lengths_[i - 1] + (poly_[i] - poly_[i - 1]).Length();
    }

    Node* node_;
    std::vector<Vec3> poly_;
    std::vector<float> lengths_;
};

template <class T>
std::shared_ptr<T> Run(std::shared_ptr<T> t) {
    if (Scene* s = Scene::Current()) s->tweens().Add(t);
    return t;
}

bool Usable(const Node* n, const char* what) {
    bool ok = n != nullptr;
    for (const Node* p = n; ok && p; p = p->parent())
        if (p->IsDestroyed()) ok = false;
    if (!ok)
        LogWarning(std::string(what) + ": the target node is null or destroyed; no tween made");
    if (ok && !Scene::Current()) {
        LogWarning(std::string(what) + ": no current scene; no tween made");
        ok = false;
    }
    return ok;
}

bool Usable(const Component* c, const char* what) {
    if (!c) {
        LogWarning(std::string(what) + ": the target is null; no tween made");
        return false;
    }
    return Usable(c->node(), what);
}

template <class T, class Get, class SetFn>
TweenRef NodeTween(const Object* target, Get get, SetFn set, T end, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    t->SetTarget(target);
    return Run(std::move(t));
}

}  // namespace

TweenRef MakeInertTween(float duration) {
    auto t = std::make_shared<InertTween>(duration);
    t->killed_ = true;
    return t;
}

// ---------------------------------------------------------------- makers

template <class T>
TweenRef To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    if (!Scene::Current()) {
        LogWarning("To: no current scene; no tween made");
        return MakeInertTween(duration);
    }
    return Run(
        std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration));
}

template TweenRef To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenRef To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenRef To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenRef To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenRef To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

TweenRef Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
    return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

TweenRef DelayedCall(float delay, std::function<void()> f) {
    if (!Scene::Current()) {
        LogWarning("DelayedCall: no current scene; nothing scheduled");
        return MakeInertTween(0)->SetDelay(delay);
    }
    auto t = std::make_shared<CallTween>(std::move(f));
    t->SetDelay(delay);
    return Run(std::move(t));
}

SequenceRef Seq() {
    auto s = std::make_shared<Sequence>();
    if (!Scene::Current()) {
        LogWarning("Seq: no current scene; the sequence will not run");
        s->Kill();
        return s;
    }
    return Run(std::move(s));
}

TweenRef DOAnchorPos(Node* n, Vec2 to, float duration) {
    if (!Usable(n, "DOAnchorPos")) return MakeInertTween(duration);
    return NodeTween<Vec2>(
        n, [n] { return n->anchoredPosition(); }, [n](Vec2 v) { n->SetAnchoredPosition(v); }, to,
        duration);
}

TweenRef DOAnchorPosX(Node* n, float to, float duration) {
    if (!Usable(n, "DOAnchorPosX")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->anchoredPosition().x; },
        [n](float v) {
            n->SetAnchoredPosition({v, n->anchoredPosition().y});
        },
        to, duration);
}

TweenRef DOAnchorPosY(Node* n, float to, float duration) {
    if (!Usable(n, "DOAnchorPosY")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->anchoredPosition().y; },
        [n](float v) {
            n->SetAnchoredPosition({n->anchoredPosition().x, v});
        },
        to, duration);
}

TweenRef DOLocalMove(Node* n, Vec3 to, float duration) {
    if (!Usable(n, "DOLocalMove")) return MakeInertTween(duration);
    return NodeTween<Vec3>(
        n, [n] { return n->localPosition(); }, [n](Vec3 v) { n->SetLocalPosition(v); }, to,
        duration);
}

TweenRef DOLocalMoveX(Node* n, float to, float duration) {
    if (!Usable(n, "DOLocalMoveX")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->localPosition().x; },
        [n](float v) {
            Vec3 p = n->localPosition();
            p.x = v;
            n->SetLocalPosition(p);
        },
        to, duration);
}

TweenRef DOLocalMoveY(Node* n, float to, float duration) {
    if (!Usable(n, "DOLocalMoveY")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->localPosition().y; },
        [n](float v) {
            Vec3 p = n->localPosition();
            p.y = v;
            n->SetLocalPosition(p);
        },
        to, duration);
}

TweenRef DOMove(Node* n, Vec3 worldTo, float duration) {
    if (!Usable(n, "DOMove")) return MakeInertTween(duration);
    return NodeTween<Vec3>(
        n, [n] { return n->position(); }, [n](Vec3 v) { n->SetPosition(v); }, worldTo, duration);
}

TweenRef DOScale(Node* n, Vec3 to, float duration) {
    if (!Usable(n, "DOScale")) return MakeInertTween(duration);
    return NodeTween<Vec3>(
        n, [n] { return n->localScale(); }, [n](Vec3 v) { n->SetLocalScale(v); }, to, duration);
}

TweenRef DOScale(Node* n, float to, float duration) {
    return DOScale(n, Vec3{to, to, to}, duration);
}

TweenRef DOSizeDelta(Node* n, Vec2 to, float duration) {
    if (!Usable(n, "DOSizeDelta")) return MakeInertTween(duration);
    return NodeTween<Vec2>(
        n, [n] { return n->sizeDelta(); }, [n](Vec2 v) { n->SetSizeDelta(v); }, to, duration);
}

TweenRef DOLocalRotate(Node* n, Vec3 toEuler, float duration) {
    if (!Usable(n, "DOLocalRotate")) return MakeInertTween(duration);
    auto t = std::make_shared<RotateTween>(n, toEuler, std::max(0.0f, duration));
    t->SetTarget(n);
    return Run(std::move(t));
}

namespace {
TweenRef GraphicColor(Graphic* g, Color to, float duration) {
    return NodeTween<Color>(
        g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration);
}
TweenRef GraphicFade(Graphic* g, float alpha, float duration) {
    return NodeTween<float>(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}
}  // namespace

TweenRef DOColor(Image* img, Color to, float duration) {
    if (!Usable(img, "DOColor")) return MakeInertTween(duration);
    return GraphicColor(img, to, duration);
}

TweenRef DOFade(Image* img, float alpha, float duration) {
    if (!Usable(img, "DOFade")) return MakeInertTween(duration);
    return GraphicFade(img, alpha, duration);
}

TweenRef DOColor(Label* lbl, Color to, float duration) {
    if (!Usable(lbl, "DOColor")) return MakeInertTween(duration);
    return GraphicColor(lbl, to, duration);
}

TweenRef DOFade(Label* lbl, float alpha, float duration) {
    if (!Usable(lbl, "DOFade")) return MakeInertTween(duration);
    return GraphicFade(lbl, alpha, duration);
}

TweenRef DOFade(CanvasGroup* g, float alpha, float duration) {
    if (!Usable(g, "DOFade")) return MakeInertTween(duration);
    return NodeTween<float>(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration);
}

TweenRef DOText(Label* lbl, std::string text, float duration) {
    if (!Usable(lbl, "DOText")) return MakeInertTween(duration);
    auto t = std::make_shared<TextTween>(lbl, std::move(text), std::max(0.0f, duration));
    t->SetTarget(lbl);
    return Run(std::move(t));
}

namespace {
TweenRef Shake(Node* n, ShakeKind kind, float duration, Vec3 strength, int vibrato,
               float randomness, bool snapping, bool fadeOut) {
    duration = std::max(0.0f, duration);
    auto t = std::make_shared<ShakeTween>(
        n, kind, duration, ShakePoints(duration, strength, vibrato, randomness, fadeOut));
    t->SetTarget(n);
    t->SetSnapping(snapping);
    return Run(std::move(t));
}
}  // namespace

TweenRef DOShakePosition(Node* n, float duration, Vec3 strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    if (!Usable(n, "DOShakePosition")) return MakeInertTween(duration);
    return Shake(n, ShakeKind::Position, duration, strength, vibrato, randomness, snapping,
                 fadeOut);
}

TweenRef DOShakeRotation(Node* n, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    if (!Usable(n, "DOShakeRotation")) return MakeInertTween(duration);
    return Shake(n, ShakeKind::Rotation, duration, strength, vibrato, randomness, false, fadeOut);
}

TweenRef DOShakeScale(Node* n, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    if (!Usable(n, "DOShakeScale")) return MakeInertTween(duration);
    return Shake(n, ShakeKind::Scale, duration, strength, vibrato, randomness, false, fadeOut);
}

TweenRef DOLocalPath(Node* n, std::vector<Vec3> points, float duration, int samplesPerSegment) {
    if (!Usable(n, "DOLocalPath")) return MakeInertTween(duration);
    if (points.empty()) {
        LogWarning("DOLocalPath: no points; no tween made");
        return MakeInertTween(duration);
    }
    auto t = std::make_shared<PathTween>(n, points, std::max(0.0f, duration), samplesPerSegment);
    t->SetTarget(n);
    return Run(std::move(t));
}

}  // namespace engine
