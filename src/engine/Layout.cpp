// Layout.cpp: driven-property records, layout size queries, the rebuild passes and the plain
// grid layout.
#include "engine/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TypeMemo.h"
#include "engine/UI.h"

namespace engine {

// ---------------------------------------------------------------- DrivenRectTracker

void DrivenRectTracker::Add(const Object* /*driver*/, Node* n, DrivenProps props) {
    if (!n) return;
    // Records are keyed by address alone, so a hit here still has to be checked against the weak
    // reference before it is used.
    auto it = index_.find(n);
    if (it != index_.end()) {
        Entry& e = entries_[it->second];
        // The address may belong to a node deleted since the record was made.
        if (e.node.Get() == n) {
            // Calls for the two axes add up: an X call followed by a Y call leaves the anchors and
            // both axes recorded as driven.
            e.props = e.props | props;
        } else {
            // The slot is reused but its properties are replaced, not merged; otherwise the new
            // node would inherit what was driven on the old one.
            e.node = Weak<Node>(n);
            e.props = props;
        }
        return;
    }
    // The size is read before the push, so it is the slot the new record is about to fill.
    index_.emplace(n, entries_.size());
    entries_.push_back({Weak<Node>(n), props});
}

// Both containers go together: an index entry that outlived its record would point past the end of
// entries_.
void DrivenRectTracker::Clear() {
    entries_.clear();
    index_.clear();
}

DrivenProps DrivenRectTracker::PropsOf(const Node* n) const {
    auto it = index_.find(n);
    if (it == index_.end()) return DrivenProps::None;
    const Entry& e = entries_[it->second];
    // A node that took over a deleted node's address finds a record here, but the weak reference
    // no longer matches and it reports None.
    return e.node.Get() == n ? e.props : DrivenProps::None;
}

// ---------------------------------------------------------------- LayoutUtility

namespace {

// What a component is to layout, by its dynamic type: looked up once per type, so the passes
// cast only the components that take part (a board's views hold hundreds that do not).
enum KindBits : uint8_t {
    // Separate bits, because one component can play several roles: an element that is also a
    // controller is 1 | 2 = 3.
    kElement = 1,     // ILayoutElement
    kController = 2,  // ILayoutController
    kOverride = 4,    // LayoutElement
};

// The component must not be null, since typeid needs its dynamic type. The answer is shared by
// every instance of that type, so it may depend on the type only, not on enabled state or field
// values.
uint8_t KindOf(const Component* c) {
    static TypeMemo<uint8_t> kinds;
    return kinds.Get(typeid(*c), [c] {
        uint8_t k = 0;
        if (dynamic_cast<const ILayoutElement*>(c)) k |= kElement;
        if (dynamic_cast<const ILayoutController*>(c)) k |= kController;
        if (dynamic_cast<const LayoutElement*>(c)) k |= kOverride;
        return k;
    });
}

// Every kind among the node's components, worked out once for the components it has.
uint8_t KindsOf(const Node* n) {
    uint8_t k = n->componentMemo();
    // Zero is a valid memo, meaning no component takes part in layout, so "not worked out yet"
    // needs the separate kNoMemo value.
    if (k != Node::kNoMemo) return k;
    k = 0;
    for (const auto& c : n->components())
        k |= KindOf(c.get());
    n->SetComponentMemo(k);
    return k;
}

template <class I>
constexpr uint8_t KindFor() {
    if constexpr (std::is_same_v<I, ILayoutElement>) return kElement;
    if constexpr (std::is_same_v<I, ILayoutController>) return kController;
    if constexpr (std::is_same_v<I, LayoutElement>) return kOverride;
}

// The component as I, or null; a cast only for a type that is one.
template <class I>
I* As(Component* c) {
    // The bit test is the cheap filter. The cast is still needed for a match, because the
    // interface can sit at a different address inside the object than its Component base.
    return KindOf(c) & KindFor<I>() ? dynamic_cast<I*>(c) : nullptr;
}

}  // namespace

bool IsLayoutController(const Component* c) {
    return c && (KindOf(c) & kController) != 0;
}

// Disabled controllers count too, as the memo looks only at types. That lets a grid that is being
// disabled still mark its node for a rebuild.
bool HasLayoutController(const Node* n) {
    return (KindsOf(n) & kController) != 0;
}

// A child without any LayoutElement is laid out. With several, one that is disabled or does not
// ask to be ignored is enough to keep the child in; it is left out only when all of them are
// active and ignoring.
bool IsLaidOut(const Node* child) {
    if (!child->activeInHierarchy() || child->IsDestroyed()) return false;
    bool hasIgnorer = false;
    for (const auto& c : child->components())
        if (auto* le = As<LayoutElement>(c.get())) {
            hasIgnorer = true;
            if (!le->isActiveAndEnabled() || !le->ignoreLayout) return true;
        }
    return !hasIgnorer;
}

namespace {

enum class Size { Min, Preferred, Flexible };

float ElementValue(const ILayoutElement& e, Size s, int axis) {
    switch (s) {
        case Size::Min:
            return axis == 0 ? e.minWidth() : e.minHeight();
        case Size::Preferred:
            return axis == 0 ? e.preferredWidth() : e.preferredHeight();
        case Size::Flexible:
            return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
    }
    // Reached only for a value outside the enum; -1 then reads as "no opinion" in LayoutProperty.
    return -1;
}

float OverrideValue(const LayoutElement& e, Size s, int axis) {
    switch (s) {
        case Size::Min:
            return axis == 0 ? e.minWidth : e.minHeight;
        case Size::Preferred:
            return axis == 0 ? e.preferredWidth : e.preferredHeight;
        case Size::Flexible:
            return axis == 0 ? e.flexibleWidth : e.flexibleHeight;
    }
    return -1;
}

// A LayoutElement beats reporters of priority 0 even with a smaller value, and ties with those of
// priority 1, where the larger value wins.
constexpr int kLayoutElementPriority = 1;

// The value of the highest-priority reporter; among equals the largest. Negative values mean
// "no opinion" and are skipped.
float LayoutProperty(const Node* n, Size s, int axis) {
    if (!n) return 0;
    float value = 0;
    int best = INT_MIN;
    auto consider = [&](int priority, float v) {
        // Negative values are dropped before they can raise best, so a high-priority reporter
        // without an opinion does not hide a lower one. With -1 at priority 1 and 40 at priority 0
        // the result is 40; with 30 at priority 1 it is 30.
        if (priority < best || v < 0) return;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    };
    for (auto& c : n->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* le = As<ILayoutElement>(c.get()))
            consider(le->layoutPriority(), ElementValue(*le, s, axis));
        else if (auto* over = As<LayoutElement>(c.get()))
            consider(kLayoutElementPriority, OverrideValue(*over, s, axis));
    }
    return value;
}

}  // namespace

