// Input.h: pointer input on the UI tree. Events queued by the platform (or the automation
// driver) are dispatched in frame step 1 to the topmost raycast target under the pointer,
// honouring inactive nodes, masks and canvas groups.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Node;
class Scene;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;                 // canvas coordinates
    Vec2 pressPosition;            // where the pointer went down
    bool dragging = false;         // moved past the drag threshold since it went down
    Node* pointerPress = nullptr;  // the node that received the pointer down
    Vec2 delta;                    // drag events: movement since the previous pointer event
    Vec2 scrollDelta;              // scroll events: wheel steps, y > 0 turned away from the user
    Node* pointerDrag = nullptr;   // drag events: the node that receives the drag
};

// Interfaces a component implements to receive events. The handler is looked up on the hit
// node and then its ancestors; the first node with a matching component receives the event.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Selection: a pointer down selects the handler node that implements IDeselectHandler (or
// ISelectHandler); the previous selection is told it lost it.
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Dragging: at pointer down the first node upwards from the hit with an IDragHandler becomes
// the drag target and hears OnInitializePotentialDrag. When the pointer first moves past the
// drag threshold it hears OnBeginDrag and OnDrag, then OnDrag on every further move and
// OnEndDrag at pointer up (after the up; a drag never clicks).
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
// The mouse wheel: the first node upwards from the hit under the pointer with the handler.
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

// A clickable control. Click fires on pointer up over the pressed control, when not dragged,
// while the button is interactable, active and enabled and no enclosing CanvasGroup has
// interactable off.
class Button : public Component, public IPointerClickHandler {
  public:
    std::function<void()> onClick;
    bool interactable = true;
    void OnPointerClick(const PointerEventData& e) override;
    bool WantsUpdate() const override { return false; }
};

class InputSystem {
  public:
    explicit InputSystem(Scene* scene) : scene_(scene) {}

    // Queued now, dispatched in the next frame's step 1, in order. Events that handlers queue
    // while dispatching wait for the frame after.
    //
    // Down: the selection moves to the first node upwards from the hit that has a select or
    // deselect handler (a down on anything else, or on nothing, clears it), then the first
    // node upwards with a down handler gets OnPointerDown. The press target for up and click
    // is the first node upwards with an up or click handler.
    // Move: going dragThreshold or more from the press position makes the press a drag.
    // Up: the press target gets OnPointerUp with the drag flag (a release that far from the
    // press is a drag even without moves in between); then OnPointerClick when it was no drag
    // and the release resolves to the same press target.
    // Drag and scroll events follow the handler interfaces above.
    // Only active, enabled components receive events.
    void PointerDown(Vec2 pos, int pointerId = 0);
    void PointerMove(Vec2 pos, int pointerId = 0);
    void PointerUp(Vec2 pos, int pointerId = 0);
    // Wheel steps at a canvas position; delta > 0 is the wheel turned away from the user.
    void Scroll(Vec2 pos, float delta);
    void Dispatch();
    // Events queued for the next Dispatch.
    bool HasQueued() const { return !queue_.empty(); }

    // The topmost node under the point whose Graphic is a raycast target, or null. Later
    // siblings and children are above; inactive and destroyed nodes, disabled graphics,
    // subtrees under a CanvasGroup that does not block raycasts, points outside an ancestor's
    // RectMask and nodes seen edge-on are skipped.
    Node* Raycast(Vec2 pos) const;
    // All raycast hits, topmost first. A node with a ChildLocator has only the children it
    // names tested, so a hit costs what lies under the point, not the whole board.
    std::vector<Node*> RaycastAll(Vec2 pos) const;
    // The same, visiting every child of every node: the reference the locators must agree with.
    std::vector<Node*> RaycastAllEveryChild(Vec2 pos) const;

    Node* selected() const { return selected_.Get(); }
    // The old selection hears OnDeselect, the new one OnSelect; null clears the selection.
    // A change requested from inside those handlers is ignored with a warning.
    void SetSelected(Node* n);

    // In canvas units; the platform sets it from the window scale (10 screen pixels).
    float dragThreshold = 20;

  private:
    struct Event {
        enum class Kind { Down, Move, Up, Scroll } kind;
        Vec2 pos;
        int id;
        float amount = 0;  // wheel steps
    };
    struct Pointer {
        int id = -1;
        bool down = false;
        Vec2 pressPos;
        bool dragging = false;
        Weak<Node> press;        // up/click target of the down event
        Weak<Node> hit;          // raw hit node at down
        Weak<Node> downHandler;  // node whose IPointerDownHandler got the down
        Weak<Node> drag;         // drag target chosen at down
        bool dragBegun = false;  // the drag target heard OnBeginDrag
        Vec2 position;
    };
    Pointer& PointerFor(int id);
    void HandleDown(Vec2 pos, int id);
    void HandleMove(Vec2 pos, int id);
    void HandleUp(Vec2 pos, int id);
    void HandleScroll(Vec2 pos, float delta);
    // Up and click for a pointer that has just been released.
    void ReleasePress(const Pointer& done, Vec2 pos);
    void RaycastInto(Vec2 pos, std::vector<Node*>& hits, bool everyChild = false) const;
    Scene* scene_;
    std::vector<Event> queue_;
    std::vector<Event> dispatching_;
    std::vector<Pointer> pointers_;
    Weak<Node> selected_;
    bool changingSelection_ = false;  // OnSelect/OnDeselect may not reselect re-entrantly
};

}  // namespace engine
