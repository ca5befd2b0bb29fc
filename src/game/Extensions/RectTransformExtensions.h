// RectTransformExtensions.h: world rectangles of nodes, containment and overlap tests.
#pragma once

#include "engine/Math.h"

namespace engine {
class Node;
}

namespace game {

class RectTransformExtensions {
  public:
    // The rectangle spanned by the node's world corners: x, y of the bottom-left corner, width
    // and height to the top-right one.
    static engine::Rect GetWorldRect(const engine::Node* r);
    // True when the container's world rectangle holds both the bottom-left and the top-right
    // corner of the containee's (lower bounds inclusive, upper bounds exclusive).
    static bool Contains(const engine::Node* container, const engine::Node* containee);
    static bool ContainsRectTransform(const engine::Node* obj, const engine::Node* other) {
        return Contains(obj, other);
    }
    // True when the world rectangles overlap with a strictly positive area.
    static bool IsOverlapping(const engine::Node* a, const engine::Node* b);
    static bool IsOverlappingWith(const engine::Node* obj, const engine::Node* other) {
        return IsOverlapping(obj, other);
    }
    static bool IsOverlapping(const engine::Rect& a, const engine::Rect& b);
};

}  // namespace game
