// SGridLayoutGroup.h: the board's grid: standard grid slots, reached by gliding. It also tells
// hit tests and the draw list which of its children can be near a height, so a long board costs
// what is under the finger or in the window, not what it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "game/Layout/SLayout/SLayoutGroup.h"

namespace game {

class SGridLayoutGroup : public SLayoutGroup, public engine::ChildLocator {
  public:
    // How far a child may reach from its pivot, in units of its pivot-to-corner distance: the
    // effects on cells scale them to 1.2 at most and turn them about their centre.
    static constexpr float kChildReach = 2.0f;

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

    // A grid holding views for some of its slots only places each child by the slot this gives
    // it (negative: by its order), out of SetSlotCount's slots; without it, child i takes slot i.
    std::function<int(const engine::Node&)> slotOf;
    int slotCount() const { return slotCount_; }
    void SetSlotCount(int n) { SetProperty(slotCount_, n); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // Knows its children from its last placing pass: each child stays between where it was and
    // the slot it glides to, until the next pass, and is in its slot once no glide runs. Cannot
    // tell once the children have changed (added, removed, reordered, shown or hidden) since that
    // pass, nor before the first.
    bool ChildrenInBand(float yMin, float yMax, std::vector<int>& out) const override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // A laid-out child's span of anchored y (its pivot's) from the last pass to its slot.
    struct Span {
        float lo, hi;
        int child;  // index in the node's children
    };
    void LocateChildren(const std::vector<float>& from, const std::vector<float>& to);
    std::vector<Span> atRest_;   // each span's slot alone (lo = hi), by ascending lo
    std::vector<Span> settled_;  // spans no taller than a cell, by ascending lo
    std::vector<Span> moving_;   // longer glides, searched one by one
    std::vector<int> always_;    // children laid out by no slot, or not promising to stay in it
    float tallest_ = 0;          // the tallest span in settled_
    float reach_ = 0;            // how far from its pivot a child may draw
    uint64_t version_ = 0;       // the node's children version at the pass
    bool located_ = false;

    void SetCellsAlongAxis(int axis);
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    engine::Vec2 cellSize_{100, 100};
    engine::Vec2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
    int slotCount_ = -1;  // negative: as many slots as laid-out children
    int Slots() const;
};

}  // namespace game
