// GameStateManager.h: the game state (playing, expanding, restarting, board over) and its holder.
#pragma once

#include <cstdint>

namespace game {

enum class GameState : int32_t {
    GAMING = 0,      // play goes on; taps, state checks and hints work
    EXPANDING = 1,   // an expansion is running
    RESTARTING = 2,  // a restart is running
    GAMEOVER = 3,    // play on this board has ended (stage cleared or game lost)
};

// One per game (a member of Game), kept for the whole run; never reset.
class GameStateManager {
  public:
    // The holder of the current scene's game (defined with Game).
    static GameStateManager* Instance();

    game::GameState GameState() const { return _gameState; }
    void SetState(game::GameState gameState) { _gameState = gameState; }
    void Enter(game::GameState state) { _gameState = state; }
    bool InState(game::GameState state) const { return _gameState == state; }
    // Only an expansion is ever refused, and only outside GAMING.
    bool CheckEnter(game::GameState gameState) const;

  private:
    game::GameState _gameState = game::GameState::GAMING;
};

// Text form of a state ("GAMING", ...), used by logs and the automation state line.
const char* GameStateName(game::GameState state);

}  // namespace game
