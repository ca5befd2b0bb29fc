// TweenGridLayoutGroup.cpp: grid layout results held back until the next frame update.
#include "game/Layout/TweenGridLayoutGroup.h"

#include "engine/Node.h"

namespace game {

// Puts a frame between computing a grid layout and showing it. SetLayoutHorizontal stores the
// active children's current values in snapShots before the grid moves them; SetLayoutVertical
// stores the results in targetSnapShots and puts the old values back. Update then writes the
// targets. The horizontal call has to come first, since the vertical one restores from the map it
// fills.
SnapshotCell TweenGridLayoutGroup::Snap(const engine::Node* child) {
    SnapshotCell s;
    s.pos = child->localPosition();
    s.sizeDelta = child->sizeDelta();
    return s;
}

void TweenGridLayoutGroup::SetLayoutHorizontal() {
    for (const auto& child : node()->children())
        if (child->activeInHierarchy()) snapShots[child.get()] = Snap(child.get());
    snapEllapsedTime = 0;
    engine::GridLayoutGroup::SetLayoutHorizontal();
}

void TweenGridLayoutGroup::SetLayoutVertical() {
    engine::GridLayoutGroup::SetLayoutVertical();
    for (const auto& child : node()->children())
        if (child->activeInHierarchy()) targetSnapShots[child.get()] = Snap(child.get());
    // Undo the layout for now; Update applies it.
    for (const auto& child : node()->children()) {
        if (!child->activeInHierarchy()) continue;
        auto it = snapShots.find(child.get());
        // A child never active during a horizontal call has no earlier values, so it stays where
        // the grid put it.
        if (it == snapShots.end()) continue;
        child->SetLocalPosition(it->second.pos);
        child->SetSizeDelta(it->second.sizeDelta);
    }
}

void TweenGridLayoutGroup::Update() {
    for (const auto& child : node()->children()) {
        if (!child->activeInHierarchy()) continue;
        auto it = targetSnapShots.find(child.get());
        if (it == targetSnapShots.end()) {
            // With no target recorded yet, only the size is set; the position is left alone.
            child->SetSizeDelta(cellSize);
            continue;
        }
        const engine::Vec3 target{it->second.pos.x, it->second.pos.y, 0};
        if (child->localPosition() != target) {
            child->SetLocalPosition(target);
            child->SetSizeDelta(it->second.sizeDelta);
        }
    }
}

}  // namespace game
