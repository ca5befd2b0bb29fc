// ScoreController.cpp: scoring rules and their presentation.
#include "game/ScoreController.h"

namespace game {

namespace {
ScoreController* g_instance = nullptr;
}

ScoreController* ScoreController::Instance() {
    return g_instance;
}
void ScoreController::Awake() {
    g_instance = this;
}
void ScoreController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}
void ScoreController::OnEliminate(int, int, bool, float) {}
void ScoreController::OnStageFinish() {}
void ScoreController::OnNoEliminate() {}
void ScoreController::ResetStage() {
    stage = 1;
    score = 0;
}
void ScoreController::HideMultiplier() {}
void ScoreController::UpdateNumberText(int) {}
void ScoreController::Initialize() {}
game::LevelData ScoreController::ConvertToLevelData() const {
    return {};
}
int ScoreController::BasePoints(float) {
    return 1;
}
engine::Routine ScoreController::PlayAnimation(int, int, int, int) {
    co_return;
}
engine::Routine ScoreController::PlayStageEndAnim(int) {
    co_return;
}
void ScoreController::SetStage(int s) {
    stage = s;
}
GameController* ScoreController::Board() const {
    return gameController;
}

}  // namespace game
