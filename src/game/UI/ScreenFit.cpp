// ScreenFit.cpp: the HUD below the covered top edge and the board's window cap from the spare
// height.
#include "game/UI/ScreenFit.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/GameController.h"

namespace game {

float ScreenFit::BoardHeightMax(float canvasHeight, float insetTop, float insetBottom,
                                float minHeight) {
    const float spare = canvasHeight - engine::kCanvasHeight - insetTop - insetBottom;
    return std::max(GameController::kMaxBoardHeight + spare, minHeight);
}

void ScreenFit::Start() {
    baseY_.clear();
    for (engine::Node* n : topNodes)
        baseY_.push_back(n ? n->anchoredPosition().y : 0.0f);
    // The reference screen is what the scene was built for: nothing to do until it changes.
    if (scene()->screenVersion() != applied_) Apply();
}

void ScreenFit::Update() {
    if (scene()->screenVersion() != applied_) Apply();
}

void ScreenFit::Apply() {
    const engine::Scene& s = *scene();
    applied_ = s.screenVersion();
    const engine::SafeInsets& insets = s.safeInsets();
    for (size_t i = 0; i < topNodes.size() && i < baseY_.size(); ++i)
        if (engine::Node* n = topNodes[i])
            n->SetAnchoredPosition({n->anchoredPosition().x, baseY_[i] - insets.top});
    if (board)
        board->FitScreen(
            BoardHeightMax(s.canvasSize().y, insets.top, insets.bottom, minBoardHeight));
}

}  // namespace game
