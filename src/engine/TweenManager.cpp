// TweenManager.cpp: the owner of every running tween, stepped once a frame by the scene.
#include <algorithm>

#include "engine/Scene.h"
#include "engine/Tween.h"

namespace engine {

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

void TweenManager::CatchUp(const Object* target, int frames, float dt) {
    if (!target || frames <= 0) return;
    const uint64_t frame = CurrentFrame();
    std::vector<TweenRef> mine;
    for (const std::vector<TweenRef>* list : {&tweens_, &added_})
        for (const TweenRef& t : *list)
            if (t->target() == target && t->createdFrame_ == frame && !t->killed_ &&
                !t->inSequence_)
                mine.push_back(t);
    ++busy_;
    for (const TweenRef& t : mine)
        for (int i = 0; i < frames && t->Advance(dt); ++i) {
        }
    --busy_;
    if (busy_ == 0) {
        for (TweenRef& t : added_)
            tweens_.push_back(std::move(t));
        added_.clear();
    }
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

}  // namespace engine
