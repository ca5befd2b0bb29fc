// TextLayout.h: where a text run's texture goes inside its label box, which may arrive
// transformed (rotated, scaled or squashed by a turn about the vertical axis).
#pragma once

#include <span>

#include "engine/Math.h"
#include "engine/UI.h"

namespace platform {

// box: the label's corners (bottom-left, top-left, top-right, bottom-right) in canvas units.
// textW, textH: the text's size in the box's own units (the box's own width runs along
// bottom-left -> bottom-right and measures boxW). Fills out with the text quad's corners.
void PlaceText(const engine::Vec2 box[4], float boxW, float boxH, float textW, float textH,
               engine::TextAlign align, engine::Vec2 out[4]);

// The raster size that serves a text size first seen in a frame (a text growing or shrinking
// with its box makes a new size every frame): the next step at or above it, at most a third
// larger, so the scaled text stays crisp. Larger sizes are their own.
int TextSizeStep(int pixelSize);
// Every step, smallest first.
std::span<const int> TextSizeSteps();

}  // namespace platform
