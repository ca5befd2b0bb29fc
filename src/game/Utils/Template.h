// Template.h: a template is a function that builds a detached node subtree; Instantiate makes a
// copy under a parent, or as a scene root.
#pragma once

#include <functional>
#include <memory>

#include "engine/Node.h"

namespace game {

using Template = std::function<std::unique_ptr<engine::Node>()>;

// Builds the subtree detached, then attaches it as the last child of parent, or as a root of
// the current scene when parent is null. Null (with an error logged) when the template is
// empty or builds nothing.
engine::Node* Instantiate(const Template& t, engine::Node* parent);

}  // namespace game
