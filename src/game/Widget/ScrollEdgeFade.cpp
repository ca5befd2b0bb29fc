// ScrollEdgeFade.cpp: each edge's strength from how far the content reaches past it.
#include "game/Widget/ScrollEdgeFade.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/UI.h"

namespace game {

float ScrollEdgeFade::Strength(float overflow, float fadeHeight) {
    if (fadeHeight <= 0) return overflow > 0 ? 1.0f : 0.0f;
    return std::clamp(overflow / fadeHeight, 0.0f, 1.0f);
}

void ScrollEdgeFade::Update() {
    if (!content || !top || !bottom) return;
    const float windowHalf = node()->rect().height * 0.5f;
    const float contentHalf = content->rect().height * 0.5f;
    const float y = content->localPosition().y;
    top->color = color.WithAlpha(Strength(y + contentHalf - windowHalf, fadeHeight));
    bottom->color = color.WithAlpha(Strength(contentHalf - y - windowHalf, fadeHeight));
}

}  // namespace game
