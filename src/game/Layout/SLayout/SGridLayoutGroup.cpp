// SGridLayoutGroup.cpp: grid layout input and the gliding grid placement.
#include "game/Layout/SLayout/SGridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Layout.h"
#include "engine/Node.h"

namespace game {

namespace {

// Works out how much room a grid of equal cells asks for, sends the children gliding to their
// cells, and answers which of them may lie in a band of heights. The horizontal input comes first,
// since its base call fills rectChildren_, which the later passes walk. The horizontal layout then
// sets sizes, and the vertical one places on both axes and hands old and new heights to
// LocateChildren. ChildrenInBand searches those records until the node's children change, using
// the final slots alone once no glide along y is left.
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}

}  // namespace

// A slot count of 0 is a real count and gives an empty grid; just a negative one falls back to the
// laid-out children, so the base input pass must have gathered them first.
int SGridLayoutGroup::Slots() const {
    return slotCount_ >= 0 ? slotCount_ : static_cast<int>(rectChildren_.size());
}

void SGridLayoutGroup::CalculateLayoutInputHorizontal() {
    SLayoutGroup::CalculateLayoutInputHorizontal();
    const int n = Slots();
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up so a part-filled column still counts: 7 slots in 3 rows give 2.333, hence 3
        // columns. The 0.001 keeps an exact quotient that lands a hair high in floating point from
        // adding an empty column.
        minColumns = preferredColumns =
            CeilToInt(static_cast<float>(n) / static_cast<float>(constraintCount_) - 0.001f);
    } else {
        // A flexible grid can shrink to one column but prefers a near-square shape: 10 slots have
        // a root of 3.16, so 4 columns.
        minColumns = 1;
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    const float h = static_cast<float>(padding()->horizontal());
    // Each column brings one spacing with it, so the one after the last column is taken off again.
    SetLayoutInputForAxis(
        h + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
        h + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void SGridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = Slots();
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(n) / static_cast<float>(constraintCount_) - 0.001f);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // Reads the width the node has now, so the horizontal layout must be applied before this
        // for the row count to fit it.
        const float width = node()->rect().width;
        // Adding one spacing to the width pays for the gap the last column does not need: width
        // 320, no padding, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps
        // such an exact fit from being floored to 2, and the lower bound of 1 keeps the division
        // below valid in a very narrow node.
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor(
                   (width - static_cast<float>(padding()->horizontal()) + spacing_.x + 0.001f) /
                   (cellSize_.x + spacing_.x))));
        minRows = CeilToInt(static_cast<float>(n) / static_cast<float>(cellCountX));
    }
    const float minSpace = static_cast<float>(padding()->vertical()) +
                           (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    // Minimum and preferred height are the same, because the row count is already settled by this
    // point.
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
    const engine::GridPlacement grid(settings, std::max(n, Slots()), node()->rect().size());
    from_.resize(static_cast<size_t>(n));
    to_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        engine::Node* child = rectChildren_[static_cast<size_t>(i)];
        const int slot = slotOf ? slotOf(*child) : -1;
        const engine::Vec2 at = grid.Offset(slot >= 0 ? slot : i);
        from_[static_cast<size_t>(i)] = child->anchoredPosition().y;
        SetChildAlongAxis(child, 0, at.x, cellSize_.x);
        SetChildAlongAxis(child, 1, at.y, cellSize_.y);
        // Where SetChildAlongAxis sends it (the glide may not have moved yet).
        to_[static_cast<size_t>(i)] = -at.y - child->sizeDelta().y * (1.0f - child->pivot().y);
    }
    LocateChildren(rectChildren_, from_, to_);
    located_ = true;
}

void SGridLayoutGroup::OnTransformChildrenChanged() {
    // Placed by slot, the other children stay where they are; while they glide a pass goes on
    // all the same, as it starts each glide again from where its child is.
    if (!slotOf || Gliding()) SetDirty();
}

// ---------------------------------------------------------------- child locator

