// GameFinishLayer.cpp: the game-over screen.
#include "game/UI/GameFinishLayer.h"

#include "engine/Node.h"

namespace game {

void GameFinishLayer::Awake() {}
void GameFinishLayer::Show(int, int, bool nb) {
    newBest = nb;
}
void GameFinishLayer::Hide() {}
void GameFinishLayer::OnAnimEnd() {}
void GameFinishLayer::OnReverseAnimEnd() {}
bool GameFinishLayer::IsShown() const {
    return node() && node()->activeSelf();
}

}  // namespace game
