// SGridLayoutGroup.h: the board's grid: standard grid slots, reached by gliding.
#pragma once

#include "engine/Math.h"
#include "game/Layout/SLayout/SLayoutGroup.h"

namespace game {

class SGridLayoutGroup : public SLayoutGroup {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c) { SetProperty(startCorner_, c); }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { SetProperty(startAxis_, a); }
    engine::Vec2 cellSize() const { return cellSize_; }
    void SetCellSize(engine::Vec2 s) { SetProperty(cellSize_, s); }
    engine::Vec2 spacing() const { return spacing_; }
    void SetSpacing(engine::Vec2 s) { SetProperty(spacing_, s); }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { SetProperty(constraint_, c); }
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n) { SetProperty(constraintCount_, n < 1 ? 1 : n); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

  private:
    void SetCellsAlongAxis(int axis);
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    engine::Vec2 cellSize_{100, 100};
    engine::Vec2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace game
