// CentredRow.cpp: places the row's shown children whenever which of them are shown changes.
#include "game/Widget/CentredRow.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace game {

void CentredRow::Update() {
    std::vector<engine::Node*> shown;
    for (const auto& child : node()->children())
        if (child->activeSelf() && !child->IsDestroyed()) shown.push_back(child.get());
    if (std::equal(shown.begin(), shown.end(), shown_.begin(), shown_.end())) return;
    const bool first = shown_.empty();
    for (size_t i = 0; i < shown.size(); ++i) {
        engine::Node* n = shown[i];
        const float x =
            (static_cast<float>(i) - static_cast<float>(shown.size() - 1) * 0.5f) * spacing;
        const bool appeared = std::find(shown_.begin(), shown_.end(), n) == shown_.end();
        // A button that has just appeared stands in its place at once; the others glide over.
        if (first || appeared || glideSeconds <= 0) {
            n->SetAnchoredPosition({x, n->anchoredPosition().y});
        } else {
            engine::DOAnchorPosX(n, x, glideSeconds);
        }
    }
    shown_.assign(shown.begin(), shown.end());
}

}  // namespace game
