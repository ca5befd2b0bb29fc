// StageClearedLayer.cpp: the stage-cleared overlay. For now it shows the new multiplier for a
// moment, shrinks away and hands the number to the badge; the stage map's flight comes later.
#include "game/Stage/StageClearedLayer.h"

#include <string>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Widget/ScoreMultiplier.h"

namespace game {

namespace {
constexpr float kHoldSeconds = 1.0f;
constexpr float kShrinkSeconds = 0.3f;
constexpr float kShrinkScale = 0.1f;
}  // namespace

void StageClearedLayer::Awake() {
    RecordOrigins();
}

void StageClearedLayer::RecordOrigins() {
    if (originsRecorded_) return;
    originsRecorded_ = true;
    originPos = node()->localPosition();
    if (scoreMultiplier) scoreMultiplierOriginPos = scoreMultiplier->node()->localPosition();
}

bool StageClearedLayer::IsShown() const {
    return node() && node()->activeInHierarchy();
}

engine::Routine StageClearedLayer::Play(int multiplier) {
    if (multiplierText) multiplierText->text = std::to_string(multiplier);
    engine::Node* self = node();
    // An overlay built hidden wakes only when first shown; its place is known before that.
    RecordOrigins();
    self->SetLocalPosition(originPos);
    self->SetLocalScale({1, 1, 1});
    self->SetActive(true);
    co_await PlayAnim(multiplier);
}

engine::Routine StageClearedLayer::PlayAnim(int multiplier) {
    engine::Node* self = node();
    co_await engine::Wait::Seconds(kHoldSeconds);
    co_await engine::DOScale(self, kShrinkScale, kShrinkSeconds);
    self->SetActive(false);
    if (scoreMultiplier) scoreMultiplier->Show(multiplier);
}

}  // namespace game
