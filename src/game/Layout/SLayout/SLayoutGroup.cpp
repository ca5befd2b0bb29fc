// SLayoutGroup.cpp: gathering children, alignment, placement along an axis and the gliding.
#include "game/Layout/SLayout/SLayoutGroup.h"

#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace game {

// Gathers the children that take part in layout, turns alignment and padding into offsets, and
// moves children to their targets with one tween per child and axis. Derived groups fill the
// totals in the input passes and then call the SetChildAlongAxis family, which sets anchors and
// sizes at once and leaves the position to SetPosition. The two glide maps hold the running
// tweens, so a later pass can replace a glide halfway. SetDirty starts the cycle again, waiting a
// frame if a rebuild is already running.
SLayoutGroup::SLayoutGroup() : padding_(std::make_shared<RectOffset>()) {}
SLayoutGroup::~SLayoutGroup() = default;

// Null becomes a zero padding, so padding() can be dereferenced without a check. Since pointers
// are compared, editing the current padding in place requests no layout.
void SLayoutGroup::SetPadding(std::shared_ptr<RectOffset> p) {
    if (!p) p = std::make_shared<RectOffset>();
    if (p == padding_) return;
    padding_ = std::move(p);
    SetDirty();
}

void SLayoutGroup::SetChildAlignment(TextAnchor a) {
    SetProperty(childAlignment_, a);
}

// Rebuilds the list from scratch in child order. The tracker is emptied here so that the placing
// passes register again just the children they drive.
void SLayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (const auto& child : node()->children())
        if (engine::IsLaidOut(child.get())) rectChildren_.push_back(child.get());
    tracker_.Clear();
}

void SLayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                         int axis) {
    totalMinSize_[axis] = totalMin;
    totalPreferredSize_[axis] = totalPreferred;
    totalFlexibleSize_[axis] = totalFlexible;
}

// LowerCenter is 7: 7 % 3 = 1 gives 0.5 along x, and 7 / 3 = 2 gives 1 along y, where 0 is the
// top.
float SLayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// In a width of 300 with padding 10 on both sides, 200 of content leaves 80 spare, so centring
// starts at 10 + 40 = 50. Content of 400 makes the spare room -120 and the start -50, overflowing
// evenly on both sides.
float SLayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float paddingSum =
        static_cast<float>(axis == 0 ? padding_->horizontal() : padding_->vertical());
    const float requiredSpace = requiredSpaceWithoutPadding + paddingSum;
    const engine::Vec2 size = node()->rect().size();
    const float available = axis == 0 ? size.x : size.y;
    const float surplus = available - requiredSpace;
    const float start = static_cast<float>(axis == 0 ? padding_->left : padding_->top);
    return start + surplus * GetAlignmentOnAxis(axis);
}

void SLayoutGroup::SetChildAlongAxis(engine::Node* child, int axis, float pos) {
    SetChildAlongAxisWithScale(child, axis, pos, 1.0f);
}

void SLayoutGroup::SetChildAlongAxis(engine::Node* child, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(child, axis, pos, size, 1.0f);
}

void SLayoutGroup::SetChildAlongAxisWithScale(engine::Node* child, int axis, float pos,
                                              float scaleFactor) {
    if (!child) return;
    using engine::DrivenProps;
    tracker_.Add(this, child,
                 DrivenProps::Anchors |
                     (axis == 0 ? DrivenProps::AnchoredPositionX : DrivenProps::AnchoredPositionY));
    // Both anchors sit at the parent's top-left corner, which makes sizeDelta the child's true
    // size and lets pos count from that corner.
    child->SetAnchors({0, 1}, {0, 1});
    const engine::Vec2 sizeDelta = child->sizeDelta();
    const engine::Vec2 pivot = child->pivot();
    engine::Vec2 target = child->anchoredPosition();
    // Layout positions grow downward while anchored y grows upward, hence the signs. The pivot is
    // placed so that the scaled edge meets pos: at pos 110 with height 100, pivot 0.5 and scale
    // 0.5, y is -135 and the top edge lies 25 above it, at -110.
    if (axis == 0)
        target.x = pos + sizeDelta.x * pivot.x * scaleFactor;
    else
        target.y = -pos - sizeDelta.y * (1.0f - pivot.y) * scaleFactor;
    SetPosition(child, target, axis);
}

