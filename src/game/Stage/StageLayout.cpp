// StageLayout.cpp: the stage map's geometry and its per-frame update.
#include "game/Stage/StageLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Game.h"

namespace game {

namespace {
// Keeps a sliding window of pooled nodes and paths around the current stage. SetCurrentStage only
// stores the number; each frame UpdateLayout returns views that left the window, takes new ones
// and moves the rest a share of the way to their targets. One smoothed stage value drives both the
// path fills and the node fills, so progress runs along a path and then into the node at its end.
constexpr double kReferenceFrame = 1.0 / 60.0;
constexpr float kSmoothPerReferenceFrame = 0.03f;
// The node's progress image fills over the last 30% of its stage's progress; the path to it
// takes the first 70%.
constexpr float kNodeFillStart = 0.7f;
constexpr float kNodeFillShare = 0.3f;

// Returns the views whose stage lies outside the window to their pool and drops them from the held
// list. The test is a plain function pointer, so lo and hi are passed through instead of captured.
template <class T>
void Remove(std::vector<T*>& held, ObjectPool<T>& pool, bool (*outside)(int, int, int), int lo,
            int hi) {
    for (auto it = held.begin(); it != held.end();) {
        if (outside((*it)->stageID, lo, hi)) {
            pool.ReturnObject((*it)->node());
            // Erasing yields the next element, so the iterator advances only in the other branch.
            it = held.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

StageLayout* StageLayout::Instance() {
    return CurrentInstance<StageLayout>();
}

void StageLayout::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
    stageItemPool = std::make_unique<ObjectPool<StageItem>>(stageItemTemplate);
    stagePathPool = std::make_unique<ObjectPool<StagePath>>(stagePathTemplate);
}

void StageLayout::SetCurrentStage(int stage) {
    engine::LogMessage(std::to_string(stage));
    currentStage = stage;
}

// A linear search is enough: the window holds at most 2 * sideStageCount + 1 nodes, 7 by default.
StageItem* StageLayout::FindItem(int stageID) const {
    for (StageItem* item : items)
        if (item->stageID == stageID) return item;
    return nullptr;
}

StagePath* StageLayout::FindPath(int stageID) const {
    for (StagePath* path : pathItems)
        if (path->stageID == stageID) return path;
    return nullptr;
}

// After a jump beyond the window this is null until the next update takes the node.
StageItem* StageLayout::GetCurrentStageItem() const {
    return FindItem(currentStage);
}

float StageLayout::NodeScale(int stage) const {
    // The map works out its few steps' scales many times a frame: each power once.
    constexpr int kKept = 32;
    static const std::array<float, kKept> kScales = [] {
        std::array<float, kKept> scales{};
        for (int d = 0; d < kKept; ++d)
            scales[static_cast<size_t>(d)] =
                static_cast<float>(std::pow(static_cast<double>(NODE_SCALE), d));
        return scales;
    }();
    const int d = std::abs(stage - currentStage);
    if (d >= 0 && d < kKept) return kScales[static_cast<size_t>(d)];
    return static_cast<float>(std::pow(static_cast<double>(NODE_SCALE), d));
}

float StageLayout::NodeSize(int stage) const {
    return kNodeBaseSize * NodeScale(stage);
}

float StageLayout::NodePosition(int stage) const {
    // Each neighbour sits half of both sizes further out, stretched by the path factor.
    const int s = stage > currentStage ? 1 : -1;
    // The current stage sits at 0 because the loop does not run for it.
    float position = 0;
    for (int i = currentStage; i != stage;) {
        const int next = i + s;
        // One stage to the right lies at 0.5 * (120 + 108) = 114 times the path factor, one to the
        // left at minus that.
        position = position + static_cast<float>(s) * 0.5f * (NodeSize(i) + NodeSize(next)) *
                                  StagePath::PATH_SCALE;
        i = next;
    }
    return position;
}

// A frame of 1/30 second counts as two reference frames and closes 6% of the gap. The clamp keeps
// a very long frame from overshooting the target.
float StageLayout::SmoothFactor(float frameSeconds) {
    const float frames = static_cast<float>(static_cast<double>(frameSeconds) / kReferenceFrame);
    return engine::Clamp01(frames * kSmoothPerReferenceFrame);
}

float StageLayout::Smooth(float value, float target) const {
    return value + (target - value) * SmoothFactor(engine::GetTime().deltaTime);
}

engine::Vec3 StageLayout::Smooth(engine::Vec3 value, engine::Vec3 target) const {
    return value + (target - value) * SmoothFactor(engine::GetTime().deltaTime);
}

engine::Color StageLayout::ColorOf(int stage) const {
    return stage > currentStage ? lockColor : unlockColor;
}

engine::Node* StageLayout::Container(engine::Node* preferred) const {
    return preferred ? preferred : node();
}

void StageLayout::NoteWhereLeft(std::vector<Left>& out) const {
    out.clear();
    auto note = [&out](const engine::Node* n) {
        out.push_back({n, n->anchoredPosition(), n->localScale(), n->sizeDelta()});
    };
    for (const StageItem* item : items)
        note(item->node());
    for (const StagePath* path : pathItems)
        note(path->node());
}

void StageLayout::UpdateLayout() {
    if (!stageItemPool || !stagePathPool) return;
    // The map follows every frame in which anything moves (a scroll, a hint): once still, it is
    // not worked out again until its stage, the frame step or one of its nodes changes.
    const float step = engine::GetTime().deltaTime;
    if (resting_ && restStage_ == currentStage && restStep_ == step &&
        restSide_ == sideStageCount) {
        NoteWhereLeft(before_);
        if (before_ == left_) return;
    }
    NoteWhereLeft(before_);
    const float valueBefore = currentStageValue;
    UpdateLayoutNow();
    NoteWhereLeft(left_);
    resting_ = left_ == before_ && currentStageValue == valueBefore;
    restStage_ = currentStage;
    restStep_ = step;
    restSide_ = sideStageCount;
}

void StageLayout::UpdateLayoutNow() {
    const int minStage = std::max(1, currentStage - sideStageCount);
    // Play stops at the largest stage an int holds; the strip then ends one short of it, so no
    // neighbour's number runs past it.
    constexpr int kLastShown = std::numeric_limits<int>::max() - 1;
    const int maxStage =
        currentStage > kLastShown - sideStageCount ? kLastShown : currentStage + sideStageCount;
    UpdatePathItems(minStage, maxStage);
    UpdateItems(minStage, maxStage);
}

void StageLayout::UpdatePathItems(int minStage, int maxStage) {
    // Path k joins stages k and k + 1, so the last stage of the window starts no path and the
    // upper bound is exclusive.
    Remove<StagePath>(
        pathItems, *stagePathPool, [](int id, int lo, int hi) { return id < lo || id >= hi; },
        minStage, maxStage);
    for (int k = minStage; k < maxStage; ++k) {
        const engine::Vec3 target{NodePosition(k), 0, 0};
        StagePath* path = FindPath(k);
        if (!path) {
            engine::Node* obj = stagePathPool->GetObject();
            path = obj ? obj->GetComponent<StagePath>() : nullptr;
            if (!path) continue;  // the pool has logged the broken template
            obj->SetParent(Container(pathContainer), false);
            pathItems.push_back(path);
            path->SetStageID(k);
            obj->SetLocalScale({1, 1, 1});
            obj->SetLocalPosition(target);
        }
        engine::Node* n = path->node();
        // The length jumps to its target at once; only the position is smoothed.
        n->SetSizeWithCurrentAnchors(0, NodePosition(k + 1) - NodePosition(k));
        n->SetLocalPosition(Smooth(n->localPosition(), target));
    }
}

void StageLayout::UpdateItems(int minStage, int maxStage) {
    Remove<StageItem>(
        items, *stageItemPool, [](int id, int lo, int hi) { return id < lo || id > hi; }, minStage,
        maxStage);
    for (int i = minStage; i <= maxStage; ++i) {
        const engine::Vec3 target{NodePosition(i), 0, 0};
        StageItem* item = FindItem(i);
        if (!item) {
            engine::Node* obj = stageItemPool->GetObject();
            item = obj ? obj->GetComponent<StageItem>() : nullptr;
            if (!item) continue;  // the pool has logged the broken template
            obj->SetParent(Container(itemContainer), false);
            items.push_back(item);
            item->SetStageID(i);
            obj->SetLocalPosition(target);
            // A new node starts at its place with size 0 and grows from the next update on.
            obj->SetLocalScale({0, 0, 0});
            item->SetBgColor(lockColor);
        } else {
            engine::Node* n = item->node();
            const float s = NodeScale(i);
            n->SetLocalScale(Smooth(n->localScale(), engine::Vec3{s, s, s}));
            n->SetLocalPosition(Smooth(n->localPosition(), target));
        }
        // The node's background shows whether the stage after it has been reached.
        item->SetBgColor(ColorOf(i + 1));
        // Advanced once per node, so the displayed value moves faster with a wider window.
        currentStageValue = Smooth(currentStageValue, static_cast<float>(currentStage));
        // At a displayed value of 2.85, node 3 has progress 0.85: the path into it is full and the
        // node is half filled. Passed stages go above 1 and later ones below 0, hence the clamp.
        const float progress = currentStageValue - static_cast<float>(i - 1);
        item->SetProgress(engine::Clamp01((progress - kNodeFillStart) / kNodeFillShare));
        item->SetCurrentColor(ColorOf(i));
        // The path leading into node i carries the number i - 1; the first node of the window has
        // none.
        if (StagePath* path = FindPath(i - 1)) {
            path->SetBgColor(ColorOf(i + 1));
            path->SetColor(ColorOf(i));
            path->SetProgress(progress);
        }
    }
}

}  // namespace game