namespace LayoutUtility {
float GetMinSize(const Node* n, int axis) {
    return LayoutProperty(n, Size::Min, axis);
}
float GetPreferredSize(const Node* n, int axis) {
    // The two properties are resolved independently, possibly from different components, so
    // preferred could come out below min. A min of 50 and a preferred of 30 give 50.
    return std::max(LayoutProperty(n, Size::Min, axis), LayoutProperty(n, Size::Preferred, axis));
}
float GetFlexibleSize(const Node* n, int axis) {
    return LayoutProperty(n, Size::Flexible, axis);
}
}  // namespace LayoutUtility

// ---------------------------------------------------------------- LayoutRebuilder

namespace {

template <class I>
void ActiveComponentsOf(const Node* n, std::vector<std::pair<I*, Weak<Component>>>& out) {
    // The matches are copied out first because the layout calls made later may change the node's
    // component list. Each interface pointer travels with a weak reference, as it cannot tell by
    // itself whether its component still exists.
    out.clear();
    if (!(KindsOf(n) & KindFor<I>())) return;
    for (auto& c : n->components())
        if (c->isActiveAndEnabled())
            if (auto* i = As<I>(c.get())) out.emplace_back(i, Weak<Component>(c.get()));
}

template <class I, class F>
bool CallEach(std::vector<std::pair<I*, Weak<Component>>>& list, F&& f) {
    for (auto& [i, life] : list) {
        Component* c = life.Get();
        // Checked again right before each call: an earlier callback in the same list may have
        // destroyed or disabled this component.
        if (c && c->isActiveAndEnabled()) f(i);
    }
    return !list.empty();
}

// Input passes go bottom-up, so a container sees the sizes its nested containers report.
// The walk stops at nodes without layout elements.
void CalculateInputs(Node* n, int axis) {
    if (!n || n->IsDestroyed() || !n->activeInHierarchy()) return;
    std::vector<std::pair<ILayoutElement*, Weak<Component>>> elements;
    ActiveComponentsOf(n, elements);
    if (elements.empty()) return;
    // Children first, then this node's own elements. The child count is read again on each turn,
    // so the loop follows a child list that changes during the calls.
    for (int i = 0; i < n->childCount(); ++i)
        CalculateInputs(n->child(i), axis);
    CallEach(elements, [axis](ILayoutElement* e) {
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    });
}

// Placement goes top-down: a container sizes its children before they place theirs.
void PlaceChildren(Node* n, int axis) {
    if (!n || n->IsDestroyed() || !n->activeInHierarchy()) return;
    std::vector<std::pair<ILayoutController*, Weak<Component>>> controllers;
    ActiveComponentsOf(n, controllers);
    // The descent ends at a node without an active controller, so a container below a plain node
    // is not reached from here and needs its own mark.
    if (controllers.empty()) return;
    // A controller's callback may destroy this very node, so its child list is touched only after
    // the weak reference has been checked.
    Weak<Node> self(n);
    CallEach(controllers, [axis](ILayoutController* c) {
        if (axis == 0)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    });
    if (!self) return;
    for (int i = 0; i < n->childCount(); ++i)
        PlaceChildren(n->child(i), axis);
}

// Horizontal input has to come first: it is where a grid gathers the children that the other three
// passes work on. The weak reference is tested between passes because any of them may run code
// that deletes the node.
void RunPasses(Node* n) {
    Weak<Node> w(n);
    CalculateInputs(n, 0);
    if (w) CalculateInputs(n, 1);
    if (w) PlaceChildren(n, 0);
    if (w) PlaceChildren(n, 1);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(Node* n) {
    if (!n || n->IsDestroyed() || !HasLayoutController(n)) return;
    // A node already waiting is not added again, so many changes before a rebuild cost one run of
    // the passes. Whether the node is active is not asked here but in Rebuild.
    for (auto& w : marked_)
        if (w.Get() == n) return;
    marked_.emplace_back(n);
}

void LayoutRebuilder::Rebuild() {
    // A call from inside a layout callback returns at once, which keeps working_ from being
    // changed while it is iterated.
    if (rebuilding_ || marked_.empty()) return;
    rebuilding_ = true;
    working_.clear();
    // Marks made during the passes land in the emptied marked_ and wait for the next Rebuild, so
    // layouts that keep marking each other cannot loop forever here.
    std::swap(working_, marked_);
    for (auto& w : working_) {
        Node* n = w.Get();
        // The node may have died or been deactivated since it was marked. Its mark is dropped, not
        // kept for later.
        if (!n || n->IsDestroyed() || !n->activeInHierarchy()) continue;
        RunPasses(n);
    }
    working_.clear();
    rebuilding_ = false;
}

// Runs at once and leaves the marks alone, so a node that was also marked is laid out again by the
// next Rebuild.
void LayoutRebuilder::ForceRebuildLayoutImmediate(Node* n) {
    if (!n || n->IsDestroyed() || !n->activeInHierarchy()) return;
    RunPasses(n);
}

// ---------------------------------------------------------------- GridLayoutGroup

void GridLayoutGroup::SetDirty() {
    if (!isActiveAndEnabled()) return;
    if (Scene* s = scene()) s->layout().MarkLayoutForRebuild(node());
}

// Marks the node directly, because the active check in SetDirty would refuse a grid that is
// already disabled. Clearing the tracker first means its children no longer count as driven by it.
void GridLayoutGroup::OnDisable() {
    tracker_.Clear();
    if (Scene* s = scene()) s->layout().MarkLayoutForRebuild(node());
}

void GridLayoutGroup::GatherChildren() {
    // The list holds raw pointers in child order, and that order decides the cells. It must be
    // gathered afresh before each round of passes.
    rectChildren_.clear();
    for (auto& ch : node()->children())
        if (IsLaidOut(ch.get())) rectChildren_.push_back(ch.get());
    // A child that dropped out of the layout loses its driven record here; the placement passes
    // record the remaining ones again.
    tracker_.Clear();
}

namespace {
int CeilCount(int n, int per) {
    // The small subtraction stops float noise from lifting an exact quotient to the next integer:
    // 6 by 3 gives 1.999, so 2, while 7 by 3 gives 2.332, so 3.
    return static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(per) - 0.001f));
}
// How many cells of `cell` with `spacing` fit in `length`; at least 1.
int FitCount(float length, int padding, float cell, float spacing) {
    // A step of zero or less would never fill the length and cannot be divided by, so the count is
    // unlimited.
    if (cell + spacing <= 0) return INT_MAX;
    // One spacing is added to the length because n cells have only n - 1 gaps. Length 310, padding
    // 20, cell 90 and spacing 10 give 300.001 / 100, so 3 cells; the 0.001 keeps such an exact fit
    // from rounding down to 2.
    return std::max(
        1, static_cast<int>(std::floor((length - static_cast<float>(padding) + spacing + 0.001f) /
                                       (cell + spacing))));
}
// Lines of `per` cells needed for n cells.
int LinesFor(int n, int per) {
    // Dividing before rounding up avoids the overflow that n + per - 1 would hit when FitCount
    // returned INT_MAX. For n = 7, per = 3 gives 2 + 1 = 3 lines and per = INT_MAX gives 1.
    return per <= 0 ? n : n / per + (n % per > 0 ? 1 : 0);
}
// Clamped to [1, most]; at least 1 even when most is 0.
int ClampCount(int v, int most) {
    return std::max(1, std::min(v, most));
}
}  // namespace

