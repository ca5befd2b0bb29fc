// StageClearedLayer.cpp: the stage-cleared overlay.
#include "game/Stage/StageClearedLayer.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Animations/SphereMappingText.h"
#include "game/Stage/StageItem.h"
#include "game/Stage/StageLayout.h"
#include "game/Utils/CoroutineManager.h"
#include "game/Widget/ScoreMultiplier.h"

namespace game {

namespace {
constexpr float kBadgeFadeSeconds = 0.3f;
constexpr float kFlightSeconds = 0.3f;
constexpr float kFlightScale = 0.1f;
constexpr float kBadgeFlightSeconds = 0.3f;

engine::CanvasGroup* GroupOf(ScoreMultiplier* badge) {
    return badge ? badge->node()->GetComponent<engine::CanvasGroup>() : nullptr;
}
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
    if (auto* group = GroupOf(scoreMultiplier)) engine::DOFade(group, 0.0f, kBadgeFadeSeconds);

    // Every text group turns in at once; the flight waits for the last one.
    std::vector<std::function<engine::Routine()>> effects;
    for (SphereMappingText* text : self->GetComponentsInChildren<SphereMappingText>()) {
        text->still = reducedMotion;
        effects.push_back([text] { return text->Play(); });
    }
    if (CoroutineManager* manager = CoroutineManager::Instance())
        co_await manager->WaitForAll(std::move(effects));

    auto* fade = self->GetComponent<engine::CanvasGroup>();
    if (stageLayout && reducedMotion && fade) {
        co_await engine::DOFade(fade, 0.0f, kFlightSeconds);
        fade->alpha = 1;
    } else if (stageLayout) {
        engine::TweenRef move =
            engine::DOMove(self, stageLayout->node()->position(), kFlightSeconds);
        engine::DOScale(self, kFlightScale, kFlightSeconds);
        co_await move;
    }
    self->SetActive(false);
    FlyBadgeHome(multiplier);
}

void StageClearedLayer::FlyBadgeHome(int multiplier) {
    StageItem* item = stageLayout ? stageLayout->GetCurrentStageItem() : nullptr;
    if (item) item->PlayScaleUp();
    if (!scoreMultiplier) return;
    engine::Node* badge = scoreMultiplier->node();
    // Without a node (a map that has not laid itself out) the badge flies from where it is; for
    // less motion it fades in at home.
    if (reducedMotion)
        badge->SetLocalPosition(scoreMultiplierOriginPos);
    else if (item && badge->parent())
        badge->SetLocalPosition(badge->parent()->InverseTransformPoint(item->node()->position()));
    // ... and still lands on the new multiplier.
    const int stage = item ? item->stageID : multiplier;
    engine::Weak<ScoreMultiplier> target(scoreMultiplier);
    engine::DOLocalMove(badge, scoreMultiplierOriginPos, kBadgeFlightSeconds)
        ->OnComplete([target, stage] {
            if (ScoreMultiplier* m = target.Get()) m->Show(stage);
        });
    if (auto* group = GroupOf(scoreMultiplier)) engine::DOFade(group, 1.0f, kBadgeFlightSeconds);
}

}  // namespace game
