// SVerticalLayoutGroup.h: stacks its children in one column, gliding.
#pragma once

#include "game/Layout/SLayout/SHorizontalOrVerticalLayoutGroup.h"

namespace game {

// Forwards each layout call to the base's shared axis routines, axis 0 for horizontal and 1 for
// vertical, with true throughout; only the horizontal calculation first runs the SLayoutGroup
// step.
class SVerticalLayoutGroup : public SHorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override {
        SLayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace game
