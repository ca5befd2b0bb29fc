// GameStateManager.cpp: the state holder's one rule and the states' names.
#include "game/GameStateManager.h"

namespace game {

// Refuses a move to EXPANDING unless the state is GAMING, so a second expansion cannot start
// during one; SetState and Enter don't consult this check, so callers must ask first.
bool GameStateManager::CheckEnter(game::GameState gameState) const {
    return !(gameState == game::GameState::EXPANDING && _gameState != game::GameState::GAMING);
}

const char* GameStateName(game::GameState state) {
    switch (state) {
        case GameState::GAMING:
            return "GAMING";
        case GameState::EXPANDING:
            return "EXPANDING";
        case GameState::RESTARTING:
            return "RESTARTING";
        case GameState::GAMEOVER:
            return "GAMEOVER";
    }
    return "UNKNOWN";
}

}  // namespace game
