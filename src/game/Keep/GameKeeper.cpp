// GameKeeper.cpp: the kept game's saves and its hand-over at launch.
#include "game/Keep/GameKeeper.h"

#include <string>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Item/Hammer.h"
#include "game/ScoreController.h"
#include "game/Widget/ItemButton.h"

namespace game {

bool GameKeeper::On() const {
    return localData && localData->GetGameData()->KeepGame();
}

std::optional<KeptBoard> GameKeeper::TakeKeptBoard() {
    if (!On()) return std::nullopt;
    const GameData* record = localData->GetGameData();
    if (!record->levelData) return std::nullopt;
    std::string why;
    std::optional<KeptBoard> kept = KeptBoard::FromLevelData(*record->levelData, why);
    if (!why.empty()) engine::LogWarning("kept game ignored: " + why);
    return kept;
}

KeptBoard GameKeeper::Current() const {
    const Cell* target = hammer ? hammer->CellToStrike() : nullptr;
    return Kept(target && target->IsOnBoard() ? target->Index() : -1);
}

KeptBoard GameKeeper::Kept(int knocked) const {
    KeptBoard kept;
    if (gameController) kept.board = gameController->Picture();
    if (knocked >= 0 && static_cast<size_t>(knocked) < kept.board.size()) {
        uint8_t& at = kept.board.positions[static_cast<size_t>(knocked)];
        at = BoardPicture::Position(0, at & ~BoardPicture::kEmptyBit);
    }
    if (scoreController) {
        kept.stage = scoreController->Stage();
        kept.score = scoreController->Score();
    }
    kept.expandLeft = expandButton ? expandButton->GetItemCount() : 0;
    // Taken at the press, made a frame later.
    if (gameController && gameController->ExpansionPending()) ++kept.expandLeft;
    return kept;
}

bool GameKeeper::Elsewhere() {
    if (!localData->KeptElsewhere()) return false;
    if (!told_) {
        told_ = true;
        if (engine::Scene* s = scene()) s->RequestRedraw();  // heard between frames, maybe
        keptElsewhere.Emit();
    }
    return true;
}

void GameKeeper::OnKeptElsewhere() {
    if (On()) Elsewhere();
}

void GameKeeper::Start() {
    scene()->SetLateStep(this, [this] {
        if (playing_ && !told_ && On()) Elsewhere();
    });
}

bool GameKeeper::Keeping() {
    // A restart under way has no game to keep; the next deal keeps the new one. A newer game
    // that another copy keeps is not written over.
    return playing_ && On() && !Elsewhere() &&
           !(stateManager && stateManager->InState(GameState::RESTARTING));
}

void GameKeeper::Keep() {
    if (!Keeping()) return;
    localData->GetGameData()->SetLevelData(Current().ToLevelData());
}

void GameKeeper::OnHammerSpending(Cell* cell) {
    if (!Keeping() || !cell || !cell->IsOnBoard()) return;
    // Set without a write of its own: the count's save that follows writes both.
    localData->GetGameData()->levelData = Kept(cell->Index()).ToLevelData();
}

void GameKeeper::OnItemReturning() {
    if (!Keeping()) return;
    localData->GetGameData()->levelData = Current().ToLevelData();
}

void GameKeeper::OnDealt() {
    // The tutorial's boards are not a game to keep.
    playing_ = localData && localData->GetGameData()->GuideFinish();
    Keep();
}

void GameKeeper::OnGameEnded() {
    playing_ = false;
    if (!On() || Elsewhere()) return;
    GameData* record = localData->GetGameData();
    if (record->levelData && record->levelData->Empty()) return;
    record->SetLevelData(LevelData{});
}

}  // namespace game
