// NodeExtensions.h: the rectangle shortcut. A node is its own rectangle in this engine, so the
// shortcut hands back the node (or the node a component sits on), or null.
#pragma once

#include "engine/Component.h"
#include "engine/Node.h"

namespace game {

inline engine::Node* RectOf(engine::Node* n) {
    return n;
}
inline engine::Node* RectOf(const engine::Component* c) {
    return c ? c->node() : nullptr;
}

}  // namespace game
