// SHorizontalLayoutGroup.h: stacks its children in one row, gliding.
#pragma once

#include "game/Layout/SLayout/SHorizontalOrVerticalLayoutGroup.h"

namespace game {

// Lays its children out in a row by passing isVertical = false to the shared stacking code on both
// axes; the horizontal input must run first, because it gathers the children the other passes
// read.
class SHorizontalLayoutGroup : public SHorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override {
        SLayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
    void ForceUpdate() { SetDirty(); }
};

}  // namespace game
