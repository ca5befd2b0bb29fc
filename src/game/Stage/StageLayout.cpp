// StageLayout.cpp: registration and the current stage.
#include "game/Stage/StageLayout.h"

namespace game {

namespace {
StageLayout* g_instance = nullptr;
}

StageLayout* StageLayout::Instance() {
    return g_instance;
}

void StageLayout::Awake() {
    g_instance = this;
}

void StageLayout::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void StageLayout::SetCurrentStage(int stage) {
    currentStage_ = stage;
}

}  // namespace game
