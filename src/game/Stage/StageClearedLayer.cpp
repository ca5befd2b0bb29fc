// StageClearedLayer.cpp: the stage-cleared overlay.
#include "game/Stage/StageClearedLayer.h"

#include "engine/Node.h"

namespace game {

void StageClearedLayer::Awake() {}
engine::Routine StageClearedLayer::Play(int multiplier) {
    co_await PlayAnim(multiplier);
}
engine::Routine StageClearedLayer::PlayAnim(int) {
    co_return;
}
bool StageClearedLayer::IsShown() const {
    return node() && node()->activeSelf();
}

}  // namespace game
