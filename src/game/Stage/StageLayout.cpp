// StageLayout.cpp: registration and the current stage.
#include "game/Stage/StageLayout.h"

#include <string>

#include "engine/UI.h"

namespace game {

namespace {
StageLayout* g_instance = nullptr;
}

StageLayout* StageLayout::Instance() {
    return g_instance;
}

void StageLayout::Awake() {
    g_instance = this;
    SetCurrentStage(currentStage_);
}

void StageLayout::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void StageLayout::SetCurrentStage(int stage) {
    currentStage_ = stage;
    if (stageText) stageText->text = "阶段" + std::to_string(stage);
}

}  // namespace game
