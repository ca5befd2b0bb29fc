// SGridLayoutGroup.cpp: grid layout input and the gliding grid placement.
#include "game/Layout/SLayout/SGridLayoutGroup.h"

#include <climits>
#include <cmath>

#include "engine/Node.h"

namespace game {

namespace {

// Clamp that lets the lower bound win when the bounds cross (an empty grid).
int ClampInt(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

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

    const engine::Vec2 size = node()->rect().size();
    int cellCountX = 1;
    int cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        if (cellSize_.x + spacing_.x <= 0)
            cellCountX = INT_MAX;
        else
            cellCountX = std::max(
                1,
                static_cast<int>(std::floor(
                    (size.x - static_cast<float>(padding()->horizontal()) + spacing_.x + 0.001f) /
                    (cellSize_.x + spacing_.x))));
        if (cellSize_.y + spacing_.y <= 0)
            cellCountY = INT_MAX;
        else
            cellCountY = std::max(
                1, static_cast<int>(std::floor(
                       (size.y - static_cast<float>(padding()->vertical()) + spacing_.y + 0.001f) /
                       (cellSize_.y + spacing_.y))));
    }

    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis = 0;
    int actualCellCountX = 0;
    int actualCellCountY = 0;
    if (startAxis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualCellCountX = ClampInt(cellCountX, 1, n);
        actualCellCountY = ClampInt(
            cellCountY, 1, CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = ClampInt(cellCountY, 1, n);
        actualCellCountX = ClampInt(
            cellCountX, 1, CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }

    const engine::Vec2 requiredSpace{static_cast<float>(actualCellCountX) * cellSize_.x +
                                         static_cast<float>(actualCellCountX - 1) * spacing_.x,
                                     static_cast<float>(actualCellCountY) * cellSize_.y +
                                         static_cast<float>(actualCellCountY - 1) * spacing_.y};
    const engine::Vec2 startOffset{GetStartOffset(0, requiredSpace.x),
                                   GetStartOffset(1, requiredSpace.y)};

    for (int i = 0; i < n; ++i) {
        int positionX = 0;
        int positionY = 0;
        if (startAxis_ == Axis::Horizontal) {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        } else {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        if (cornerX == 1) positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1) positionY = actualCellCountY - 1 - positionY;
        engine::Node* child = rectChildren_[static_cast<size_t>(i)];
        SetChildAlongAxis(
            child, 0, startOffset.x + (cellSize_.x + spacing_.x) * static_cast<float>(positionX),
            cellSize_.x);
        SetChildAlongAxis(
            child, 1, startOffset.y + (cellSize_.y + spacing_.y) * static_cast<float>(positionY),
            cellSize_.y);
    }
}

}  // namespace game
