// BandChevrons.cpp: the child's texture offset, repeat and opacity from the band, every frame.
#include "game/Widget/BandChevrons.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/UI.h"

namespace game {

void BandChevrons::Update() {
    if (!band || !image) return;
    const engine::Rect r = image->node()->rect();
    if (!flows) {
        // Nothing while the growing band is still shorter than the gap between the two insets.
        const float length = lengthOf ? lengthOf->rect().width : r.width;
        image->color = image->color.WithAlpha(length > minLength ? band->color.a * alpha : 0);
        return;
    }
    if (!material_) {
        material_ = std::make_shared<engine::Material>();
        material_->texture = texture;
        image->material = material_;
    }
    float aspect = 1;
    if (const engine::Scene* scene = image->node()->scene())
        if (const engine::Texture* t = scene->textures().Get(texture); t && t->height > 0)
            aspect = static_cast<float>(t->width) / static_cast<float>(t->height);
    // Whole tiles, as many as fit the child at about the tile's own aspect, moving with the
    // band's offset.
    const float fit =
        r.height > 0 && r.width > minLength && r.width > 0 ? r.width / r.height / aspect : 0;
    const float repeats = fit <= 0 ? 0 : std::max(1.0f, std::round(fit));
    material_->textureScale = {repeats, 1};
    material_->textureOffset = {band->material ? band->material->textureOffset.x : 0, 0};
    image->color = image->color.WithAlpha(repeats > 0 ? band->color.a * alpha : 0);
}

}  // namespace game
