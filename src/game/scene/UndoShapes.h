// UndoShapes.h: the undo control's arrow, drawn from shapes like the settings gear: a white
// three-quarter turn ending in a head that points back, for images to tint.
#pragma once

#include <string>

#include "engine/Textures.h"

namespace game::shapes {

// A square texture of `size` pixels: the arc runs from the lower left round the right side to
// the top, where its head points left (back).
engine::Texture UndoArrow(const std::string& name, int size);

}  // namespace game::shapes
