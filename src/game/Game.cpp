// Game.cpp: the game of a scene, and the accessors of its state and record store.
#include "game/Game.h"

#include "engine/Scene.h"

namespace game {

Game& Game::Of(engine::Scene& scene) {
    return scene.Local<Game>();
}

Game* Game::Current() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? &Of(*scene) : nullptr;
}

GameStateManager* GameStateManager::Instance() {
    Game* game = Game::Current();
    return game ? &game->stateManager : nullptr;
}

GameLocalDataManager* GameLocalDataManager::Instance() {
    Game* game = Game::Current();
    return game ? &game->localData : nullptr;
}

}  // namespace game
