// ScrollRect.h: a scroll view on its viewport node: the pointer drags the content inside the
// viewport's rectangle, the content coasts on after release, and the mouse wheel steps it.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Node;

// Moves `content` (a child of the viewport) by its local position, held so that the content
// covers the viewport: on an axis where the content is larger than the viewport its edges never
// come inside the viewport's. On an axis where it is not larger, or while scrolling is off for
// the axis, the content stays where its owner put it. A position that is out of range when a
// scroll starts (its owner is still moving the viewport) is not snapped back; scrolling only
// never takes it further out.
//
// Tweens that target the content are killed when a drag begins, on every drag step and on a
// wheel step: the finger wins over a scroll the game started.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Weak<Node> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // The part of the coasting speed left after one second.
    float decelerationRate = 0.135f;
    // Canvas units a wheel step moves the content.
    float scrollSensitivity = 100;
    // Called in Update whenever the content's position differs from the last report, whoever
    // moved it (drag, coasting, wheel or the content's owner), with normalizedPosition().
    std::function<void(Vec2)> onValueChanged;

    // Per axis 0..1: x 0 shows the left end, y 1 shows the top; 0 on an axis that cannot scroll.
    Vec2 normalizedPosition() const;
    // Content speed in canvas units per second while coasting (and measured while dragging).
    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // Stops coasting at once.
    void StopMovement() { velocity_ = {}; }

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool FollowsScene() const override { return !dragging_ && velocity_ == Vec2{}; }

  private:
    // The content's local position range on an axis; false when it cannot scroll there.
    bool Range(int axis, float& lo, float& hi) const;
    Vec2 ContentPosition() const;
    // Moves the content towards `to` on the axes that scroll, held inside the range (or no
    // further out than it is now). Returns the position it was given; `held` tells per axis
    // whether the range (or a fixed axis) kept it from reaching `to`.
    Vec2 MoveContent(Vec2 to, bool held[2]);
    bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }
    void KillContentTweens();
    bool CursorInViewport(Vec2 screen, Vec2& local) const;

    bool dragging_ = false;
    int dragPointer_ = 0;
    Vec2 cursorStart_;   // viewport-local pointer position the drag is measured from
    Vec2 contentStart_;  // content position at cursorStart_
    Vec2 velocity_;
    Vec2 prevPosition_;  // content position at the end of the latest Update
    Vec2 ownPosition_;   // where this component last put the content
    Vec2 reported_;      // position of the latest onValueChanged
};

}  // namespace engine