GridPlacement::GridPlacement(const GridSettings& s, int count, Vec2 size) {
    const int n = count;
    // At least 1, since Offset divides by the count along the main axis.
    const int perConstraint = std::max(1, s.constraintCount);
    int cellCountX = 1, cellCountY = 1;
    switch (s.constraint) {
        case 1:  // FixedColumnCount
            cellCountX = perConstraint;
            cellCountY = n > cellCountX ? LinesFor(n, cellCountX) : 1;
            break;
        case 2:  // FixedRowCount
            cellCountY = perConstraint;
            cellCountX = n > cellCountY ? LinesFor(n, cellCountY) : 1;
            break;
        default:
            cellCountX =
                FitCount(size.x, s.paddingLeft + s.paddingRight, s.cellSize.x, s.spacing.x);
            cellCountY =
                FitCount(size.y, s.paddingTop + s.paddingBottom, s.cellSize.y, s.spacing.y);
            break;
    }
    // The corner number works as two bits: 1 mirrors the columns, 2 mirrors the rows, 3 mirrors
    // both.
    flipX_ = s.startCorner % 2 == 1;
    flipY_ = s.startCorner / 2 == 1;
    horizontal_ = s.startAxis == 0;
    if (horizontal_) {
        perMainAxis_ = cellCountX;
        // The block is measured by the cells in use, not by those that would fit, so alignment
        // acts on what is visible. With room for 5 columns and 3 children, the block is 3 columns
        // by 1 row.
        actualX_ = ClampCount(cellCountX, n);
        actualY_ = ClampCount(cellCountY, LinesFor(n, perMainAxis_));
    } else {
        perMainAxis_ = cellCountY;
        actualY_ = ClampCount(cellCountY, n);
        actualX_ = ClampCount(cellCountX, LinesFor(n, perMainAxis_));
    }
    const float requiredX = static_cast<float>(actualX_) * s.cellSize.x +
                            static_cast<float>(actualX_ - 1) * s.spacing.x;
    const float requiredY = static_cast<float>(actualY_) * s.cellSize.y +
                            static_cast<float>(actualY_ - 1) * s.spacing.y;
    // The block sits inside the padding, the surplus shared out by the alignment.
    const float surplusX =
        size.x - (requiredX + static_cast<float>(s.paddingLeft + s.paddingRight));
    const float surplusY =
        size.y - (requiredY + static_cast<float>(s.paddingTop + s.paddingBottom));
    // Width 400, padding 10 on each side and 3 columns of 100 with spacing 10 need 320 + 20,
    // leaving 60. Alignment 0.5 starts the block at 10 + 30 = 40. A negative surplus lets a
    // centred block stick out equally on both sides.
    start_ = {static_cast<float>(s.paddingLeft) + surplusX * s.alignment.x,
              static_cast<float>(s.paddingTop) + surplusY * s.alignment.y};
    step_ = s.cellSize + s.spacing;
}

