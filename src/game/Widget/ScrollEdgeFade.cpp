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

namespace {
// A view past an edge is faded at full strength once it reaches this far past it, so a cell the
// window cuts while rows close shows no hard edge.
constexpr float kViewRamp = 1.0f;
}  // namespace

void ScrollEdgeFade::ViewsOverflow(float& overTop, float& overBottom, bool wantTop,
                                   bool wantBottom) const {
    overTop = overBottom = 0;
    if (!views || !content || !(wantTop || wantBottom)) return;
    const float windowHalf = node()->rect().height * 0.5f;
    // Window space: the content's place, the views' parent's place in it, each view's own.
    const float base = content->localPosition().y + views->localPosition().y;
    auto measure = [&](const engine::Node& child) {
        if (!child.activeSelf() || child.IsDestroyed()) return;
        const engine::Rect r = child.rect();
        const float y = base + child.localPosition().y;
        const float s = child.localScale().y;
        overTop = std::max(overTop, y + std::max(r.yMax() * s, r.yMin() * s) - windowHalf);
        overBottom = std::max(overBottom, -windowHalf - (y + std::min(r.yMin() * s, r.yMax() * s)));
    };
    // Past an edge lie only the views that draw beyond it, in the views' own space.
    constexpr float kFar = 1e30f;
    near_.clear();
    const engine::ChildLocator* locator = views->childLocator();
    const bool located = locator &&
                         (!wantTop || locator->ChildrenInBand(windowHalf - base, kFar, near_)) &&
                         (!wantBottom || locator->ChildrenInBand(-kFar, -windowHalf - base, near_));
    if (located) {
        for (int i : near_)
            measure(*views->child(i));
    } else {
        for (const auto& child : views->children())
            measure(*child);
    }
    if (!wantTop) overTop = 0;
    if (!wantBottom) overBottom = 0;
}

void ScrollEdgeFade::Update() {
    if (!content || !top || !bottom) return;
    const float windowHalf = node()->rect().height * 0.5f;
    const float contentHalf = content->rect().height * 0.5f;
    const float y = content->localPosition().y;
    float topStrength = Strength(y + contentHalf - windowHalf, fadeHeight);
    float bottomStrength = Strength(contentHalf - y - windowHalf, fadeHeight);
    // Both edges already full (a long board scrolled): the views need no look.
    if (views && (topStrength < 1 || bottomStrength < 1)) {
        float overTop = 0, overBottom = 0;
        ViewsOverflow(overTop, overBottom, topStrength < 1, bottomStrength < 1);
        topStrength = std::max(topStrength, Strength(overTop, kViewRamp));
        bottomStrength = std::max(bottomStrength, Strength(overBottom, kViewRamp));
    }
    top->color = color.WithAlpha(topStrength);
    bottom->color = color.WithAlpha(bottomStrength);
}

}  // namespace game
