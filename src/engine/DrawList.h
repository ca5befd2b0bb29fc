// DrawList.h: the flat, backend-neutral result of walking the tree: textured quads with
// colours, texture coordinates and clip rectangles, and text runs. Canvas coordinates, y up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/UI.h"

namespace engine {

class Scene;

struct DrawCmd {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    Vec2 corners[4];
    // Texture coordinates of the same corners (v = 0 at the top of the texture); may exceed
    // 0..1 for repeated textures.
    Vec2 uv[4];
    Color color;          // alpha already multiplied by canvas groups
    std::string texture;  // registry name; "white" for plain quads
    bool clipped = false;
    Rect clip;  // canvas-space clip rectangle when clipped
    // Text runs: text, size in canvas units, alignment inside the corners' box.
    std::string text;
    float fontSize = 0;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Text runs: the label's box in canvas units along its own axes, before a turn out of the
    // screen plane foreshortens it, so the renderer can squash the text with its box.
    Vec2 boxSize;
    // Exact: a frame whose list equals the last one's shows the same picture.
    bool operator==(const DrawCmd&) const = default;
};

struct DrawList {
    std::vector<DrawCmd> cmds;
    size_t culled = 0;   // nodes skipped because they lay outside their clip rectangle
    size_t skipped = 0;  // children never visited: their node's ChildLocator put them off the clip
    uint64_t frame = 0;  // the scene's frame count when built (a list built again keeps it)
    void Clear() {
        cmds.clear();
        culled = 0;
        skipped = 0;
    }
};

// Walks the scene's roots in order and fills the list. Inactive and destroyed nodes, fully
// transparent subtrees and graphics, and graphics wholly outside their mask are skipped (the
// last counted in `culled`); under a mask, the children a node's ChildLocator places off the
// clip are not visited at all (counted in `skipped`). A RectMask clips its descendants to the
// screen-aligned bounds of its corners, within any outer mask. Images: the sprite's 0..1
// coordinates, shrunk by a fill, then the material's scale and offset (for v as it grows upwards,
// the material author's view). Sliced images: up to nine quads keeping the texture's border at
// sliceScale units per pixel (drawn whole when the texture has none). Labels: fontSize times the
// world y scale. Particles: one quad each. The list keeps its capacity (and its strings') from
// build to build.
void BuildDrawList(const Scene& scene, DrawList& out);

}  // namespace engine
