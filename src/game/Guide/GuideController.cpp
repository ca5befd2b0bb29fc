// GuideController.cpp: the idle timer, the guide text, and the hand that follows a pair of
// cells or points at an item button.
#include "game/Guide/GuideController.h"

#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameStateManager.h"
#include "game/Texts.h"

namespace game {

namespace {
// Moves a pointing hand between cells and buttons, types and fades a line of text, and keeps an
// idle deadline. Each frame Update picks the cell of the stored pair still to be tapped and glides
// the hand there; pointing at a button first clears that pair, or the next frame would pull the
// hand back. The text runs apart from the hand, as one routine whose tweens share TWEEN_ID so that
// they can be stopped together.
constexpr float kBoardGoneFadeSeconds = 0.3f;
constexpr float kMoveDuration = 0.3f;
// The glide arcs through a midpoint lifted toward the viewer (the view looks along +z).
constexpr float kArcLift = -10.0f;
constexpr int kPathSamples = 10;
constexpr float kBlockedTextSeconds = 1.0f;

// A null view counts as holding no digit, so callers can pass a lookup result unchecked.
bool HoldsDigit(const Cell* c) {
    return c && !c->IsEmpty();
}
}  // namespace

GuideController* GuideController::Instance() {
    return CurrentInstance<GuideController>();
}

void GuideController::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
}

void GuideController::Update() {
    UpdateHand();
}

void GuideController::ResetShowGuideTime() {
    // At fixed time 10 with a draw of 6, the deadline is 16.
    nextShowGuideTime = static_cast<float>(engine::GetTime().fixedTime) +
                        static_cast<float>(engine::Svc().random->RangeInclusive(5, 7));
}

void GuideController::OnPairRemoved() {
    ResetShowGuideTime();
    if (guidingTips) HideGuide();
}

void GuideController::ShowBlockedPair() {
    ShowGuideText(texts::kBlockedPair, kBlockedTextSeconds);
}

bool GuideController::NeedShowGuide() const {
    if (nextShowGuideTime <= 0) return false;
    if (stateManager && !stateManager->InState(GameState::GAMING)) return false;
    return static_cast<float>(engine::GetTime().fixedTime) > nextShowGuideTime;
}

void GuideController::SetCurrentCellIndex(int first, int second) {
    cell1Index = first;
    cell2Index = second;
}

void GuideController::UpdateHand() {
    if (cell1Index == -1 || cell2Index == -1) return;
    GameController* board = gameController;
    if (!board) return;
    const Cell* first = board->GetCellByIndex(cell1Index);
    const Cell* second = board->GetCellByIndex(cell2Index);
    const Cell* selected = board->firstSelectedCell;
    int target;
    // The first cell is preferred; once it is selected or empty, the hand goes to the second. With
    // neither left to tap, it stays where it is.
    if (HoldsDigit(first) && first != selected)
        target = cell1Index;
    else if (HoldsDigit(second) && second != selected)
        target = cell2Index;
    else
        return;
    // currentCellIndex changes only when a glide ends, so this calls ShowAtCell on each frame of
    // the glide; the movingIndex test there keeps it from restarting.
    if (target != currentCellIndex) ShowAtCell(target);
}

void GuideController::ShowAtCell(int index) {
    if (movingTween && movingTween->IsActive()) {
        if (movingIndex == index) return;
        movingTween->Kill(false);
        movingTween.reset();
    }
    movingIndex = index;
    Cell* cell = gameController ? gameController->GetCellByIndex(index) : nullptr;
    if (!cell) return;
    engine::Weak<GuideController> self(this);
    // If the hand was hidden, it jumps and the callback is not run, so the next frame starts a
    // glide to the same point, and its end records the index.
    ShowAtPoint(CellPoint(*cell->node()), [self, index] {
        if (GuideController* g = self.Get()) g->currentCellIndex = index;
    });
}

