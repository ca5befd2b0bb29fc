// GameFinishLayer.cpp: the game-over screen.
#include "game/UI/GameFinishLayer.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/Texts.h"
#include "game/Utils/TweenUtils.h"

namespace game {

namespace {
constexpr float kScoreCountDuration = 1.0f;
constexpr float kTitleRaiseY = 99;
constexpr float kTitleRaiseDuration = 0.5f;
// The stamp lands: from large onto the card.
constexpr float kStampDropScale = 1.8f;
constexpr float kStampDropSeconds = 0.25f;
}  // namespace

void GameFinishLayer::Awake() {
    if (!animator) animator = node()->GetComponent<engine::Animator>();
}

bool GameFinishLayer::IsShown() const {
    return node() && node()->activeInHierarchy();
}

void GameFinishLayer::Show(int score, int stage, bool isNewBest) {
    newBest = isNewBest;
    hiding_ = false;
    if (newBestTitle) {
        newBestTitle->SetLocalPosition({0, 0, 0});
        newBestTitle->SetActive(false);
    }
    if (newBestStamp) newBestStamp->SetActive(false);
    node()->SetActive(true);
    if (!animator) animator = node()->GetComponent<engine::Animator>();
    if (animator) animator->Play("GameOverAnim");
    // The count-up never reports its start, so begin from 0 rather than the last game's score.
    // A count still running from an earlier showing would write its own numbers in between.
    StopRoutine(scoreCount_);
    if (scoreText) scoreText->text = "0";
    scoreCount_ =
        StartRoutine(TweenUtils::ChangeNumber(0, score, kScoreCountDuration, [this](int n) {
            if (scoreText) scoreText->text = std::to_string(n);
        }));
    const int best = localData ? localData->GetGameData()->highScore : 0;
    if (bestScoreText) bestScoreText->text = texts::kBestPrefix + std::to_string(best);
    if (stageText) stageText->text = texts::kStagePrefix + std::to_string(stage);
}

void GameFinishLayer::OnAnimEnd() {
    if (!newBest) return;
    if (newBestStamp) {
        newBestStamp->SetActive(true);
        newBestStamp->SetLocalScale({kStampDropScale, kStampDropScale, kStampDropScale});
        engine::DOScale(newBestStamp, 1.0f, kStampDropSeconds)->SetEase(engine::Ease::InQuad);
    }
    if (newBestTitle) {
        newBestTitle->SetActive(true);
        engine::DOLocalMoveY(newBestTitle, kTitleRaiseY, kTitleRaiseDuration);
    }
}

void GameFinishLayer::Hide() {
    // One restart per screen: a second tap during the reversed animation is ignored.
    if (!IsShown() || hiding_) return;
    hiding_ = true;
    if (animator)
        animator->Play("GameOverAnim_Reversed");
    else
        OnReverseAnimEnd();
}

void GameFinishLayer::OnReverseAnimEnd() {
    node()->SetActive(false);
    hiding_ = false;
    closed.Emit();
}

}  // namespace game
