// Hammer.cpp: pick-up, flight, knock and return of the hammer.
#include "game/Item/Hammer.h"

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/Widget/ItemButton.h"

namespace game {

namespace {
constexpr float kPickUpSeconds = 0.5f;
constexpr float kFlySeconds = 0.5f;
constexpr float kReturnSeconds = 0.3f;
// A picked-up hammer closes this share of the way to its hovering place every frame.
constexpr float kHoverFollow = 0.2f;
constexpr float kHintFade = 0.25f;
}  // namespace

void Hammer::Awake() {
    if (!animator) animator = node()->GetComponent<engine::Animator>();
    if (!button) button = node()->GetComponent<engine::Button>();
    SetButtonEnabled(false);
}

void Hammer::Start() {
    originPosition = node()->localPosition();
    if (!hammerLayer && scene()) hammerLayer = scene()->Find(kLayerPath);
    if (heldHint) heldHint->alpha = 0;
}

void Hammer::Update() {
    // Held and idle: hover clear of the button, wherever the bar has moved since.
    if (!hovers || !selected || knockUnderWay_) return;
    engine::Node* home = HomeButton();
    if (!home) return;
    engine::Node* self = node();
    const engine::Vec3 target = home->TransformPoint(heldOffset);
    const engine::Vec3 at = self->position();
    self->SetPosition(at + (target - at) * kHoverFollow);
}

void Hammer::ShowHeldHint(bool on) {
    if (!heldHint) return;
    if (engine::Scene* s = scene()) s->tweens().KillTarget(heldHint, false);
    engine::DOFade(heldHint, on ? 1.0f : 0.0f, kHintFade);
}

engine::Node* Hammer::HomeButton() const {
    return hammerButton ? hammerButton->node() : nullptr;
}

void Hammer::SetButtonEnabled(bool on) {
    if (button) {
        button->SetEnabled(on);
        button->interactable = on;
    }
    // At rest the hammer sits on its item button and must let taps through to it.
    if (auto* g = node()->GetComponent<engine::Graphic>()) g->raycastTarget = on;
}

void Hammer::Select() {
    engine::LogMessage("Select");
    engine::Node* self = node();
    if (hammerLayer) self->SetParent(hammerLayer, true);
    if (engine::Scene* s = scene()) s->tweens().KillTarget(self, false);
    engine::DOScale(self, engine::Vec3{1, 1, 1}, kPickUpSeconds);
    selected = true;
    SetButtonEnabled(true);
    ShowHeldHint(true);
}

void Hammer::UnSelect() {
    engine::LogMessage("UnSelect");
    if (!selected) return;
    engine::Node* self = node();
    if (engine::Scene* s = scene()) s->tweens().KillTarget(self, false);
    engine::DOScale(self, engine::Vec3{restScale, restScale, restScale}, kPickUpSeconds);
    if (engine::Node* home = HomeButton()) {
        self->SetParent(home, false);
        self->SetLocalPosition(originPosition);
        SitBeneathBadge();
    }
    selected = false;
    SetButtonEnabled(false);
    ShowHeldHint(false);
}

void Hammer::SitBeneathBadge() {
    engine::Node* self = node();
    engine::Node* badge = hammerButton ? hammerButton->itemCountTransform : nullptr;
    if (!badge || !self->parent() || badge->parent() != self->parent()) {
        self->SetAsFirstSibling();
        return;
    }
    const int at = badge->GetSiblingIndex();
    // Taken out first, the hammer leaves a gap below the badge when it stood below it.
    self->SetSiblingIndex(self->GetSiblingIndex() < at ? at - 1 : at);
}

void Hammer::CheckHammer() {
    if (selected && !selectedCell) UnSelect();
}

void Hammer::OnClick() {
    CheckHammer();
}

void Hammer::knockCell(Cell* cell) {
    if (!cell) return;
    knockStarted.Emit();
    StartRoutine(Knock(cell));
}

engine::Routine Hammer::Knock(Cell* cell) {
    // Cleared however the routine ends, stopped with its host included.
    knockUnderWay_ = true;
    struck_ = false;
    struct UnderWay {
        bool& flag;
        ~UnderWay() { flag = false; }
    } underWay{knockUnderWay_};
    engine::Node* self = node();
    knocking = true;
    selectedCell = cell;
    // The cell's view stays made during the flight even if the board scrolls it away.
    GameController* board = gameController;
    if (board) board->HoldView(cell);
    struct Held {
        engine::Weak<GameController> board;
        engine::Weak<Cell> cell;
        ~Held() {
            if (board && cell) board->ReleaseView(cell.Get());
        }
    } held{board, cell};
    ShowHeldHint(false);
    if (engine::Scene* s = scene()) s->tweens().KillTarget(self, false);
    engine::Node* layer = hammerLayer ? hammerLayer : self->parent();
    const engine::Vec3 target = layer->InverseTransformPoint(cell->node()->position());
    co_await engine::DOLocalMove(self, target, kFlySeconds);
    if (animator) animator->Play("HammerKnock");
    // OnKnock removes the cell at the impact; OnKnockEnd lets the hammer go home.
    co_await engine::Wait::Until([this] { return !knocking; });
    if (animator) animator->Play("HammerIdle");
    engine::Node* home = HomeButton();
    if (home) self->SetParent(home, true);
    engine::DOScale(self, engine::Vec3{restScale, restScale, restScale}, kReturnSeconds);
    co_await engine::DOLocalMove(self, originPosition, kReturnSeconds);
    if (home) SitBeneathBadge();
    selectedCell.Reset();
    selected = false;
    SetButtonEnabled(false);
}

void Hammer::OnKnock() {
    struck_ = true;
    Cell* cell = selectedCell.Get();
    GameController* board = gameController;
    // A cell whose row left the board during the flight no longer names a board position.
    if (!cell || !board || !cell->IsOnBoard()) return;
    board->OnlyEliminateOneCell(cell);
}

void Hammer::OnKnockEnd() {
    knocking = false;
}

}  // namespace game
