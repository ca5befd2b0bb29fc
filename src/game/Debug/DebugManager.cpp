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

// Each action calls this first, so the game is marked even when the action then finds its target
// unset.
void DebugManager::MarkGame(const char* action) {
    // A developer action is no player's move: the game it touched is not played again.
    if (levelManager) levelManager->MarkNotPlayed("debug", action);
}

void DebugManager::OnTipsButtonClick() {
    MarkGame("tips");
    if (GuideController* g = guideController; g && g->isGuidingTips()) g->HideGuide();
    if (!gameController) return;
    // With no pair left this returns without showing anything, so the line logged next is what
    // tells that case apart.
    gameController->FindRandomCanEliminate();
    engine::LogMessage(gameController->CheckCanEliminate() ? "True" : "False");
}

void DebugManager::OnExpandButtonClick() {
    MarkGame("expand");
    if (GuideController* g = guideController; g && g->isGuidingExpand()) g->HideGuide();
    // ExpandBoard still ends at once when CanExpand() is false; otherwise it runs over several
    // frames as a routine.
    if (gameController) StartRoutine(gameController->ExpandBoard());
}

void DebugManager::ShowFinishLayer() {
    MarkGame("finish");
    if (stateManager) stateManager->SetState(GameState::GAMEOVER);
    if (levelManager) levelManager->OnGameOver(true);
}

void DebugManager::PlayBoardAnim() {
    MarkGame("boardanim");
    // The window is placed ahead only if ExpectBoard was called since the last run; otherwise just
    // the intro animation plays.
    if (gameController) StartRoutine(gameController->PlayCircleToRectAnim());
}

void DebugManager::TestLeaderBoardScore() {
    MarkGame("leaderboard");
    if (leaderboardClient) StartRoutine(leaderboardClient->PostScore("test", 100));
}

void DebugManager::ShowStageCleared() {
    MarkGame("stagecleared");
    StartRoutine(StageClearedRoutine());
}

engine::Routine DebugManager::StageClearedRoutine() {
    // Waits for the window's half-second resize after the rows leave, so the stage is reported on
    // an emptied board; with no cells placed it goes on at once.
    if (gameController) co_await gameController->EliminateAllRows();
    if (scoreController) scoreController->OnStageFinish();
}

void DebugManager::ClearLocalData() {
    MarkGame("clearlocal");
    GameLocalDataManager* m = localData;
    // The null test must come first, since the path is asked of the store itself.
    if (m && engine::Svc().files->Exists(m->FilePath())) m->DeleteGameData();
}

}  // namespace game
