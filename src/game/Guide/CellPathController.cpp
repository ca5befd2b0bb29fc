// CellPathController.cpp: colouring a hinted pair and taking the mark away again.
#include "game/Guide/CellPathController.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/Cell.h"
#include "game/GameController.h"

namespace game {

namespace {
CellPathController* g_instance = nullptr;
}

CellPathController* CellPathController::Instance() {
    return g_instance;
}

void CellPathController::Awake() {
    g_instance = this;
}

void CellPathController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

GameController* CellPathController::Board() const {
    return gameController ? gameController : GameController::Instance();
}

engine::Routine CellPathController::ShowPathBetween(int cell1Index, int cell2Index) {
    HidePath();
    HideCell();
    if (cell2Index < cell1Index) std::swap(cell1Index, cell2Index);
    cellPair = {cell1Index, cell2Index};
    GameController* board = Board();
    if (!board) co_return;
    Cell* cell1 = board->GetCellByIndex(cell1Index);
    Cell* cell2 = board->GetCellByIndex(cell2Index);
    if (!cell1 || !cell2) co_return;
    const int row = cell1->row;
    if (!board->IsCellAllVisible(cell1Index)) co_await board->ScrollToRow(row);
    cell1->SetTipColor();
    cell2->SetTipColor();
}

void CellPathController::HidePath() {
    for (auto& segment : pathInstances)
        if (segment) segment->Destroy();
    pathInstances.clear();
}

void CellPathController::HideCell() {
    GameController* board = Board();
    if (!board) return;
    for (int index : {cellPair.first, cellPair.second})
        if (Cell* c = board->GetCellByIndex(index)) c->ResetDefaultColor();
}

void CellPathController::HidePathAndCell() {
    HidePath();
    HideCell();
}

void CellPathController::OnCellClick(int cellIndex) {
    if (cellIndex == cellPair.first || cellIndex == cellPair.second) return;
    HidePath();
    HideCell();
}

}  // namespace game
