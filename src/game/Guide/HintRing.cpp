// HintRing.cpp: following the ringed cell, the fade in and out, and the breathing outline.
#include "game/Guide/HintRing.h"

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace game {

namespace {
constexpr float kFadeIn = 0.2f;
constexpr float kFadeOut = 0.3f;
// The outline swells a little and back, so the eye finds it among still cells.
constexpr float kBreathScale = 1.06f;
constexpr float kBreathHalf = 0.45f;
}  // namespace

void HintRing::Show(engine::Node* target) {
    cell = engine::Weak<engine::Node>(target);
    Follow();
    if (image) {
        const float alpha = image->color.a;
        image->color = image->color.WithAlpha(0);
        engine::DOFade(image, alpha, kFadeIn);
    }
    engine::DOScale(node(), kBreathScale, kBreathHalf)
        ->SetEase(engine::Ease::InOutQuad)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

void HintRing::Hide() {
    if (hiding_) return;
    hiding_ = true;
    engine::Weak<engine::Node> self(node());
    if (!image) {
        node()->Destroy();
        return;
    }
    engine::DOFade(image, 0.0f, kFadeOut)->OnComplete([self] {
        if (engine::Node* n = self.Get()) n->Destroy();
    });
}

void HintRing::Update() {
    Follow();
}

void HintRing::Follow() {
    engine::Node* target = cell.Get();
    // A cell that has gone (its row removed, the board recycled) takes its ring with it.
    if (!target || !target->activeInHierarchy()) {
        if (image) image->color = image->color.WithAlpha(0);
        Hide();
        return;
    }
    node()->SetPosition(target->position());
    const engine::Vec2 size = target->rect().size();
    const engine::Vec3 scale = target->lossyScale();
    node()->SetSizeDelta({size.x * scale.x + 2 * kMargin, size.y * scale.y + 2 * kMargin});
}

}  // namespace game
