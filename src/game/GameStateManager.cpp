// GameStateManager.cpp: the state holder, made on first use.
#include "game/GameStateManager.h"

#include <memory>

namespace game {

GameStateManager* GameStateManager::Instance() {
    static std::unique_ptr<GameStateManager> instance = std::make_unique<GameStateManager>();
    return instance.get();
}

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
