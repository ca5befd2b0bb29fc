// SLayoutGroup.h: base of the gliding layout groups: gathers the children taking part in layout,
// computes alignment offsets, and moves each child to its slot with a glide instead of a jump.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Layout.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
class Node;
}

namespace game {

// Padding of a layout group. Groups hold it by pointer and compare it by identity, so assigning
// a newly made padding always asks for a new layout.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// The nine alignment anchors, row by row.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class SLayoutGroup : public engine::Component,
                     public engine::ILayoutElement,
                     public engine::ILayoutController {
  public:
    SLayoutGroup();
    ~SLayoutGroup() override;

    // Seconds a child takes to glide to a new position.
    float moveDuration = 1.0f;
    // The glide now moving each child along x, respectively y.
    std::map<engine::Node*, engine::TweenRef> RectPositionXTweens;
    std::map<engine::Node*, engine::TweenRef> RectPositionYTweens;

    const std::shared_ptr<RectOffset>& padding() const { return padding_; }
    void SetPadding(std::shared_ptr<RectOffset> p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    // Children taking part in layout, in child order (rebuilt by the horizontal input pass).
    const std::vector<engine::Node*>& rectChildren() const { return rectChildren_; }
    const engine::DrivenRectTracker& tracker() const { return tracker_; }

    // ------------------------------------------------------------ ILayoutElement
    // Gathers the children; derived groups then compute their horizontal input.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;
    float minWidth() const override { return totalMinSize_[0]; }
    float preferredWidth() const override { return totalPreferredSize_[0]; }
    float flexibleWidth() const override { return totalFlexibleSize_[0]; }
    float minHeight() const override { return totalMinSize_[1]; }
    float preferredHeight() const override { return totalPreferredSize_[1]; }
    float flexibleHeight() const override { return totalFlexibleSize_[1]; }
    int layoutPriority() const override { return 0; }

    // ------------------------------------------------------------ ILayoutController
    void SetLayoutHorizontal() override = 0;
    void SetLayoutVertical() override = 0;

    // Starts the glide of one child along one axis (0 = x, 1 = y) toward target's coordinate.
    void SetPosition(engine::Node* child, engine::Vec2 targetPosition, int axis);
    // Asks the layout system for a new layout of this group.
    void SetDirty();

    // ------------------------------------------------------------ hooks
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override { SetDirty(); }
    bool WantsUpdate() const override { return false; }

  protected:
    float GetTotalMinSize(int axis) const { return totalMinSize_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferredSize_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexibleSize_[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // (value mod 3) x 0.5 along x, (value div 3) x 0.5 along y.
    float GetAlignmentOnAxis(int axis) const;
    // Where the children start along an axis when they need this much room (without padding).
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child along an axis, keeping its size.
    void SetChildAlongAxis(engine::Node* child, int axis, float pos);
    void SetChildAlongAxisWithScale(engine::Node* child, int axis, float pos, float scaleFactor);
    // Places a child along an axis and sets its size there at once.
    void SetChildAlongAxis(engine::Node* child, int axis, float pos, float size);
    void SetChildAlongAxisWithScale(engine::Node* child, int axis, float pos, float size,
                                    float scaleFactor);
    // Stores a setting and asks for a layout when it changed.
    template <class T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    bool IsRootLayoutGroup() const;

    std::vector<engine::Node*> rectChildren_;
    engine::DrivenRectTracker tracker_;

  private:
    std::shared_ptr<RectOffset> padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    float totalMinSize_[2] = {0, 0};
    float totalPreferredSize_[2] = {0, 0};
    float totalFlexibleSize_[2] = {0, 0};
    engine::RoutineHandle delayedDirty_;
};

}  // namespace game
