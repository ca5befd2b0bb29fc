// Layout.h: the layout system. Containers marked for rebuild get, in frame step 5, the passes
// horizontal input, vertical input, horizontal placement, vertical placement. Containers record
// which child properties they drive; layout-ignore marks (LayoutElement) exclude children.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Node;

// Which properties of a child a container drives.
enum class DrivenProps : unsigned {
    None = 0,
    AnchoredPositionX = 1 << 0,
    AnchoredPositionY = 1 << 1,
    AnchorMinX = 1 << 2,
    AnchorMinY = 1 << 3,
    AnchorMaxX = 1 << 4,
    AnchorMaxY = 1 << 5,
    SizeDeltaX = 1 << 6,
    SizeDeltaY = 1 << 7,
    Anchors = (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5),
};
inline DrivenProps operator|(DrivenProps a, DrivenProps b) {
    return static_cast<DrivenProps>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Records driven properties so they can be inspected (and cleared on each pass).
class DrivenRectTracker {
  public:
    void Add(const Object* driver, Node* n, DrivenProps props);
    void Clear();
    // What is recorded for a node (None when nothing).
    DrivenProps PropsOf(const Node* n) const;
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Weak<Node> node;
        DrivenProps props;
    };
    std::vector<Entry> entries_;
    std::unordered_map<const Node*, size_t> index_;  // a grid drives thousands of cells
};

// A component that reports layout sizes.
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

// A component that places its children.
class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// True for a component that places its children (an ILayoutController), without a cast per
// call; and for a node that has one.
bool IsLayoutController(const Component* c);
bool HasLayoutController(const Node* n);
// Whether a layout group places this child: an active child counts unless every LayoutElement
// on it is enabled and ignores layout.
bool IsLaidOut(const Node* child);

// Queries the sizes of a node as the layout system sees them (from its ILayoutElement
// components and LayoutElement overrides, the highest priority winning; -1 values ignored).
// LayoutElement counts with priority 1, above the groups' 0. Images and labels report no sizes
// of their own, so a node without any layout element has min 0, preferred 0 and flexible 0;
// preferred is never below min.
namespace LayoutUtility {
float GetMinSize(const Node* n, int axis);
float GetPreferredSize(const Node* n, int axis);
float GetFlexibleSize(const Node* n, int axis);
}  // namespace LayoutUtility

class LayoutRebuilder {
  public:
    // Marks the node's layout containers for the next rebuild (frame step 5). A node without a
    // layout container is ignored.
    void MarkLayoutForRebuild(Node* n);
    bool IsRebuilding() const { return rebuilding_; }
    // Step 5: runs the four passes on every marked container, once each, in marking order;
    // marks made during the passes wait for the next frame. The input passes reach nested
    // layout elements below a container first (children report before their parent); the
    // placement passes go parent first, then nested controllers.
    void Rebuild();
    size_t PendingCount() const { return marked_.size(); }
    // Runs the passes on one node's containers at once.
    static void ForceRebuildLayoutImmediate(Node* n);

  private:
    std::vector<Weak<Node>> marked_;
    std::vector<Weak<Node>> working_;
    bool rebuilding_ = false;
};

// Where a grid puts its children, worked out once for the UI layer's grid below and the game's
// gliding grid: the cell counts follow the constraint, cells fill along the start axis from the
// start corner, and the block of cells is aligned inside the padding.
struct GridSettings {
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int startCorner = 0;      // UpperLeft, UpperRight, LowerLeft, LowerRight
    int startAxis = 0;        // Horizontal, Vertical
    int constraint = 0;       // Flexible, FixedColumnCount, FixedRowCount
    int constraintCount = 2;  // at least 1
    Vec2 alignment{0, 0};     // the block's alignment factor on each axis: 0, 0.5 or 1
};

class GridPlacement {
  public:
    // For `count` children in a grid rectangle of `size`.
    GridPlacement(const GridSettings& settings, int count, Vec2 size);
    // How far child i's cell lies from the grid's top-left corner (x rightwards, y downwards).
    Vec2 Offset(int i) const;

  private:
    Vec2 start_{};
    Vec2 step_{};
    int perMainAxis_ = 1;
    int actualX_ = 1, actualY_ = 1;
    bool horizontal_ = true;
    bool flipX_ = false, flipY_ = false;
};

// The UI layer's grid layout: places children in a grid at once (no gliding). Game layout
// groups derive from their own base; this one exists for layouts that want the plain rule.
// Children taking part: direct children active in the hierarchy, unless every LayoutElement
// on them asks to be ignored. The horizontal pass anchors each to the grid's top-left corner
// (0, 1) and sizes it to cellSize; the vertical pass positions both axes: anchored x =
// p + size * pivot.x, y = -p - size * (1 - pivot.y) for the slot's offset p from the top-left.
// Asks for a layout when enabled, disabled, resized, animated, or its children change.
class GridLayoutGroup : public Component, public ILayoutElement, public ILayoutController {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    int childAlignment = 0;  // UpperLeft..LowerRight as 0..8

    void SetDirty();
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float minWidth() const override { return total_[0][0]; }
    float preferredWidth() const override { return total_[0][1]; }
    float flexibleWidth() const override { return total_[0][2]; }
    float minHeight() const override { return total_[1][0]; }
    float preferredHeight() const override { return total_[1][1]; }
    float flexibleHeight() const override { return total_[1][2]; }
    int layoutPriority() const override { return 0; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnTransformChildrenChanged() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    bool WantsUpdate() const override { return false; }
    const std::vector<Node*>& rectChildren() const { return rectChildren_; }
    const DrivenRectTracker& tracker() const { return tracker_; }

  protected:
    std::vector<Node*> rectChildren_;
    float total_[2][3] = {};
    DrivenRectTracker tracker_;
    void GatherChildren();
    void SetCellsAlongAxis(int axis);
    void SetChildAlongAxis(Node* child, int axis, float pos, float size);
};

}  // namespace engine
