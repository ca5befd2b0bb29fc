// LevelManager.cpp: launch, consent, levels and game over.
#include "game/LevelManager.h"

namespace game {

namespace {
LevelManager* g_instance = nullptr;
}

LevelManager* LevelManager::Instance() {
    return g_instance;
}
void LevelManager::Awake() {
    g_instance = this;
}
void LevelManager::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}
void LevelManager::Start() {}
void LevelManager::StartGame() {}
void LevelManager::StartNormalLevel(bool) {}
engine::Routine LevelManager::_StartNormalLevel(bool) {
    co_return;
}
engine::Routine LevelManager::StartGuideLevel() {
    co_return;
}
void LevelManager::OnGameOver(bool) {}
engine::Routine LevelManager::PlayGameOver(bool) {
    co_return;
}
void LevelManager::ShowNormalUI() {}
void LevelManager::HideGameUI() {}
void LevelManager::ShowGameUI() {}
engine::Routine LevelManager::_StartGame() {
    co_return;
}
engine::Routine LevelManager::ShowBoard() {
    co_return;
}
GameController* LevelManager::Board() const {
    return gameController;
}

}  // namespace game
