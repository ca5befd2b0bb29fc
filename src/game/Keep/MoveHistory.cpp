// MoveHistory.cpp: pictures before each move, and taking the last move back.
#include "game/Keep/MoveHistory.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Item/Hammer.h"
#include "game/ItemController.h"
#include "game/Keep/RestoreMap.h"
#include "game/ScoreController.h"
#include "game/Sound/SoundManager.h"
#include "game/Widget/ItemButton.h"

namespace game {

bool MoveHistory::Allowed() const {
    if (!localData) return false;
    const GameData* record = localData->GetGameData();
    return record->AllowUndo() && record->GuideFinish();
}

bool MoveHistory::CanUndo() const {
    if (!Allowed() || entries_.empty() || !gameController) return false;
    if (stateManager && !stateManager->InState(GameState::GAMING)) return false;
    // A picked-up or flying hammer would land on a board that changed under it.
    if (const Hammer* hammer = itemController ? itemController->hammer : nullptr)
        if (hammer->Selected() || hammer->KnockUnderWay()) return false;
    return true;
}

void MoveHistory::OnMoveStarting(BoardMove move) {
    if (!Allowed() || !gameController) return;
    Entry entry{move, gameController->Picture(), scoreController ? scoreController->Score() : 0};
    bytes_ += entry.before.size();
    entries_.push_back(std::move(entry));
    while (bytes_ > kMaxBytes && entries_.size() > 1) {
        bytes_ -= entries_.front().before.size();
        entries_.pop_front();
    }
}

void MoveHistory::Clear() {
    entries_.clear();
    bytes_ = 0;
}

void MoveHistory::Undo() {
    if (!CanUndo()) {
        if (control) {
            if (engine::Scene* s = scene()) {
                s->tweens().KillTarget(control, true);
                if (controlGroup) s->tweens().KillTarget(controlGroup, true);
            }
            // For less motion the control dims and comes back; its shake, at no strength,
            // still draws what it draws from the shared random stream.
            const bool quiet = Quiet() && controlGroup;
            if (quiet)
                engine::DOFade(controlGroup, 0.15f, 0.2f)
                    ->SetEase(engine::Ease::Linear)
                    ->SetLoops(2, engine::LoopType::Yoyo);
            engine::DOShakePosition(control, 0.4f,
                                    quiet ? engine::Vec3{0, 0, 0} : engine::Vec3{16, 0, 0}, 10, 0,
                                    false, true);
        }
        if (soundManager) soundManager->PlaySound(SoundClip::CellError);
        return;
    }
    Entry entry = std::move(entries_.back());
    entries_.pop_back();
    bytes_ -= entry.before.size();
    const int spentAt = SpentAt(entry);
    gameController->RestorePicture(entry.before);
    if (scoreController) scoreController->TakeBackTo(entry.score);
    if (ItemController* items = itemController) {
        ItemButton* spent = entry.move == BoardMove::Knock       ? items->hammerButton
                            : entry.move == BoardMove::Expansion ? items->expandButton
                                                                 : nullptr;
        if (spent) {
            returningItem.Emit();
            spent->SetItem(spent->GetItemCount() + 1);
            // What was spent flies back from where it was used: the hammer from the cell it
            // knocked, the expansion's icon from the first of the rows it added.
            engine::Node* piece = entry.move == BoardMove::Knock
                                      ? (items->hammer ? items->hammer->node() : nullptr)
                                      : spent->node()->Find("Icon");
            if (spentAt >= 0 && piece && !Quiet())
                FlyBack(piece, gameController->SlotPosition(spentAt));
            GiveBack(spent->node());
        }
    }
    if (soundManager) soundManager->PlaySound(SoundClip::ButtonClick);
    undone.Emit();
}

int MoveHistory::SpentAt(const Entry& entry) const {
    if (!gameController) return -1;
    const BoardPicture now = gameController->Picture();
    if (entry.move == BoardMove::Expansion)
        return entry.before.size() < now.size() ? static_cast<int>(entry.before.size()) : -1;
    if (entry.move != BoardMove::Knock) return -1;
    // The knocked cell: a digit before that is empty now, or gone with its row (its place once
    // the picture is back).
    const std::vector<int> from = MapRestoredPositions(entry.before, now);
    for (size_t b = 0; b < from.size(); ++b)
        if (entry.before.Value(b) != 0 &&
            (from[b] < 0 || now.Value(static_cast<size_t>(from[b])) == 0))
            return static_cast<int>(b);
    return -1;
}

void MoveHistory::FlyBack(engine::Node* piece, engine::Vec3 fromWorld) {
    engine::Node* parent = piece->parent();
    engine::Scene* s = scene();
    if (!parent || !s) return;
    s->tweens().KillTarget(piece, true);
    const engine::Vec3 home = piece->localPosition();
    piece->SetLocalPosition(parent->InverseTransformPoint(fromWorld));
    engine::DOLocalMove(piece, home, kFlyBackSeconds)->SetEase(engine::Ease::InOutQuad);
}

bool MoveHistory::Quiet() const {
    return gameController && gameController->reducedMotion;
}

void MoveHistory::GiveBack(engine::Node* button) {
    // The item lands back on its button: the button takes it with a bounce (for less motion, a
    // brief glow of its face) while its count counts up.
    engine::Scene* s = scene();
    if (!button || !s) return;
    s->tweens().Kill(kGiveBackTag, true);
    if (Quiet()) {
        auto* face = button->GetComponent<engine::Image>();
        if (!face) return;
        const engine::Color was = face->color;
        engine::DOColor(face, engine::Color::White().WithAlpha(was.a), 0.15f)
            ->SetLoops(2, engine::LoopType::Yoyo)
            ->SetId(kGiveBackTag);
        return;
    }
    const engine::Vec3 rest = button->localScale();
    auto seq = engine::Seq();
    seq->SetTarget(button);
    seq->Append(engine::DOScale(button, rest * 1.18f, 0.12f)->SetEase(engine::Ease::OutQuad));
    seq->Append(engine::DOScale(button, rest, 0.2f)->SetEase(engine::Ease::InOutQuad));
    seq->SetId(kGiveBackTag);
}

void MoveHistory::Update() {
    const bool allowed = Allowed();
    if (control && control->activeSelf() != allowed) control->SetActive(allowed);
    if (!allowed) {
        // Turned off, the history goes: turned on again later, it starts from that move.
        if (!entries_.empty()) Clear();
        return;
    }
    const bool ready = CanUndo();
    if (controlGroup) controlGroup->alpha = ready ? 1.0f : kIdleAlpha;
    if (showReady && shownReady_ != static_cast<int>(ready)) {
        shownReady_ = ready;
        showReady(ready);
    }
}

}  // namespace game
