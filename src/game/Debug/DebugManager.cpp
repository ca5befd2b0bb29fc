// DebugManager.cpp: the developer actions.
#include "game/Debug/DebugManager.h"

#include "engine/Services.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Guide/GuideController.h"
#include "game/LevelManager.h"
#include "game/Network/LeaderboardClient.h"
#include "game/ScoreController.h"

namespace game {

void DebugManager::OnTipsButtonClick() {
    if (GuideController* g = GuideController::Instance(); g && g->isGuidingTips()) g->HideGuide();
    if (!gameController) return;
    gameController->FindRandomCanEliminate();
    engine::LogMessage(gameController->CheckCanEliminate() ? "True" : "False");
}

void DebugManager::OnExpandButtonClick() {
    if (GuideController* g = GuideController::Instance(); g && g->isGuidingExpand()) g->HideGuide();
    if (gameController) StartRoutine(gameController->ExpandBoard());
}

void DebugManager::ShowFinishLayer() {
    GameStateManager::Instance()->SetState(GameState::GAMEOVER);
    if (LevelManager* lm = LevelManager::Instance()) lm->OnGameOver(true);
}

void DebugManager::PlayBoardAnim() {
    if (gameController) StartRoutine(gameController->PlayCircleToRectAnim());
}

void DebugManager::TestLeaderBoardScore() {
    if (LeaderboardClient* c = LeaderboardClient::Instance())
        StartRoutine(c->PostScore("test", 100));
}

void DebugManager::ShowStageCleared() {
    StartRoutine(StageClearedRoutine());
}

engine::Routine DebugManager::StageClearedRoutine() {
    if (gameController) co_await gameController->EliminateAllRows();
    if (ScoreController* s = ScoreController::Instance()) s->OnStageFinish();
}

void DebugManager::ClearLocalData() {
    GameLocalDataManager* m = GameLocalDataManager::Instance();
    if (engine::Svc().files->Exists(m->FilePath())) m->DeleteGameData();
}

}  // namespace game
