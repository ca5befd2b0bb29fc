// Sequence.cpp: a timeline of tweens, intervals and callbacks, driven by its own clock.
#include <algorithm>
#include <utility>

#include "engine/Tween.h"
#include "engine/TweenDetail.h"

namespace engine {

using detail::kEps;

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

// Places an item on the timeline and stretches the duration to cover it. An endless child is cut
// to one loop, since the sequence needs a finite span. A child at 1 with delay 0.5, duration 2 and
// 3 loops has span 6.5, so the duration becomes at least 7.5.
void Sequence::Add(Item item) {
    if (item.tween) {
        Tween& t = *item.tween;
        if (t.loops_ < 0) t.loops_ = 1;
        item.span = t.delay_ + t.duration_ * static_cast<float>(t.loops_);
        duration_ = std::max(duration_, item.at + item.span);
    } else {
        duration_ = std::max(duration_, item.at);
    }
    // MoveTo holds references into items_ while it calls back, and an insert there would shift or
    // reallocate them. New items wait in pending_ until the walk is over.
    if (moving_) {
        pending_.push_back(std::move(item));
        return;
    }
    // upper_bound puts an item behind those with the same time, so equal times keep the order they
    // were added in.
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](float at, const Item& it) { return at < it.at; });
    items_.insert(pos, std::move(item));
}

namespace {
// Refuses null, the sequence itself and a tween that already has a sequence. The callers then
// return with the timeline unchanged.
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
    // Taken before Add extends the duration, so a following Join starts together with this tween.
    // With duration 3 and a tween of 2, Join starts at 3 and the next Append at 5.
    lastAppendAt_ = duration_;
    Add(TweenItem(duration_, std::move(t)));
    return Self();
}

SequenceRef Sequence::Join(TweenRef t) {
    if (!Adoptable(t, this)) return Self();
    t->inSequence_ = true;
    // lastAppendAt_ stays as it is, so several joins in a row share one start.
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
    // No item is stored for a gap. A Join after it starts where the gap begins, an Append where it
    // ends.
    lastAppendAt_ = duration_;
    duration_ += std::max(0.0f, seconds);
    return Self();
}

SequenceRef Sequence::PrependInterval(float seconds) {
    seconds = std::max(0.0f, seconds);
    // Every item moves by the same amount, so items_ stays sorted.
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

// Turns progress into seconds: 0.25 of a duration of 8 moves to 2. The clamp keeps values beyond
// 0..1 on the timeline.
void Sequence::Apply(float p) {
    MoveTo(std::clamp(p, 0.0f, 1.0f) * duration_, renderCallbacks());
}

// Carries the timeline from position_ to `to`, forwards or backwards. Each item remembers what was
// done: `fired` for a callback, `rendered` for the child time last shown, below zero when not yet
// shown.
void Sequence::MoveTo(float to, bool callbacks) {
    const float from = position_;
    position_ = to;
    moving_ = true;
    if (to >= from) {
        // killed_ is tested before each item, because a callback may kill this sequence midway.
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
            // Skips a child still in its delay or already shown at its end. The next line snaps to
            // the exact span, so this end test holds despite rounding. For a child at 1 with delay
            // 0.5 and span 2.5, moving to 1.4 skips it, 2 renders it at 1, and 3.5 renders its
            // end.
            if (c < t.delay_ - kEps || it.rendered >= it.span) continue;
            if (c > it.span - kEps) c = it.span;
            t.elapsed_ = c;
            it.rendered = c;
            t.RenderTime(callbacks, false);
        }
    } else {
        // Backwards, later items are undone first, so where children change the same value the
        // earliest one's start is what remains.
        for (size_t k = items_.size(); k-- > 0 && !killed_;) {
            Item& it = items_[k];
            if (!it.tween) {
                // A callback also runs when passed backwards, and is then armed again for the next
                // forward pass.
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
            // Never earlier than the child's own start: moving to 0 with a child at 1 and delay
            // 0.5 gives 0.5, not -1.
            float c = std::max(to - it.at, t.delay_);
            if (it.rendered <= t.delay_ && c <= t.delay_) continue;  // already at its start
            // Back before its end, the child may complete again.
            if (c < it.span - kEps) t.completed_ = false;
            t.elapsed_ = c;
            it.rendered = c;
            t.RenderTime(callbacks, false);
        }
    }
    // Items parked during the walk are merged in now and get their first turn on the next MoveTo.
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
    // The marks below are cleared only after MoveTo, whose backward walk needs them to know what
    // to undo. The -1 tells OnLoopRestart that the timeline is already rewound.
    position_ = -1;
    for (Item& it : items_) {
        it.fired = false;
        it.rendered = -1;
        if (it.tween) {
            it.tween->completed_ = false;
            it.tween->loop_ = 0;
            // Passes the restart on, so a nested sequence rewinds its own children too.
            it.tween->OnLoopRestart();
        }
    }
}

void Sequence::OnLoopRestart() {
    if (position_ >= 0) Rewind();
}

void Sequence::OnEnded(bool silent) {
    for (size_t k = 0; k < items_.size(); ++k) {
        // A counted copy keeps the child alive through End, even if a callback changes items_.
        TweenRef t = items_[k].tween;
        if (t && !t->killed_) t->End(silent || !t->TargetAlive());
    }
}

}  // namespace engine