engine::Vec3 GuideController::CellPoint(const engine::Node& cell) const {
    // The fingertip goes toward the cell's lower right corner, in proportion to its size, so the
    // digit in its middle stays in sight on small and large cells alike.
    const engine::Rect r = cell.rect();
    // With a share of 0.25 and a cell spanning -50 to 50 both ways, the tip is at (25, -25).
    const engine::Vec3 tip = cell.TransformPoint(
        {r.x + r.width * (0.5f + cellTipShare), r.y + r.height * (0.5f - cellTipShare), 0});
    // tipOffset is in the parent's units, so it is subtracted in parent space and the result
    // turned back to world space.
    const engine::Vec3 hand = guideObject && guideObject->parent()
                                  ? guideObject->parent()->TransformPoint(
                                        guideObject->parent()->InverseTransformPoint(tip) -
                                        engine::Vec3(tipOffset.x, tipOffset.y, 0))
                                  : tip - engine::Vec3(tipOffset.x, tipOffset.y, 0);
    return hand;
}

void GuideController::ShowAtRectTransform(engine::Node* target, std::function<void()> callback) {
    if (!target) return;
    ShowAtPoint(target->position(), std::move(callback));
}

void GuideController::ShowAtPoint(engine::Vec3 to, std::function<void()> callback) {
    if (!guideObject) return;
    if (!guideObject->activeSelf()) {
        guideObject->SetPosition(to);
        guideObject->SetActive(true);
        return;
    }
    // The path is built in world space and handed to the local-position tween in the hand's
    // parent space, so the arc is right whatever the parent's transform.
    const engine::Vec3 from = guideObject->position();
    engine::Vec3 mid = (from + to) * 0.5f;
    mid.z += kArcLift;
    std::vector<engine::Vec3> points = {from, mid, to};
    if (const engine::Node* parent = guideObject->parent())
        for (engine::Vec3& p : points)
            p = parent->InverseTransformPoint(p);
    engine::Weak<GuideController> self(this);
    movingTween = engine::DOLocalPath(guideObject, std::move(points), kMoveDuration, kPathSamples)
                      ->SetEase(engine::Ease::Linear)
                      ->OnComplete([self, callback = std::move(callback)] {
                          if (GuideController* g = self.Get()) {
                              // Cleared before the callback, which runs even when the controller
                              // is gone and so must guard its own captures.
                              g->movingTween.reset();
                              g->movingIndex = -1;
                          }
                          if (callback) callback();
                      });
}

void GuideController::GuideToTips() {
    // A repeated call returns here, so the glide under way is not started afresh.
    if (guidingTips) return;
    SetCurrentCellIndex(-1, -1);
    guidingExpand = false;
    guidingTips = true;
    // Activating the hand first makes ShowAtPoint glide from its last position instead of jumping.
    ShowGuide();
    ShowAtRectTransform(tipsButton, nullptr);
}

void GuideController::GuideToExpand() {
    if (guidingExpand) return;
    SetCurrentCellIndex(-1, -1);
    guidingExpand = true;
    guidingTips = false;
    ShowGuide();
    ShowAtRectTransform(expandButton, nullptr);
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
    // Emptied at once, so the old message does not linger until the new one is typed.
    if (guideText) guideText->text.clear();
    showTextRoutine = StartRoutine(_ShowGuideText(message, duration));
}

void GuideController::FadeOutText() {
    if (!guideText || !scene() || guideText->color.a <= 0) return;
    // A fade-in still running would work against this fade on the same alpha.
    scene()->tweens().Kill(TWEEN_ID);
    engine::DOFade(guideText, 0.0f, kBoardGoneFadeSeconds)->SetId(TWEEN_ID);
}

// The message is taken by value because the routine outlives the call that started it. Fade-in and
// typing run together, so a duration of 1 takes about 0.5 + 1 + 0.5 = 2 seconds; a duration of 0
// leaves the text showing.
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
