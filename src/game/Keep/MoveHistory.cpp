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
#include "game/ScoreController.h"
#include "game/Sound/SoundManager.h"
#include "game/Widget/ItemButton.h"

namespace game {

// Stores the board and score ahead of each move in a queue, newest at the back, and puts the
// newest back on undo. OnMoveStarting has to run before the board changes, because it pictures the
// board as it stands. Allowed gates recording, undoing and the control's visibility alike. bytes_
// equals the summed sizes of the stored pictures, so whatever adds or drops entries must adjust
// both.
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
    // Counted before the move below, which may leave entry.before empty.
    bytes_ += entry.before.size();
    entries_.push_back(std::move(entry));
    // Drops the oldest pictures first but never the newest, even if it alone passes the limit.
    // With 900 positions a picture, 18641 fit in the 16777216 bytes, and the next push drops one.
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
            if (engine::Scene* s = scene()) s->tweens().KillTarget(control, true);
            engine::DOShakePosition(control, 0.4f, {16, 0, 0}, 10, 0, false, true);
        }
        if (soundManager) soundManager->PlaySound(SoundClip::CellError);
        return;
    }
    // Taken off the history before the restore, so code that reacts to the restored board already
    // finds this move gone.
    Entry entry = std::move(entries_.back());
    entries_.pop_back();
    bytes_ -= entry.before.size();
    gameController->RestorePicture(entry.before);
    if (scoreController) scoreController->TakeBackTo(entry.score);
    if (ItemController* items = itemController) {
        ItemButton* spent = entry.move == BoardMove::Knock       ? items->hammerButton
                            : entry.move == BoardMove::Expansion ? items->expandButton
                                                                 : nullptr;
        if (spent) {
            // Emitted with board and score back but the count not yet raised, so a listener can
            // save the earlier board before the count changes.
            returningItem.Emit();
            spent->SetItem(spent->GetItemCount() + 1);
        }
    }
    if (soundManager) soundManager->PlaySound(SoundClip::ButtonClick);
    undone.Emit();
}

void MoveHistory::Update() {
    const bool allowed = Allowed();
    if (control && control->activeSelf() != allowed) control->SetActive(allowed);
    if (!allowed) {
        // Turned off, the history goes: turned on again later, it starts from that move.
        if (!entries_.empty()) Clear();
        return;
    }
    if (controlGroup) controlGroup->alpha = CanUndo() ? 1.0f : kIdleAlpha;
}

}  // namespace game
