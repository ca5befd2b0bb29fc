// RoundedShapes.cpp: the shared rounded-corner textures and the sliced images drawn from them.
#include "game/scene/RoundedShapes.h"

#include <algorithm>

#include "engine/Textures.h"
#include "engine/UI.h"

namespace game::shapes {

std::string RoundedTexture(engine::TextureRegistry& textures, int radius) {
    radius = std::max(1, radius);
    std::string name = "rounded_" + std::to_string(radius);
    // Two corners and a two-pixel middle: the middle and the edges only ever stretch.
    const int size = 2 * radius + 2;
    if (!textures.Get(name))
        textures.Add(engine::TextureRegistry::RoundedRect(name, size, size, radius));
    return name;
}

void MakeRounded(engine::Image& image, engine::TextureRegistry& textures, int radius) {
    image.sprite = RoundedTexture(textures, radius);
    image.type = engine::Image::Type::Sliced;
    // Made at canvas resolution: one texture pixel per canvas unit.
    image.sliceScale = 1;
}

}  // namespace game::shapes
