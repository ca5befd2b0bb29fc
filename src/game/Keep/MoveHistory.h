// MoveHistory.h: the undo of the board's moves, when the player allows it: each removal, knock
// and expansion of the board in play can be taken back, one at a time, to the board's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/Component.h"
#include "engine/Signal.h"
#include "game/Board/BoardPicture.h"
#include "game/GameController.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {

class GameLocalDataManager;
class GameStateManager;
class ItemController;
class ScoreController;
class SoundManager;

// Before every move the board's picture is taken with the score; an undo puts the last one back
// through the board's grid (GameController::RestorePicture), takes the move's points off and
// returns the hammer or the expansion it spent (a hint is not returned). The history begins
// with each new board and ends at a cleared stage, at game over and at a restart, so an undo
// never crosses them; the best score is written only at game over, so nothing written is ever
// taken back. It is held in memory only: a resumed game starts with an empty history.
class MoveHistory : public engine::Behaviour {
  public:
    // The most memory the pictures may take (one byte a position each); past it the oldest
    // moves can no longer be taken back. Boards of normal play keep thousands of moves.
    static constexpr size_t kMaxBytes = 16u << 20;
    // How the control looks with nothing it may take back now (its look changes too).
    static constexpr float kIdleAlpha = 0.8f;

    // Set by the scene builder.
    GameController* gameController = nullptr;
    ScoreController* scoreController = nullptr;
    ItemController* itemController = nullptr;  // the hammer and the counts given back
    GameStateManager* stateManager = nullptr;
    GameLocalDataManager* localData = nullptr;
    SoundManager* soundManager = nullptr;
    engine::Node* control = nullptr;  // the HUD's undo button, shown while undo is allowed
    engine::CanvasGroup* controlGroup = nullptr;
    // Gives the control its look for whether a press now would take a move back.
    std::function<void(bool ready)> showReady;

    // An undo was made (the board, the score and the counts are back).
    engine::Signal<> undone;
    // An undo has put the board back and is about to return the item its move spent (a
    // hammer's count is written at once).
    engine::Signal<> returningItem;

    // Whether the switch is on and a normal game is in play (the control is shown).
    bool Allowed() const;
    // Whether a press now would take a move back: something to take back, the board at rest
    // (no expansion, restart or end of board under way) and the hammer at home.
    bool CanUndo() const;
    size_t Steps() const { return entries_.size(); }
    // Bound to the control: takes the last move back, or shakes the control and sounds a
    // refusal when it cannot.
    void Undo();

    // Heard from the board and the flow (BuildHud wires them).
    void OnMoveStarting(BoardMove move);
    void Clear();

    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    static constexpr const char* kGiveBackTag = "undo_give_back";
    static constexpr float kFlyBackSeconds = 0.45f;
    struct Entry {
        BoardMove move;
        BoardPicture before;
        int32_t score;
    };
    bool Quiet() const;
    void GiveBack(engine::Node* button);
    // The position (once the picture is back) where the move used its item, or -1.
    int SpentAt(const Entry& entry) const;
    // `piece` flies from that point in the world to its place on its button.
    void FlyBack(engine::Node* piece, engine::Vec3 fromWorld);
    std::deque<Entry> entries_;
    int shownReady_ = -1;  // the look last given: -1 none yet
    size_t bytes_ = 0;
};

}  // namespace game
