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

class SGridLayoutGroup final : public SLayoutGroup, public engine::ChildLocator {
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
    // With it, a child's place depends on its slot alone, so children coming, going or changing
    // their order move no other child and ask for no pass while nothing glides: whoever brings
    // a child puts it in its slot, or asks for a pass (SetDirty).
    std::function<int(const engine::Node&)> slotOf;
    int slotCount() const { return slotCount_; }
    void SetSlotCount(int n) { SetProperty(slotCount_, n); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnTransformChildrenChanged() override;
    // A child glides to its slot now (along either axis).
    bool Gliding() const { return !RectPositionXTweens.empty() || !RectPositionYTweens.empty(); }

    // Knows its children from its last placing pass: each child stays between where it was and
    // the slot it glides to, until the next pass, and is in its slot once no glide runs. Once the
    // children have changed (added, removed, reordered, shown or hidden) since that pass, it
    // learns them again from where they are when no glide runs, and cannot tell while one does;
    // nor before the first pass.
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
    // From the laid-out children in child order and each one's anchored y before and after.
    void LocateChildren(const std::vector<engine::Node*>& laidOut, const std::vector<float>& from,
                        const std::vector<float>& to) const;
    // The same from where the children are now (no glide runs).
    void LocateWhereTheyAre() const;
    // Learnt by the passes, and again by a look when the children change between them.
    mutable std::vector<Span> atRest_;   // each span's slot alone (lo = hi), by ascending lo
    mutable std::vector<Span> settled_;  // spans no taller than a cell, by ascending lo
    mutable std::vector<Span> moving_;   // longer glides, searched one by one
    mutable std::vector<int> always_;    // children laid out by no slot, or not promising to stay
    mutable float tallest_ = 0;          // the tallest span in settled_
    mutable float reach_ = 0;            // how far from its pivot a child may draw
    mutable uint64_t version_ = 0;       // the node's children version when last learnt
    bool located_ = false;
    // Kept between passes so that a pass allocates nothing.
    std::vector<float> from_, to_;
    mutable std::vector<engine::Node*> laidOutScratch_;
    mutable std::vector<float> fromScratch_;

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
