// ItemController.cpp: item presses and the item bar's placement.
#include "game/ItemController.h"

#include <memory>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Guide/GuideController.h"
#include "game/Item/Hammer.h"
#include "game/Sound/SoundManager.h"
#include "game/Widget/ExpandItemButtonDecorator.h"
#include "game/Widget/HammerItemButtonDecorator.h"
#include "game/Widget/ItemButton.h"
#include "game/Widget/TipsItemButtonDecorator.h"

namespace game {

namespace {
// The bar closes this share of the remaining distance every frame.
constexpr float kFollowRate = 0.05f;
}  // namespace

ItemController* ItemController::Instance() {
    return CurrentInstance<ItemController>();
}

bool ItemController::GuideFinished() const {
    return localData && localData->GetGameData()->guideFinish;
}

void ItemController::Play(SoundClip clip) const {
    if (soundManager) soundManager->PlaySound(clip);
}

void ItemController::Refuse(ItemButton* shaken) {
    if (shaken && shaken->node()->activeInHierarchy()) {
        engine::Node* target = shaken->node();
        // A shake under way is finished first so repeated presses cannot drift the button.
        if (engine::Scene* s = scene()) s->tweens().KillTarget(target, true);
        engine::DOShakePosition(target, 0.5f, {20, 20, 0}, 10, 90, false, true);
    }
    Play(SoundClip::NoEliminate);
}

void ItemController::Awake() {
    if (tipsButton) tipsButton->Decorator = std::make_unique<TipsItemButtonDecorator>(localData);
    if (expandButton) expandButton->Decorator = std::make_unique<ExpandItemButtonDecorator>();
    if (hammerButton)
        hammerButton->Decorator = std::make_unique<HammerItemButtonDecorator>(localData);
    if (scene()) Game::Of(*scene()).Register(this);
    const engine::Vec3 place = GuideFinished() ? targetPosition : guidePosition;
    node()->SetAnchoredPosition({place.x, place.y});
}

void ItemController::Update() {
    if (!GuideFinished()) return;
    GameController* board = gameController;
    if (!board || !board->boardRectTransform || !canvas) return;
    engine::Node* window = board->boardRectTransform;
    const float pivotY = canvas->InverseTransformPoint(window->position()).y;
    const float bottom = pivotY + window->rect().yMin();
    const float target = bottom - gapWidthBoard - node()->rect().height * 0.5f;
    engine::Vec3 pos = node()->localPosition();
    pos.y += (target - pos.y) * kFollowRate;
    node()->SetLocalPosition({0, pos.y, 0});
}

void ItemController::OnNormalLevel() {
    if (tipsButton) tipsButton->ShowNumberText();
    if (expandButton) expandButton->ShowNumberText();
}

void ItemController::OnGuideLevel() {
    if (tipsButton) tipsButton->HideNumberText();
    if (expandButton) expandButton->HideNumberText();
}

void ItemController::OnRestart() {
    for (ItemButton* b : {tipsButton, expandButton, hammerButton})
        if (b) b->HideExhaustedBadge();
}

void ItemController::OnTipsClick() {
    if (disableItem) return;
    if (hammer) hammer->CheckHammer();
    GuideController* guide = guideController;
    if (guide && guide->isGuidingTips()) guide->HideGuide();
    GameController* board = gameController;
    if (!board) return;
    // Nothing to hint points at the expansion instead, free of charge (at the hint itself while
    // the tutorial has not shown the expansion yet).
    auto nothingToHint = [this] {
        const bool expandShown = expandButton && expandButton->node()->activeInHierarchy();
        Refuse(expandShown ? expandButton : tipsButton);
    };
    if (!GuideFinished()) {
        // The tutorial's hints are free.
        if (board->CheckCanEliminate())
            board->FindRandomCanEliminate();
        else
            nothingToHint();
        return;
    }
    if (!tipsButton) return;
    if (tipsButton->IsExhausted()) {
        Refuse(tipsButton);
    } else if (board->CheckCanEliminate()) {
        tipsButton->UseItem();
        board->FindRandomCanEliminate();
        Play(SoundClip::Tips);
    } else {
        nothingToHint();
    }
}

void ItemController::OnExpandClick() {
    // Only a board in play grows: one that has ended (a stage cleared, the game lost) or is
    // being restarted would spend an expansion on a board that is going.
    if (disableItem || (stateManager && !stateManager->InState(GameState::GAMING))) return;
    if (hammer) hammer->CheckHammer();
    GuideController* guide = guideController;
    if (guide && guide->isGuidingExpand()) guide->HideGuide();
    GameController* board = gameController;
    if (!board) return;
    // A second press in the frame an expansion starts counts as one during it.
    if (board->ExpansionPending()) return;
    // A board at its size limit refuses the press as if no expansion were left.
    if (!board->CanExpand()) {
        Refuse(expandButton);
        return;
    }
    if (!GuideFinished()) {
        StartRoutine(board->ExpandBoard());
        return;
    }
    if (expandButton && !expandButton->IsExhausted() && expandButton->UseItem())
        StartRoutine(board->ExpandBoard());
    else
        Refuse(expandButton);
}

void ItemController::OnHammerClick() {
    if (disableItem || !hammer || hammer->Selected()) return;
    if (!hammerButton) return;
    if (hammerButton->IsExhausted()) {
        Refuse(hammerButton);
        return;
    }
    // Nothing is spent yet: one hammer goes per knocked cell.
    hammer->Select();
}

bool ItemController::UseHammer() {
    if (!hammerButton || hammerButton->IsExhausted()) return false;
    return hammerButton->UseItem();
}

bool ItemController::TakeCellTap(Cell* cell) {
    // A knock under way owns the taps on cells until the hammer is home: another would spend a
    // hammer without removing anything.
    if (hammer && hammer->KnockUnderWay()) return true;
    if (!hammer || !hammer->Selected() || !hammerButton || hammerButton->IsExhausted())
        return false;
    hammerSpending.Emit(cell);
    if (!UseHammer()) return false;
    hammer->knockCell(cell);
    return true;
}

}  // namespace game
