// TweenManager.cpp: the owner of every running tween, stepped once a frame by the scene.
#include <algorithm>

#include "engine/Scene.h"
#include "engine/Tween.h"

namespace engine {

// ---------------------------------------------------------------- manager

uint64_t TweenManager::CurrentFrame() const {
    Scene* s = Scene::Current();
    // With no current scene the count of steps stands in. Step raises it before reading it, so a
    // tween added between two steps still advances at the next.
    return s ? s->time().frameCount : steps_;
}

TweenManager::~TweenManager() {
    // A TweenRef held elsewhere can outlive the manager, so its back pointer is cleared.
    for (const std::vector<TweenRef>* list : {&tweens_, &added_})
        for (const TweenRef& t : *list)
            t->manager_ = nullptr;
}

void TweenManager::Index(Tween* t) {
    if (!t->target_) return;
    // The index holds raw pointers while the two lists own the tweens, so a tween must leave the
    // index before its list lets go of it.
    byTarget_[t->target_].push_back(t);
    ++targetsGiven_;
}

void TweenManager::Unindex(Tween* t) {
    if (!t->target_) return;
    auto it = byTarget_.find(t->target_);
    if (it == byTarget_.end()) return;
    std::erase(it->second, t);
    // No empty entry stays behind, which keeps the early test in KillTarget a plain lookup.
    if (it->second.empty()) byTarget_.erase(it);
}

void TweenManager::Forget(Tween* t) {
    Unindex(t);
    t->manager_ = nullptr;
}

// Returns owning references, so callers can run callbacks that change the index while they walk
// the result.
std::vector<TweenRef> TweenManager::OfTarget(const Object* target) const {
    std::vector<TweenRef> out;
    auto it = target ? byTarget_.find(target) : byTarget_.end();
    if (it == byTarget_.end()) return out;
    for (Tween* t : it->second)
        if (!t->killed_ && !t->inSequence_) out.push_back(t->shared_from_this());
    // A tween given its target after others keeps its place among them.
    std::sort(out.begin(), out.end(),
              [](const TweenRef& a, const TweenRef& b) { return a->order_ < b->order_; });
    return out;
}

void TweenManager::JoinAdded() {
    // An outer loop is still walking tweens_ by index; the outermost call does the joining.
    if (busy_ > 0) return;
    for (TweenRef& t : added_)
        tweens_.push_back(std::move(t));
    added_.clear();
}

void TweenManager::Add(const TweenRef& t) {
    if (!t) return;
    t->createdFrame_ = CurrentFrame();
    t->manager_ = this;
    t->order_ = ++adds_;
    Index(t.get());
    (busy_ > 0 ? added_ : tweens_).push_back(t);
}

void TweenManager::Step(float dt) {
    ++steps_;
    const uint64_t frame = CurrentFrame();
    ++busy_;
    // Tweens made meanwhile wait in added_, so this list does not change under the loop.
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        Tween& t = *tweens_[i];
        // A tween made in this frame waits for the next one, whether it was added before or during
        // this step.
        if (t.killed_ || t.inSequence_ || t.createdFrame_ == frame) continue;
        t.Advance(dt);
    }
    --busy_;
    if (busy_ > 0) return;
    // Killed tweens and those taken into a sequence go only now, because erasing inside the loop
    // would shift the indices.
    std::erase_if(tweens_, [this](const TweenRef& t) {
        if (!t->killed_ && !t->inSequence_) return false;
        Forget(t.get());
        return true;
    });
    for (TweenRef& t : added_) {
        if (!t->killed_ && !t->inSequence_)
            tweens_.push_back(std::move(t));
        else
            Forget(t.get());
    }
    added_.clear();
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
    int count = 0;
    ++busy_;
    // Index loops and copies: callbacks may make tweens (into added_) while this runs.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // The copy keeps the tween alive and the reference valid if a callback grows added_ and
        // moves its storage.
        TweenRef t = tweens_[i];
        if (t->killed_ || t->inSequence_ || !pred(*t)) continue;
        t->Kill(complete);
        ++count;
    }
    // The size is read afresh each pass, so a matching tween made by a callback is killed too.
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
    // Most targets asked about have no tween (a view handed over kills its parts' every time).
    if (!target || !byTarget_.contains(target)) return 0;
    // Works on a snapshot, unlike KillWhere: tweens that callbacks make for this target are
    // spared.
    const std::vector<TweenRef> mine = OfTarget(target);
    if (mine.empty()) return 0;
    int count = 0;
    ++busy_;
    // Callbacks may make tweens (into added_) or kill others while this runs.
    for (const TweenRef& t : mine) {
        if (t->killed_ || t->inSequence_) continue;
        t->Kill(complete);
        ++count;
    }
    --busy_;
    JoinAdded();
    return count;
}

void TweenManager::CatchUp(const Object* target, int frames, float dt) {
    if (!target || frames <= 0) return;
    const uint64_t frame = CurrentFrame();
    ++busy_;
    for (const TweenRef& t : OfTarget(target)) {
        // Only tweens made in this frame are advanced, the ones Step passes over. With frames 3
        // and dt 0.02 they move on by 0.06, or less if Advance returns false sooner.
        if (t->createdFrame_ != frame) continue;
        for (int i = 0; i < frames && t->Advance(dt); ++i) {
        }
    }
    --busy_;
    JoinAdded();
}

void TweenManager::KillAll() {
    ++busy_;
    for (size_t i = 0; i < tweens_.size(); ++i)
        tweens_[i]->End(true);
    for (size_t i = 0; i < added_.size(); ++i)
        added_[i]->End(true);
    --busy_;
    // Within an outer loop the lists must stay as they are, since that loop still indexes them.
    if (busy_ == 0) {
        for (const std::vector<TweenRef>* list : {&tweens_, &added_})
            for (const TweenRef& t : *list)
                t->manager_ = nullptr;
        tweens_.clear();
        added_.clear();
        byTarget_.clear();
    }
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    // Killed tweens linger until a Step sweeps them, so the list sizes alone would count too many.
    for (const auto& t : tweens_)
        n += (!t->killed_ && !t->inSequence_) ? 1 : 0;
    for (const auto& t : added_)
        n += (!t->killed_ && !t->inSequence_) ? 1 : 0;
    return n;
}

void TweenManager::SetCapacity(size_t tweens, size_t sequences) {
    // Reserves room and sets no limit: 200 tweens and 100 sequences give 300 places here and 256
    // in added_.
    tweens_.reserve(tweens + sequences);
    added_.reserve(std::min<size_t>(tweens + sequences, 256));
}

}  // namespace engine
