// GuideController.cpp: the idle timer, the guide text and the hand's show and hide.
#include "game/Guide/GuideController.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/UI.h"
#include "game/GameStateManager.h"

namespace game {

namespace {
GuideController* g_instance = nullptr;
}

GuideController* GuideController::Instance() {
    return g_instance;
}

void GuideController::Awake() {
    g_instance = this;
}

void GuideController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void GuideController::ResetShowGuideTime() {
    nextShowGuideTime = static_cast<float>(engine::GetTime().fixedTime) +
                        static_cast<float>(engine::Svc().random->RangeInclusive(5, 7));
}

bool GuideController::NeedShowGuide() const {
    if (nextShowGuideTime <= 0) return false;
    if (!GameStateManager::Instance()->InState(GameState::GAMING)) return false;
    return static_cast<float>(engine::GetTime().fixedTime) > nextShowGuideTime;
}

void GuideController::SetCurrentCellIndex(int first, int second) {
    cell1Index = first;
    cell2Index = second;
}

void GuideController::ShowGuide() {
    if (guideObject) guideObject->SetActive(true);
}

void GuideController::HideGuide() {
    if (guideObject) guideObject->SetActive(false);
    Clear();
}

void GuideController::Clear() {
    cell1Index = -1;
    cell2Index = -1;
    guidingExpand = false;
    guidingTips = false;
}

void GuideController::ShowGuideText(const std::string& message, float duration) {
    if (showTextRoutine) showTextRoutine.Stop();
    if (guideText) guideText->text.clear();
    showTextRoutine = StartRoutine(_ShowGuideText(message, duration));
}

engine::Routine GuideController::_ShowGuideText(std::string message, float duration) {
    if (!guideText || !scene()) co_return;
    scene()->tweens().Kill(TWEEN_ID);
    engine::DOFade(guideText, 1.0f, 0.5f)->SetId(TWEEN_ID);
    co_await engine::DOText(guideText, message, 0.5f)->SetId(TWEEN_ID);
    if (duration > 0) {
        co_await engine::Wait::Seconds(duration);
        engine::DOFade(guideText, 0.0f, 0.5f)->SetId(TWEEN_ID);
    }
}

}  // namespace game
