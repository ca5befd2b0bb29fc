// RoundedShapes.h: rounded rectangles of any size from one small texture per corner radius,
// drawn sliced, so no panel needs a texture of its own size.
#pragma once

#include <string>

#include "engine/Textures.h"

namespace engine {
class Image;
class TextureRegistry;
}  // namespace engine

namespace game::shapes {

// A radius at least half of every height and width it is used at: the corners shrink alike to
// fit, so the ends come out as half circles.
constexpr int kPillRadius = 64;

// The name of the texture whose corners are `radius` canvas units round.
std::string RoundedTextureName(int radius);
// The texture whose corners are `radius` canvas units round, registered on first use.
std::string RoundedTexture(engine::TextureRegistry& textures, int radius);

// Makes `image` a rounded rectangle with corners `radius` canvas units round at any size.
void MakeRounded(engine::Image& image, engine::TextureRegistry& textures, int radius);

// A rounded outline `thickness` pixels wide: the rounded rectangle minus a smaller one inside it.
engine::Texture RoundedRing(const std::string& name, int size, int radius, int thickness);

// A raised rounded rectangle: a white face over a darker lip `lip` pixels tall along its bottom
// edge, so a tinted button or cell stands off the background. Sliced images keep the lip's
// height at any size.
engine::Texture RaisedRect(const std::string& name, int w, int h, int radius, int lip);
void MakeRaised(engine::Image& image, engine::TextureRegistry& textures, int radius, int lip);

// The soft shadow of a rounded rectangle: opaque inside, fading to nothing over `blur` units
// beyond its edge; drawn sliced at the shape's size plus 2 * blur.
void MakeSoftShadow(engine::Image& image, engine::TextureRegistry& textures, int radius, int blur);

// A white strip whose alpha falls from 1 at its top edge to 0 at its bottom, eased so the fade
// has no visible start; images stretch and tint it.
std::string FadeTexture(engine::TextureRegistry& textures);

// A white disc whose alpha falls from the centre outwards: a glow.
std::string GlowTexture(engine::TextureRegistry& textures);

}  // namespace game::shapes
