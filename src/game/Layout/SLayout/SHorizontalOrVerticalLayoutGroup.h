// SHorizontalOrVerticalLayoutGroup.h: stacks children in one row or one column, gliding.
#pragma once

#include "game/Layout/SLayout/SLayoutGroup.h"

namespace game {

// Holds the settings of a one-line stack and the two steps derived groups call for each axis:
// CalcAlongAxis to measure, then SetChildrenAlongAxis to place. A changed setting goes through
// SetProperty, which requests a new layout, so fields should not be written directly.
class SHorizontalOrVerticalLayoutGroup : public SLayoutGroup {
  public:
    float spacing() const { return spacing_; }
    void SetSpacing(float v) { SetProperty(spacing_, v); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool v) { SetProperty(childForceExpandWidth_, v); }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool v) { SetProperty(childForceExpandHeight_, v); }
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool v) { SetProperty(childControlWidth_, v); }
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool v) { SetProperty(childControlHeight_, v); }
    bool childScaleWidth() const { return childScaleWidth_; }
    void SetChildScaleWidth(bool v) { SetProperty(childScaleWidth_, v); }
    bool childScaleHeight() const { return childScaleHeight_; }
    void SetChildScaleHeight(bool v) { SetProperty(childScaleHeight_, v); }
    bool reverseArrangement() const { return reverseArrangement_; }
    void SetReverseArrangement(bool v) { SetProperty(reverseArrangement_, v); }

  protected:
    // Layout input of one axis; isVertical tells whether the group stacks along y.
    void CalcAlongAxis(int axis, bool isVertical);
    // Placement on one axis.
    void SetChildrenAlongAxis(int axis, bool isVertical);

  private:
    // Both steps must use this same reading of a child, or the placing would not match the totals.
    void GetChildSizes(engine::Node* child, int axis, bool controlSize, bool childForceExpand,
                       float& min, float& preferred, float& flexible) const;
    float spacing_ = 0;
    // While on, each child has a flexible weight of at least 1 and so shares in spare room.
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    // While off, children keep their own size and are just aligned within the room given to them.
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    // While on, a child's local scale multiplies the room it takes up, not the size it is given.
    bool childScaleWidth_ = false;
    bool childScaleHeight_ = false;
    // Changes the order of placing alone; the children keep their order in the node.
    bool reverseArrangement_ = false;
};

}  // namespace game
