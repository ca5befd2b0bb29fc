// SGridLayoutGroup.cpp: grid layout input and the gliding grid placement.
#include "game/Layout/SLayout/SGridLayoutGroup.h"

#include <cmath>

#include "engine/Layout.h"
#include "engine/Node.h"

namespace game {

namespace {

int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}

}  // namespace

void SGridLayoutGroup::CalculateLayoutInputHorizontal() {
    SLayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(rectChildren_.size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns =
            CeilToInt(static_cast<float>(n) / static_cast<float>(constraintCount_) - 0.001f);
    } else {
        minColumns = 1;
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    const float h = static_cast<float>(padding()->horizontal());
    SetLayoutInputForAxis(
        h + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
        h + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void SGridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(rectChildren_.size());
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(n) / static_cast<float>(constraintCount_) - 0.001f);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        const float width = node()->rect().width;
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor(
                   (width - static_cast<float>(padding()->horizontal()) + spacing_.x + 0.001f) /
                   (cellSize_.x + spacing_.x))));
        minRows = CeilToInt(static_cast<float>(n) / static_cast<float>(cellCountX));
    }
    const float minSpace = static_cast<float>(padding()->vertical()) +
                           (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void SGridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}
void SGridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void SGridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int n = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes and anchors change at once; positions are placed (and glide) in the vertical pass.
        using engine::DrivenProps;
        for (engine::Node* child : rectChildren_) {
            tracker_.Add(this, child,
                         DrivenProps::Anchors | DrivenProps::AnchoredPositionX |
                             DrivenProps::AnchoredPositionY | DrivenProps::SizeDeltaX |
                             DrivenProps::SizeDeltaY);
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(cellSize_);
        }
        return;
    }

    // The cells are worked out as by the UI layer's grid; only the placing glides.
    engine::GridSettings settings;
    settings.paddingLeft = padding()->left;
    settings.paddingRight = padding()->right;
    settings.paddingTop = padding()->top;
    settings.paddingBottom = padding()->bottom;
    settings.cellSize = cellSize_;
    settings.spacing = spacing_;
    settings.startCorner = static_cast<int>(startCorner_);
    settings.startAxis = static_cast<int>(startAxis_);
    settings.constraint = static_cast<int>(constraint_);
    settings.constraintCount = constraintCount_;
    settings.alignment = {GetAlignmentOnAxis(0), GetAlignmentOnAxis(1)};
    const engine::GridPlacement grid(settings, n, node()->rect().size());
    for (int i = 0; i < n; ++i) {
        engine::Node* child = rectChildren_[static_cast<size_t>(i)];
        const engine::Vec2 at = grid.Offset(i);
        SetChildAlongAxis(child, 0, at.x, cellSize_.x);
        SetChildAlongAxis(child, 1, at.y, cellSize_.y);
    }
}

}  // namespace game
