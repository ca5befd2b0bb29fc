// GameKeeper.h: keeps the game in progress in the user record when the player wants it kept, and
// hands it to the next launch.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Signal.h"
#include "game/Keep/KeptBoard.h"

namespace game {

class Cell;
class GameController;
class GameLocalDataManager;
class GameStateManager;
class Hammer;
class ItemButton;
class ScoreController;

// Every change a player could not make again by hand (a removal, a knock, an expansion, an undo,
// a new board) goes to the record's snapshot at once, through the record's one atomic write, so
// a launch after a crash or a killed tab finds the board that was last shown. A game that ends
// leaves nothing behind. With the switch off nothing is read or written. Of two copies of the
// game on one record, the one that moved last holds the kept game; the other, once it learns
// that, keeps nothing more instead of writing its older board over it.
class GameKeeper : public engine::Behaviour {
  public:
    // Set by the scene builder.
    GameController* gameController = nullptr;
    ScoreController* scoreController = nullptr;
    ItemButton* expandButton = nullptr;  // the board's expansions left
    Hammer* hammer = nullptr;            // a knock under way
    GameStateManager* stateManager = nullptr;
    GameLocalDataManager* localData = nullptr;

    // The game the record keeps, when the switch is on and it holds one that holds together; a
    // damaged one is ignored with one log line and left for the next save to replace.
    std::optional<KeptBoard> TakeKeptBoard();
    // Writes the game in play to the record, if the switch is on and a game is in play.
    void Keep();
    // The game in play, as it would be kept. An item is kept with the board it was spent on: a
    // knock under way is kept as struck, an expansion pressed but not yet made as not spent.
    KeptBoard Current() const;

    // Heard from the board, the items and the flow (BuildHud wires them).
    void OnDealt();
    void OnGameEnded();
    // The hammer's count is written at the tap, the board at the impact a second later: the
    // record that write carries already holds the board the knock leaves, so a launch after a
    // crash at any moment finds the hammer spent and the cell gone, or neither.
    void OnHammerSpending(Cell* cell);
    // Likewise an undo's hammer comes back with the board from before its knock.
    void OnItemReturning();
    // Heard from the record's store: another copy of the game (a tab, a process) kept a newer
    // game. This copy keeps nothing more, so the newer game is not written over, and says so.
    void OnKeptElsewhere();

    // Raised once, when this copy stops keeping because the game goes on elsewhere.
    engine::Signal<> keptElsewhere;

    // While a game is kept, looks each frame whether the store's thread has learnt that the game
    // goes on elsewhere, so the player hears it at the move that found it out. A late step, not
    // an Update: the look changes nothing, so a frame at rest stays one.
    void Start() override;
    bool WantsUpdate() const override { return false; }

  private:
    bool On() const;
    // Whether moves are kept now: a game in play, no restart under way, and no newer game kept
    // by another copy (which tells the player the first time).
    bool Keeping();
    // Current(), with this position also knocked out (-1: none).
    KeptBoard Kept(int knocked) const;
    // Whether the game goes on elsewhere; tells the player the first time.
    bool Elsewhere();
    bool told_ = false;
    // From a normal board's deal until its game ends: the stretch in which there is a game to
    // keep (a cleared board counts, its next stage not dealt yet).
    bool playing_ = false;
};

}  // namespace game
