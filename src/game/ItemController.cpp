// ItemController.cpp: item presses and the item bar's placement.
#include "game/ItemController.h"

#include <memory>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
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
ItemController* g_instance = nullptr;

// The bar closes this share of the remaining distance every frame.
constexpr float kFollowRate = 0.05f;

bool GuideFinished() {
    return GameLocalDataManager::Instance()->GetGameData()->guideFinish;
}

void Play(SoundClip clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(clip);
}
}  // namespace

ItemController* ItemController::Instance() {
    return g_instance;
}

GameController* ItemController::Board() const {
    return gameController ? gameController : GameController::Instance();
}

void ItemController::Awake() {
    if (tipsButton) tipsButton->Decorator = std::make_unique<TipsItemButtonDecorator>();
    if (expandButton) expandButton->Decorator = std::make_unique<ExpandItemButtonDecorator>();
    if (hammerButton) hammerButton->Decorator = std::make_unique<HammerItemButtonDecorator>();
    g_instance = this;
    const engine::Vec3 place = GuideFinished() ? targetPosition : guidePosition;
    node()->SetAnchoredPosition({place.x, place.y});
}

void ItemController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void ItemController::Update() {
    if (!GuideFinished()) return;
    GameController* board = Board();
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

void ItemController::OnTipsClick() {
    if (disableItem) return;
    if (hammer) hammer->CheckHammer();
    GuideController* guide = GuideController::Instance();
    if (guide && guide->isGuidingTips()) guide->HideGuide();
    GameController* board = Board();
    if (!board) return;
    if (!GuideFinished()) {
        // The tutorial's hints are free.
        board->FindRandomCanEliminate();
        return;
    }
    if (!tipsButton || tipsButton->IsExhausted()) return;
    if (board->CheckCanEliminate()) {
        tipsButton->UseItem();
        board->FindRandomCanEliminate();
        Play(SoundClip::Tips);
    } else {
        // Nothing to hint: point at the expansion instead, free of charge.
        if (expandButton) {
            engine::Node* target = expandButton->node();
            // A shake under way is finished first so repeated presses cannot drift the button.
            if (engine::Scene* s = scene()) s->tweens().KillTarget(target, true);
            engine::DOShakePosition(target, 0.5f, {20, 20, 0}, 10, 90, false, true);
        }
        Play(SoundClip::NoEliminate);
    }
}

void ItemController::OnExpandClick() {
    if (disableItem || GameStateManager::Instance()->InState(GameState::EXPANDING)) return;
    if (hammer) hammer->CheckHammer();
    GuideController* guide = GuideController::Instance();
    if (guide && guide->isGuidingExpand()) guide->HideGuide();
    GameController* board = Board();
    if (!board) return;
    if (!GuideFinished()) {
        StartRoutine(board->ExpandBoard());
        return;
    }
    if (expandButton && !expandButton->IsExhausted() && expandButton->UseItem())
        StartRoutine(board->ExpandBoard());
}

void ItemController::OnHammerClick() {
    if (disableItem || !hammer || hammer->Selected()) return;
    if (!hammerButton || hammerButton->IsExhausted()) return;
    // Nothing is spent yet: one hammer goes per knocked cell.
    hammer->Select();
}

bool ItemController::UseHammer() {
    if (!hammerButton || hammerButton->IsExhausted()) return false;
    return hammerButton->UseItem();
}

}  // namespace game
