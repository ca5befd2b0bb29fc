// RectTransformExtensions.cpp: world rectangle tests.
#include "game/Extensions/RectTransformExtensions.h"

#include <algorithm>

#include "engine/Node.h"

namespace game {

namespace {
// Min/max corners, so a mirrored node (negative width) still tests the area it covers.
bool ContainsPoint(const engine::Rect& r, engine::Vec2 p) {
    const float x0 = std::min(r.xMin(), r.xMax()), x1 = std::max(r.xMin(), r.xMax());
    const float y0 = std::min(r.yMin(), r.yMax()), y1 = std::max(r.yMin(), r.yMax());
    // The half-open test puts a point on the right or top edge outside. A container spanning 0 to
    // 100 therefore rejects a node whose right edge is exactly at 100.
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}
}  // namespace

engine::Rect RectTransformExtensions::GetWorldRect(const engine::Node* r) {
    if (!r) return {};
    engine::Vec3 c[4];
    r->GetWorldCorners(c);
    // Corner 0 is the bottom-left and corner 2 the top-right. The differences keep their sign, so
    // a mirrored node gets a negative width, which ContainsPoint sorts out.
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool RectTransformExtensions::Contains(const engine::Node* container,
                                       const engine::Node* containee) {
    if (!container || !containee) return false;
    const engine::Rect outer = GetWorldRect(container);
    const engine::Rect inner = GetWorldRect(containee);
    // Two opposite corners suffice because both rectangles are axis-aligned: if they lie inside,
    // everything between them does too.
    return ContainsPoint(outer, inner.min()) && ContainsPoint(outer, inner.max());
}

bool RectTransformExtensions::IsOverlapping(const engine::Rect& a, const engine::Rect& b) {
    // Strict comparisons on both axes mean that touching is not overlapping: spans 0 to 10 and 10
    // to 20 fail because 10 < 10 is false.
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

bool RectTransformExtensions::IsOverlapping(const engine::Node* a, const engine::Node* b) {
    if (!a || !b) return false;
    return IsOverlapping(GetWorldRect(a), GetWorldRect(b));
}

}  // namespace game
