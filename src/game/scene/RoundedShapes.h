// RoundedShapes.h: rounded rectangles of any size from one small texture per corner radius,
// drawn sliced, so no panel needs a texture of its own size.
#pragma once

#include <string>

namespace engine {
class Image;
class TextureRegistry;
}  // namespace engine

namespace game::shapes {

// A radius at least half of every height and width it is used at: the corners shrink alike to
// fit, so the ends come out as half circles.
constexpr int kPillRadius = 64;

// The texture whose corners are `radius` canvas units round, registered on first use.
std::string RoundedTexture(engine::TextureRegistry& textures, int radius);

// Makes `image` a rounded rectangle with corners `radius` canvas units round at any size.
void MakeRounded(engine::Image& image, engine::TextureRegistry& textures, int radius);

}  // namespace game::shapes