void SGridLayoutGroup::LocateChildren(const std::vector<engine::Node*>& laidOut,
                                      const std::vector<float>& from,
                                      const std::vector<float>& to) const {
    atRest_.clear();
    settled_.clear();
    moving_.clear();
    always_.clear();
    tallest_ = 0;
    const auto& children = node()->children();
    float farthest = 0;
    engine::Vec2 lastSize{-1, -1}, lastPivot{-1, -1};
    size_t slot = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const engine::Node* child = children[i].get();
        const int index = static_cast<int>(i);
        const bool isLaidOut = slot < laidOut.size() && laidOut[slot] == child;
        if (!isLaidOut) {
            if (child->activeSelf()) always_.push_back(index);
            continue;
        }
        const float lo = std::min(from[slot], to[slot]);
        const float hi = std::max(from[slot], to[slot]);
        const float target = to[slot];
        ++slot;
        if (!child->drawsInsideRect) {
            always_.push_back(index);
            continue;
        }
        atRest_.push_back({target, target, index});
        // The board's views share one size and pivot: worked out once for them.
        const engine::Vec2 size = child->sizeDelta(), pivot = child->pivot();
        if (size != lastSize || pivot != lastPivot) {
            farthest = std::max(farthest, std::hypot(std::max(pivot.x, 1 - pivot.x) * size.x,
                                                     std::max(pivot.y, 1 - pivot.y) * size.y));
            lastSize = size;
            lastPivot = pivot;
        }
        if (hi - lo <= cellSize_.y) {
            settled_.push_back({lo, hi, index});
            tallest_ = std::max(tallest_, hi - lo);
        } else {
            moving_.push_back({lo, hi, index});
        }
    }
    // Slots run down the grid, so the lists usually come in descending order.
    auto byLo = [](const Span& a, const Span& b) { return a.lo < b.lo; };
    for (std::vector<Span>* list : {&atRest_, &settled_}) {
        if (std::is_sorted(list->begin(), list->end(), byLo)) continue;
        std::reverse(list->begin(), list->end());
        if (!std::is_sorted(list->begin(), list->end(), byLo))
            std::stable_sort(list->begin(), list->end(), byLo);
    }
    reach_ = farthest * kChildReach;
    version_ = node()->childrenVersion();
}

void SGridLayoutGroup::LocateWhereTheyAre() const {
    // What a pass would gather, each child resting where it is.
    laidOutScratch_.clear();
    fromScratch_.clear();
    for (const auto& child : node()->children())
        if (engine::IsLaidOut(child.get())) {
            laidOutScratch_.push_back(child.get());
            fromScratch_.push_back(child->anchoredPosition().y);
        }
    LocateChildren(laidOutScratch_, fromScratch_, fromScratch_);
}

bool SGridLayoutGroup::ChildrenInBand(float yMin, float yMax, std::vector<int>& out) const {
    if (!located_ || !isActiveAndEnabled()) return false;
    // Children handed over between passes (a scroll): with no glide under way each child rests
    // where it is, so they are learnt again from there.
    if (version_ != node()->childrenVersion()) {
        if (!RectPositionYTweens.empty()) return false;
        LocateWhereTheyAre();
    }
    // The children hang from the grid's top edge: the band in their anchored coordinates.
    const float top = node()->rect().yMax();
    const float lo = yMin - top - reach_;
    const float hi = yMax - top + reach_;
    const size_t start = out.size();
    // With no glide along y under way, every child has reached its slot.
    const bool resting = RectPositionYTweens.empty();
    const std::vector<Span>& spans = resting ? atRest_ : settled_;
    const float tallest = resting ? 0.0f : tallest_;
    auto first = std::lower_bound(spans.begin(), spans.end(), lo - tallest,
                                  [](const Span& s, float v) { return s.lo < v; });
    for (auto it = first; it != spans.end() && it->lo <= hi; ++it)
        if (it->hi >= lo) out.push_back(it->child);
    if (!resting)
        for (const Span& s : moving_)
            if (s.lo <= hi && s.hi >= lo) out.push_back(s.child);
    out.insert(out.end(), always_.begin(), always_.end());
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    return true;
}

void SGridLayoutGroup::OnEnable() {
    SLayoutGroup::OnEnable();
    node()->SetChildLocator(this);
}

void SGridLayoutGroup::OnDisable() {
    SLayoutGroup::OnDisable();
    // Spans from before the disabling are not used again; the next vertical pass records new ones.
    located_ = false;
    // Unregisters just itself, so a locator that has since taken its place on the node stays.
    if (node()->childLocator() == this) node()->SetChildLocator(nullptr);
}

void SGridLayoutGroup::OnDestroy() {
    // Keeps the node from holding a pointer to a destroyed component.
    if (node()->childLocator() == this) node()->SetChildLocator(nullptr);
}

}  // namespace game
