// SteadyBar.cpp: the hold while the board is empty and the release when the bar is back.
#include "game/Widget/SteadyBar.h"

#include <cmath>

#include "engine/Node.h"
#include "game/GameController.h"

namespace game {

namespace {
// Close enough to let go without a visible step, in canvas units.
constexpr float kRelease = 1.0f;
}  // namespace

void SteadyBar::Update() {
    engine::Node* self = node();
    engine::Node* bar = self->parent();
    if (!board || !bar) return;
    const float barY = bar->localPosition().y;
    const bool empty = board->Rows() == 0;
    if (!holding_ && empty && hadRows_) {
        holding_ = true;
        heldY_ = lastY_;
        side_ = 0;
    }
    if (holding_ && !empty) {
        const float diff = barY - heldY_;
        const int side = diff > 0 ? 1 : diff < 0 ? -1 : 0;
        if (side_ == 0) side_ = side;
        // Back at the buttons, or past them towards a board of another height.
        if (std::fabs(diff) < kRelease || side != side_) holding_ = false;
    }
    if (!empty) hadRows_ = true;
    const float offset = holding_ ? heldY_ - barY : 0.0f;
    self->SetAnchoredPosition({self->anchoredPosition().x, offset});
    lastY_ = barY + offset;
}

}  // namespace game
