// BandChevrons.cpp: the child's texture offset, repeat and opacity from the band, every frame.
#include "game/Widget/BandChevrons.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/UI.h"

namespace game {

void BandChevrons::Update() {
    if (!band || !image) return;
    if (!material_) {
        material_ = std::make_shared<engine::Material>();
        material_->texture = texture;
        image->material = material_;
    }
    const engine::Rect r = image->node()->rect();
    float aspect = 1;
    if (const engine::Scene* scene = image->node()->scene())
        if (const engine::Texture* t = scene->textures().Get(texture); t && t->height > 0)
            aspect = static_cast<float>(t->width) / static_cast<float>(t->height);
    // As many tiles as fit the child at the tile's own aspect, moving with the band's offset.
    const float repeats = r.height > 0 && r.width > 0 ? r.width / r.height / aspect : 0;
    material_->textureScale = {repeats, 1};
    material_->textureOffset = {band->material ? band->material->textureOffset.x : 0, 0};
    image->color = image->color.WithAlpha(repeats > 0 ? band->color.a * alpha : 0);
}

}  // namespace game
