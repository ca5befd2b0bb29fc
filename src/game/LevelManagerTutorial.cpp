// LevelManagerTutorial.cpp: the first-run tutorial level: three fixed boards on which the
// player is led pair by pair through the removal rules, the hint and the expansion, before the
// first normal level is dealt.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "game/GameController.h"
#include "game/GameStateManager.h"
#include "game/Guide/GuideController.h"
#include "game/ItemController.h"
#include "game/LevelManager.h"
#include "game/Stage/StageLayout.h"
#include "game/Texts.h"

namespace game {

namespace {

// The boards, in reading order, and the cells emptied before play.
constexpr int kBoardACols = 3;
const std::vector<int> kBoardA = {8, 1, 3, 5, 5, 7, 8, 6, 4};
const std::vector<int> kBoardAEmpty = {1};
constexpr int kBoardBCols = 3;
const std::vector<int> kBoardB = {7, 8, 4, 3, 1, 2, 4, 1};
const std::vector<int> kBoardBEmpty = {4, 7};
constexpr int kBoardCCols = 6;
const std::vector<int> kBoardC = {7, 8, 5, 4, 1, 6, 5, 4, 5, 2, 5, 8, 5, 1, 3};
const std::vector<int> kBoardCEmpty = {1, 2, 3, 6, 12, 13};

using namespace texts;
constexpr const char* kTextNone = "";

void SetShown(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

engine::Routine LevelManager::StartGuideLevel() {
    if (itemController) itemController->OnGuideLevel();
    if (gameController) {
        gameController->ExpectBoard(kBoardACols, static_cast<int>(kBoardA.size()));
        co_await gameController->PlayCircleToRectAnim();
    }
    co_await StartGuide();
}

engine::Routine LevelManager::StartGuide() {
    GameController* board = gameController;
    GuideController* guide = guideController;
    if (!board || !guide) co_return;
    // Showing a text waits for its typing; starting one lets the script go on at once.
    auto show = [guide](const char* text) { return guide->_ShowGuideText(text, 0); };
    auto start = [this, guide](const char* text) { StartRoutine(guide->_ShowGuideText(text, 0)); };

    // Board A: neighbours, a sum of ten, a gap of empty cells.
    if (stageLayout) stageLayout->SetCurrentStage(1);
    co_await board->InitializeBoard(kBoardACols, kBoardA, false);
    co_await board->ClearCells(kBoardAEmpty);
    start(kNeighbours);
    guide->SetCurrentCellIndex(3, 4);
    co_await WaitForCellPairEliminated(3, 4);
    co_await show(kTextNone);
    start(kSumTen);
    guide->SetCurrentCellIndex(7, 8);
    co_await WaitForCellPairEliminated(7, 8);
    co_await show(kTextNone);
    co_await show(kGap);
    guide->SetCurrentCellIndex(0, 6);
    co_await WaitForCellPairEliminated(0, 6);
    guide->HideGuide();
    co_await board->EliminateAllRows();

    // Board B: a diagonal.
    co_await board->InitializeBoard(kBoardBCols, kBoardB, false);
    co_await board->ClearCells(kBoardBEmpty);
    co_await show(kTextNone);
    co_await show(kDiagonal);
    guide->SetCurrentCellIndex(2, 6);
    co_await WaitForCellPairEliminated(2, 6);
    guide->HideGuide();
    start(kTextNone);
    co_await board->EliminateAllRows();

    // Board C: a row end joined to the next row's start, then the hint and the expansion.
    co_await board->InitializeBoard(kBoardCCols, kBoardC, false);
    co_await board->ClearCells(kBoardCEmpty);
    co_await show(kRowEnds);
    guide->SetCurrentCellIndex(5, 7);
    co_await WaitForCellPairEliminated(5, 7);
    co_await show(kTextNone);
    SetShown(tipsButton, true);
    co_await show(kTryTips);
    guide->GuideToTips();
    co_await WaitForCellPairEliminated(0, 14);
    co_await WaitForNoEliminate();
    co_await show(kTextNone);
    SetShown(expandButton, true);
    co_await show(kTryExpand);
    guide->GuideToExpand();
    co_await waitForExpandButtonClick();
    co_await show(kTextNone);
    co_await show(kClearAll);
    co_await WaitForAllClear();
    co_await show(kTextNone);

    co_await _StartNormalLevel(false);
    ShowNormalUI();
}

engine::Routine LevelManager::WaitForCellPairEliminated(int cell1Index, int cell2Index) {
    GameController* board = gameController;
    if (!board) co_return;
    // A missing cell counts as empty, so a pair whose row has been removed still ends the wait.
    co_await engine::Wait::Until([board, cell1Index, cell2Index] {
        return board->IsCellEmpty(cell1Index) && board->IsCellEmpty(cell2Index);
    });
}

engine::Routine LevelManager::WaitForNoEliminate() {
    GameController* board = gameController;
    if (!board) co_return;
    co_await engine::Wait::Until([board] { return !board->CheckCanEliminate(); });
}

engine::Routine LevelManager::waitForExpandButtonClick() {
    GuideController* guide = guideController;
    if (!guide) co_return;
    co_await engine::Wait::Until([guide] { return !guide->isGuidingExpand(); });
}

engine::Routine LevelManager::WaitForAllClear() {
    GameController* board = gameController;
    GuideController* guide = guideController;
    GameStateManager* state = stateManager;
    if (!board || !guide || !state) co_return;
    while (!board->IsAllClear()) {
        // A press of expand ends its pointing, but the expansion leaves GAMING only a frame
        // later; pointing again meanwhile would leave the hand on expand after the board grew.
        // A press that started nothing is pointed at again at once.
        if (state->InState(GameState::GAMING) && !board->ExpansionPending()) {
            // Between boards and during an expansion the board is not in play: no pointing.
            if (!board->CheckCanEliminate())
                guide->GuideToExpand();
            else if (!guide->isGuidingTips() && guide->NeedShowGuide())
                guide->GuideToTips();
        }
        co_await engine::Wait::Frame();
    }
}

}  // namespace game