void SLayoutGroup::SetChildAlongAxisWithScale(engine::Node* child, int axis, float pos, float size,
                                              float scaleFactor) {
    if (!child) return;
    using engine::DrivenProps;
    tracker_.Add(this, child,
                 DrivenProps::Anchors |
                     (axis == 0 ? DrivenProps::AnchoredPositionX | DrivenProps::SizeDeltaX
                                : DrivenProps::AnchoredPositionY | DrivenProps::SizeDeltaY));
    child->SetAnchors({0, 1}, {0, 1});
    engine::Vec2 sizeDelta = child->sizeDelta();
    if (axis == 0)
        sizeDelta.x = size;
    else
        sizeDelta.y = size;
    // Size takes effect at once, even though the position glides, and the target below is worked
    // out from the new size.
    child->SetSizeDelta(sizeDelta);
    const engine::Vec2 pivot = child->pivot();
    engine::Vec2 target = child->anchoredPosition();
    if (axis == 0)
        target.x = pos + size * pivot.x * scaleFactor;
    else
        target.y = -pos - size * (1.0f - pivot.y) * scaleFactor;
    SetPosition(child, target, axis);
}

void SLayoutGroup::SetPosition(engine::Node* child, engine::Vec2 targetPosition, int axis) {
    if (!child || (axis != 0 && axis != 1)) return;
    auto& glides = axis == 0 ? RectPositionXTweens : RectPositionYTweens;
    // A child already in place with no glide under way has nothing to glide: a pass over a
    // grown board moves only the children that move, not a tween for every one.
    const engine::Vec2 now = child->anchoredPosition();
    // A child on its target with a glide still running must go on, or the old glide would carry it
    // away again.
    if ((axis == 0 ? now.x == targetPosition.x : now.y == targetPosition.y) &&
        glides.find(child) == glides.end())
        return;
    engine::TweenRef glide = axis == 0
                                 ? engine::DOAnchorPosX(child, targetPosition.x, moveDuration)
                                 : engine::DOAnchorPosY(child, targetPosition.y, moveDuration);
    glide->SetSnapping(false);
    // The callbacks may run after the group is gone, so they hold it weakly. They also hold their
    // own tween weakly, since a strong reference would make the tween keep itself alive. The child
    // pointer serves there as a map key and is not dereferenced.
    engine::Weak<SLayoutGroup> self(this);
    std::weak_ptr<engine::Tween> weakGlide = glide;
    // The glide is killed where it stands: a new pass starts from wherever the child is now.
    if (auto it = glides.find(child); it != glides.end()) {
        // Held here because the kill callback can erase the map entry, which might otherwise drop
        // the last reference in the middle of Kill. The iterator must not be used after that.
        engine::TweenRef previous = it->second;
        previous->Kill(false);
    }
    glide->OnComplete([self, child, weakGlide, axis] {
        if (!self) return;
        auto& map = axis == 0 ? self->RectPositionXTweens : self->RectPositionYTweens;
        // Erases the entry just when it still holds this glide, so an old glide's late callback
        // cannot remove the one that replaced it.
        if (auto it = map.find(child); it != map.end() && it->second == weakGlide.lock())
            map.erase(it);
    });
    glide->OnKill([self, child, weakGlide, axis] {
        if (!self) return;
        auto& map = axis == 0 ? self->RectPositionXTweens : self->RectPositionYTweens;
        if (auto it = map.find(child); it != map.end() && it->second == weakGlide.lock())
            map.erase(it);
    });
    glides[child] = glide;
}

void SLayoutGroup::SetDirty() {
    // A request made while inactive is dropped; OnEnable makes a new one.
    if (!isActiveAndEnabled() || !scene()) return;
    auto& layout = scene()->layout();
    if (!layout.IsRebuilding()) {
        layout.MarkLayoutForRebuild(node());
        return;
    }
    // Several requests during one rebuild share a single delayed one.
    if (delayedDirty_.IsRunning()) return;
    // The group comes in as a parameter, not a capture: the coroutine keeps its parameters in its
    // own frame, while captures would die with the temporary lambda at the first wait.
    delayedDirty_ = StartRoutine([](SLayoutGroup* g) -> engine::Routine {
        co_await engine::Wait::Frame();
        g->scene()->layout().MarkLayoutForRebuild(g->node());
    }(this));
}

void SLayoutGroup::OnEnable() {
    SetDirty();
}

void SLayoutGroup::OnDisable() {
    tracker_.Clear();
    // Marks the node directly, because SetDirty ignores a group that is not active and enabled.
    if (scene()) scene()->layout().MarkLayoutForRebuild(node());
}

void SLayoutGroup::OnRectTransformDimensionsChange() {
    // A nested group is sized by the controller above it, so its own size changes during layout
    // ask for no further pass.
    if (IsRootLayoutGroup()) SetDirty();
}

bool SLayoutGroup::IsRootLayoutGroup() const {
    const engine::Node* parent = node()->parent();
    return !parent || !engine::HasLayoutController(parent);
}

}  // namespace game
