// TaperSplit.h: a quad seen in perspective is a trapezoid, and two triangles map a texture onto
// it with a kink along their shared diagonal (each is affine on its own). Cut into a grid of
// pieces placed bilinearly, the texture follows the tapered edges smoothly.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "platform/common/RepeatSplit.h"

namespace platform {

// Pieces along each axis of a tapered quad.
constexpr int kTaperPieces = 4;

// True when the corners (draw list order) are not a parallelogram, beyond a small tolerance in
// canvas units.
bool IsTapered(const engine::Vec2 corners[4]);

// The point at u along the bottom and top edges (0 left, 1 right) and v up the sides (0 bottom,
// 1 top) of a quad in draw list order; exact on a parallelogram, bilinear on any other.
engine::Vec2 QuadPoint(const engine::Vec2 corners[4], float u, float v);

// Appends kTaperPieces x kTaperPieces pieces of the quad to out, corners and texture coordinates
// both placed bilinearly.
void SplitTaperedQuad(const engine::Vec2 corners[4], const engine::Vec2 uv[4],
                      std::vector<QuadPiece>& out);

}  // namespace platform
