// TweenGridLayoutGroup.h: a grid layout that holds its results back for one frame: each pass
// records where the children were and where the grid puts them, restores them, and applies the
// targets at the next frame update.
#pragma once

#include <map>

#include "engine/Layout.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
class Node;
}

namespace game {

struct SnapshotCell {
    engine::Vec3 pos;
    engine::Vec2 sizeDelta;
    float moveSpeed = 0;
    float moveTime = 0.3f;
};

class TweenGridLayoutGroup : public engine::GridLayoutGroup {
  public:
    float tweenDuration = 0.3f;
    engine::Ease tweenEase = engine::Ease::InOutQuad;
    bool isTweening = false;
    std::map<engine::Node*, SnapshotCell> snapShots;
    std::map<engine::Node*, SnapshotCell> targetSnapShots;
    bool enableTween = true;
    float snapEllapsedTime = 0;
    bool needTween = true;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void Update() override;
    bool WantsUpdate() const override { return true; }

  private:
    static SnapshotCell Snap(const engine::Node* child);
};

}  // namespace game
