// Node.h: one object that is both the scene object and its rectangle: hierarchy, activity,
// anchors, pivot, size, 3-D local transform, world matrix and the components it owns.
//
// Coordinates: y points up. The canvas node spans the 1080 x 1920 reference canvas with its
// origin at the bottom-left, so world coordinates are canvas ("screen") coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Scene;

// Knows where a node's children can be, so that hit tests and the draw list visit only the
// children near a point or a clip instead of every one (the thousands of cells of a long board).
// Installed on the node by the component that places its children (the board's grid).
class ChildLocator {
  public:
    virtual ~ChildLocator() = default;
    // Appends to `out`, in ascending order, the index in children() of every child that may
    // draw or be hit inside the band yMin..yMax of the node's own space; every other child's
    // subtree lies wholly outside the band. False when it cannot tell now: the caller then
    // visits every child.
    virtual bool ChildrenInBand(float yMin, float yMax, std::vector<int>& out) const = 0;
};

class Node : public Object {
  public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    std::string name;

    // ------------------------------------------------------------ hierarchy
    Node* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const { return children_[static_cast<size_t>(i)].get(); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Makes a new child at the end of the child list.
    Node* AddChild(std::string childName);
    Node* AddChild(std::unique_ptr<Node> n);
    // Moves this node under newParent (null: a scene root) as its last child. With
    // worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Puts these children of this node first, in this order; the others follow in the order they
    // had. One pass, where a SetSiblingIndex for each would shift the list once per child. Nodes
    // that are not children are passed over.
    void OrderChildrenFirst(std::span<Node* const> first);
    // Finds a descendant by a '/'-separated path of names ("Board/Content/Grid").
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;
    // Bumped whenever a child is added, removed, moved in the child order or shown or hidden:
    // what a ChildLocator learnt of the children holds while it stays the same.
    uint64_t childrenVersion() const { return childrenVersion_; }
    ChildLocator* childLocator() const { return childLocator_; }
    // The locator must outlive its installation (clear it with null before it goes).
    void SetChildLocator(ChildLocator* l) { childLocator_ = l; }

    // ------------------------------------------------------------ activity
    // A promise that the subtree draws inside this node's rectangle: drawing skips the whole
    // subtree when the rectangle lies outside the clip of a mask (the board's cells).
    bool drawsInsideRect = false;
    // Turned away from the viewer (about x or y), the subtree draws nothing, and it fades out as
    // it turns edge-on instead of drawing as a sliver; for flat pieces that turn over.
    bool fadesEdgeOn = false;
    // Facing away from the viewer or edge-on, the subtree draws nothing; for the sides of a tile
    // that only show while it turns, the far ones hidden behind its face.
    bool drawsFrontOnly = false;

    bool activeSelf() const { return activeSelf_; }
    // Children whose own active flag is off (a pool's free views), counted as they change.
    int inactiveChildCount() const { return inactiveChildren_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Deferred to the end of the frame. The subtree's routines stop at once and it is no longer
    // drawn or hit; its nodes stay active, and their components keep updating, until then.
    void Destroy();
    // True once this node itself has been destroyed (tree walks that come from the top test
    // only this).
    bool IsDestroyedSelf() const { return destroyed_; }
    // True once this node or an ancestor has been destroyed.
    bool IsDestroyed() const {
        for (const Node* n = this; n; n = n->parent_)
            if (n->destroyed_) return true;
        return false;
    }

    // ------------------------------------------------------------ rectangle
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 mn, Vec2 mx);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    void SetSizeDelta(Vec2 v);
    // Stretch to fill the parent (anchors 0..1, zero offsets).
    void StretchToParent();
    // Size along an axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Rectangle in the node's own space: (-size * pivot, size).
    Rect rect() const;
    Vec2 size() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;

    // ------------------------------------------------------------ transform
    // Local position of the pivot in the parent's space (derived from anchors and anchored
    // position; setting it moves the anchored position).
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    float localZ() const { return localZ_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = q; }
    Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }

    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    Vec3 position() const;  // world position of the pivot
    void SetPosition(Vec3 world);
    Quat rotation() const;  // world rotation
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Screen (canvas) point to the node's local plane z = 0; false when the node is edge-on.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;

    // ------------------------------------------------------------ components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final type: the exact type tells, without a cast's search
            // of every component's bases.
            for (auto& c : components_) {
                const Component& component = *c;
                if (!component.destroyed_ && typeid(component) == typeid(T))
                    return static_cast<T*>(c.get());
            }
            return nullptr;
        } else {
            for (auto& c : components_)
                if (!c->destroyed_)
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this node first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto v = GetComponentsInChildren<T>(includeInactive);
        return v.empty() ? nullptr : v.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void DestroyComponent(Component* c);
    // What the layout passes work out from the types of the node's components, kept here until
    // a component comes or goes (then it reads kNoMemo again): they learn once that a board's
    // views hold nothing they lay out.
    static constexpr uint8_t kNoMemo = 0xFF;
    uint8_t componentMemo() const { return componentMemo_; }
    void SetComponentMemo(uint8_t v) const { componentMemo_ = v; }

    // Bumped whenever the hierarchy below a scene changes (used to cache tree walks).
    static uint64_t HierarchyVersion();

  private:
    friend class Scene;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            ch->CollectInChildren<T>(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> c);
    // Adds d to the update count of this node and its ancestors.
    void AddUpdateCount(int d);
    // Keeps this node in its parent's list of children with something due, as its count is.
    void SyncDue();
    // Puts dueChildren_ in child order, numbering the children first if they changed.
    void SortDueChildren();
    // Brings the parent's count of inactive children in line with activeSelf_.
    void SyncInactiveCount();
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* s);
    Rect ParentRect() const;
    void NotifySizeChanged();
    void NotifyChildrenChanged();
    std::unique_ptr<Node> DetachFromParent();

    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable uint8_t componentMemo_ = kNoMemo;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once attached under an active scene root
    bool destroyed_ = false;
    // Active components in this subtree due for Start or Update: the frame's walk skips a
    // subtree where it is 0.
    int updateCount_ = 0;
    // The children whose updateCount_ is above 0, in no set order, so that the frame's walk of a
    // node with thousands of children at rest (the board's cells) visits only the few animating.
    // Made when first needed: most nodes never have children.
    std::unique_ptr<std::vector<Node*>> dueChildren_;
    Node* dueIn_ = nullptr;  // the parent whose dueChildren_ holds this node
    int dueSlot_ = -1;       // where in it
    // This node's place among its siblings, as of its parent's childrenVersion_ (low bits).
    int siblingIndex_ = 0;
    uint32_t indexedVersion_ = ~uint32_t{0};
    uint64_t childrenVersion_ = 0;
    ChildLocator* childLocator_ = nullptr;
    int inactiveChildren_ = 0;
    bool countedInactive_ = false;  // counted in the parent's inactiveChildren_

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    float localZ_ = 0;
    Vec3 localScale_{1, 1, 1};
    Quat localRotation_{};
};

}  // namespace engine
