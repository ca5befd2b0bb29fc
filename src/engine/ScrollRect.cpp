// ScrollRect.cpp: dragging, coasting and wheel steps of a scroll view's content, held inside the
// viewport, with the value-changed report.
#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace engine {

namespace {

// Below this span (canvas units) the content is taken to fit the viewport.
constexpr float kMinScrollSpan = 0.01f;
// Coasting stops below this speed (canvas units per second).
constexpr float kRestSpeed = 1.0f;
// How fast the measured drag speed follows the finger (per second).
constexpr float kVelocityFollow = 10.0f;

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

bool ScrollRect::Range(int axis, float& lo, float& hi) const {
    const Node* c = content.Get();
    if (!c || !node()) return false;
    const Rect view = node()->rect();
    const Rect box = c->rect();
    const float scale = axis == 0 ? c->localScale().x : c->localScale().y;
    float cMin = At(box.min(), axis) * scale;
    float cMax = At(box.max(), axis) * scale;
    if (cMin > cMax) std::swap(cMin, cMax);
    // lo: the content's far edge meets the viewport's; hi: its near edge does.
    lo = At(view.max(), axis) - cMax;
    hi = At(view.min(), axis) - cMin;
    return hi - lo > kMinScrollSpan;
}

Vec2 ScrollRect::ContentPosition() const {
    const Node* c = content.Get();
    return c ? c->localPosition().xy() : Vec2{};
}

Vec2 ScrollRect::MoveContent(Vec2 to, bool held[2]) {
    Node* c = content.Get();
    held[0] = held[1] = true;
    if (!c) return {};
    Vec3 p = c->localPosition();
    Vec2 got = p.xy();
    for (int axis = 0; axis < 2; ++axis) {
        float lo = 0;
        float hi = 0;
        if (!AxisOn(axis) || !Range(axis, lo, hi)) continue;
        const float now = At(got, axis);
        const float want = At(to, axis);
        At(got, axis) = std::clamp(want, std::min(lo, now), std::max(hi, now));
        held[axis] = At(got, axis) != want;
    }
    p.x = got.x;
    p.y = got.y;
    c->SetLocalPosition(p);
    ownPosition_ = ContentPosition();
    return got;
}

void ScrollRect::KillContentTweens() {
    if (Node* c = content.Get(); c && scene()) scene()->tweens().KillTarget(c);
}

bool ScrollRect::CursorInViewport(Vec2 screen, Vec2& local) const {
    return node() && node()->ScreenToLocal(screen, local);
}

Vec2 ScrollRect::normalizedPosition() const {
    Vec2 out;
    const Vec2 pos = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float lo = 0;
        float hi = 0;
        if (!Range(axis, lo, hi)) continue;
        // hi shows the left (x) or bottom (y) end.
        const float t = std::clamp((hi - At(pos, axis)) / (hi - lo), 0.0f, 1.0f);
        At(out, axis) = t;
    }
    return out;
}

// ---------------------------------------------------------------- pointer

void ScrollRect::OnInitializePotentialDrag(const PointerEventData& /*e*/) {
    StopMovement();
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (dragging_ || !isActiveAndEnabled() || !content) return;
    if (!CursorInViewport(e.position, cursorStart_)) return;
    dragging_ = true;
    dragPointer_ = e.pointerId;
    contentStart_ = ContentPosition();
    prevPosition_ = contentStart_;
    StopMovement();
    KillContentTweens();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || e.pointerId != dragPointer_ || !content) return;
    Vec2 cursor;
    if (!CursorInViewport(e.position, cursor)) return;
    // The game may have started a scroll of its own since the last step.
    KillContentTweens();
    bool held[2];
    const Vec2 got = MoveContent(contentStart_ + (cursor - cursorStart_), held);
    // Measured from here on, so turning back at an end moves the content at once.
    contentStart_ = got;
    cursorStart_ = cursor;
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    if (!dragging_ || e.pointerId != dragPointer_) return;
    dragging_ = false;
    if (!inertia) StopMovement();
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    if (dragging_ || !vertical || !isActiveAndEnabled() || e.scrollDelta.y == 0) return;
    float lo = 0;
    float hi = 0;
    if (!Range(1, lo, hi)) return;
    KillContentTweens();
    StopMovement();
    // The wheel turned away from the user brings the rows above into view: the content goes down.
    Vec2 to = ContentPosition();
    to.y -= e.scrollDelta.y * scrollSensitivity;
    bool held[2];
    MoveContent(to, held);
}

// ---------------------------------------------------------------- lifecycle

void ScrollRect::OnEnable() {
    prevPosition_ = ownPosition_ = reported_ = ContentPosition();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    StopMovement();
}

void ScrollRect::Update() {
    if (!content) return;
    const float dt = scene() ? scene()->time().deltaTime : 0.0f;
    Vec2 pos = ContentPosition();
    if (dragging_) {
        if (inertia && dt > 0) {
            const Vec2 now = (pos - prevPosition_) / dt;
            velocity_ = Lerp(velocity_, now, std::min(1.0f, dt * kVelocityFollow));
        }
    } else if (velocity_ != Vec2{}) {
        if (pos != ownPosition_) {
            StopMovement();  // its owner has placed the content since: theirs to keep
        } else if (dt > 0) {
            bool held[2];
            MoveContent(pos + velocity_ * dt, held);
            const float keep = std::pow(decelerationRate, dt);
            for (int axis = 0; axis < 2; ++axis) {
                float& v = At(velocity_, axis);
                v = held[axis] ? 0.0f : v * keep;
                if (std::fabs(v) < kRestSpeed) v = 0;
            }
            pos = ContentPosition();
        }
    }
    prevPosition_ = pos;
    if (pos != reported_) {
        reported_ = pos;
        // A copy: the handler may replace the callback or destroy the view.
        if (auto f = onValueChanged) f(normalizedPosition());
    }
}

}  // namespace engine