// Offsets run right and down from the top left corner. With 3 cells per row, child 5 is in column
// 2, row 1; mirrored in X it moves to column 0.
Vec2 GridPlacement::Offset(int i) const {
    int column = horizontal_ ? i % perMainAxis_ : i / perMainAxis_;
    int row = horizontal_ ? i / perMainAxis_ : i % perMainAxis_;
    // Mirroring uses the columns in use, while the division above uses the full line length, so a
    // short last line still starts from the chosen side.
    if (flipX_) column = actualX_ - 1 - column;
    if (flipY_) row = actualY_ - 1 - row;
    return {start_.x + step_.x * static_cast<float>(column),
            start_.y + step_.y * static_cast<float>(row)};
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    GatherChildren();
    int n = static_cast<int>(rectChildren_.size());
    int count = std::max(1, constraintCount);
    int minColumns = 0, preferredColumns = 0;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            minColumns = preferredColumns = count;
            break;
        case Constraint::FixedRowCount:
            minColumns = preferredColumns = CeilCount(n, count);
            break;
        case Constraint::Flexible:
            minColumns = 1;
            // Aims at a roughly square block: 10 children prefer 4 columns.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
            break;
    }
    float pad = static_cast<float>(paddingLeft + paddingRight);
    float step = cellSize.x + spacing.x;
    // The last column has no gap after it, hence the subtraction: padding 20 and 3 columns of 100
    // with spacing 10 give 20 + 330 - 10 = 340.
    total_[0][0] = pad + step * static_cast<float>(minColumns) - spacing.x;
    total_[0][1] = pad + step * static_cast<float>(preferredColumns) - spacing.x;
    // Negative is "no opinion", so the grid makes no claim on flexible space.
    total_[0][2] = -1;
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    // Relies on the children gathered by the horizontal input pass; it does not gather them
    // itself.
    int n = static_cast<int>(rectChildren_.size());
    int count = std::max(1, constraintCount);
    int minRows = 0;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            minRows = CeilCount(n, count);
            break;
        case Constraint::FixedRowCount:
            minRows = count;
            break;
        case Constraint::Flexible: {
            int columns =
                FitCount(node()->rect().width, paddingLeft + paddingRight, cellSize.x, spacing.x);
            minRows = CeilCount(n, columns);
            break;
        }
    }
    float pad = static_cast<float>(paddingTop + paddingBottom);
    float space = pad + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    // Once the column count is settled the rows follow from it, so minimum and preferred height
    // are the same.
    total_[1][0] = total_[1][1] = space;
    total_[1][2] = -1;
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetChildAlongAxis(Node* child, int axis, float pos, float size) {
    if (!child) return;
    tracker_.Add(this, child,
                 DrivenProps::Anchors |
                     (axis == 0 ? DrivenProps::AnchoredPositionX | DrivenProps::SizeDeltaX
                                : DrivenProps::AnchoredPositionY | DrivenProps::SizeDeltaY));
    // Both anchors on the parent's top left corner make the child's size independent of the
    // parent's, and its position an offset from that corner.
    child->SetAnchors({0, 1}, {0, 1});
    child->SetSizeWithCurrentAnchors(axis, size);
    Vec2 p = child->anchoredPosition();
    Vec2 pivot = child->pivot();
    if (axis == 0)
        p.x = pos + size * pivot.x;
    else
        p.y = -pos - size * (1 - pivot.y);
    child->SetAnchoredPosition(p);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int n = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes and anchors only; positions wait for the vertical pass, which knows both axes.
        for (Node* child : rectChildren_) {
            // All five properties are recorded already in this pass, since the size is set on both
            // axes and the positions follow in the vertical one.
            tracker_.Add(this, child,
                         DrivenProps::Anchors | DrivenProps::AnchoredPositionX |
                             DrivenProps::AnchoredPositionY | DrivenProps::SizeDeltaX |
                             DrivenProps::SizeDeltaY);
            child->SetAnchors({0, 1}, {0, 1});
            // Set before PlaceChildren descends, so nested containers place their own children
            // inside the final cell size.
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    if (n == 0) return;
    GridSettings settings;
    settings.paddingLeft = paddingLeft;
    settings.paddingRight = paddingRight;
    settings.paddingTop = paddingTop;
    settings.paddingBottom = paddingBottom;
    settings.cellSize = cellSize;
    settings.spacing = spacing;
    settings.startCorner = static_cast<int>(startCorner);
    settings.startAxis = static_cast<int>(startAxis);
    // GridPlacement compares plain integers, so the enumerators must keep the values it tests for.
    settings.constraint = static_cast<int>(constraint);
    settings.constraintCount = std::max(1, constraintCount);
    const int a = std::clamp(childAlignment, 0, 8);
    // The alignment numbers a 3 by 3 table row by row: 5 gives x = 2 * 0.5 = 1 and y = 1 * 0.5 =
    // 0.5, the middle of the right side.
    settings.alignment = {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
    const GridPlacement grid(settings, n, node()->rect().size());
    for (int i = 0; i < n; ++i) {
        Node* child = rectChildren_[static_cast<size_t>(i)];
        const Vec2 at = grid.Offset(i);
        SetChildAlongAxis(child, 0, at.x, cellSize.x);
        SetChildAlongAxis(child, 1, at.y, cellSize.y);
    }
}

}  // namespace engine
