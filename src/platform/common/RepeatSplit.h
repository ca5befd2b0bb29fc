// RepeatSplit.h: a renderer that clamps texture coordinates (SDL_RenderGeometry) or draws from
// an atlas cannot repeat a texture by itself, so a quad whose coordinates run past 0..1 (a
// repeating material) is cut at the integer u and v lines into pieces that each stay inside one
// copy of the texture.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace platform {

struct QuadPiece {
    // Same corner order as the draw list: bottom-left, top-left, top-right, bottom-right.
    engine::Vec2 corners[4];
    engine::Vec2 uv[4];
};

// Most pieces along one axis; a material scaled beyond this is drawn with fewer, stretched tiles
// rather than flooding the renderer.
constexpr int kMaxRepeatsPerAxis = 64;

// True when any coordinate lies outside 0..1 (beyond a small tolerance).
bool NeedsRepeatSplit(const engine::Vec2 uv[4]);

// Appends the pieces of one quad to out. Coordinates must vary u along one pair of edges and v
// along the other (how materials offset and scale an image); other quads are passed through
// unchanged with their coordinates clamped.
void SplitRepeatedQuad(const engine::Vec2 corners[4], const engine::Vec2 uv[4],
                       std::vector<QuadPiece>& out);

}  // namespace platform
