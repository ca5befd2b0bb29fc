// ScoreFloat.cpp: the floating points label.
#include "game/Widget/ScoreFloat.h"

#include <string>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/GameController.h"

namespace game {

engine::Routine ScoreFloat::Show(int cellIndex, int score) {
    if (scoreText) scoreText->text = "+" + std::to_string(score);
    engine::Node* self = node();
    if (gameController && gameController->HasPosition(cellIndex))
        self->SetPosition(gameController->PositionOf(cellIndex));
    self->SetLocalScale({3, 3, 3});
    const engine::Vec3 end = target ? target->position() : self->position();
    if (gameController && gameController->reducedMotion) {
        // For less motion the points show where they were won and fade there, as long as the
        // flight takes: the score counts when it would have.
        // Its shake, at no strength, draws what the full one draws from the shared random stream.
        auto quiet = engine::Seq();
        quiet->AppendInterval(0.2f)
            ->Append(engine::DOShakeScale(self, 0.2f, {0, 0, 0}, 30, 120, true))
            ->AppendInterval(0.3f);
        if (scoreText) quiet->Append(engine::DOFade(scoreText, 0.0f, 0.2f));
        co_await quiet;
        co_return;
    }
    auto seq = engine::Seq();
    seq->AppendInterval(0.2f)
        ->Append(engine::DOShakeScale(self, 0.2f, {2, 2, 2}, 30, 120, true))
        ->AppendInterval(0.3f)
        ->Append(engine::DOMove(self, end, 0.2f));
    co_await seq;
}

void ScoreFloat::Hide() {
    engine::Node* self = node();
    // The node may be gone before the sequence completes, so the callback must not hold a raw
    // pointer.
    engine::Weak<engine::Node> weak(self);
    auto seq = engine::Seq();
    seq->AppendInterval(0.5f);
    if (scoreText) seq->Append(engine::DOFade(scoreText, 0.0f, 0.5f));
    seq->Join(engine::DOLocalMoveY(self, self->localPosition().y + 10, 0.5f));
    seq->SetTarget(self);
    seq->OnComplete([weak] {
        if (engine::Node* n = weak.Get()) n->Destroy();
    });
}

}  // namespace game
