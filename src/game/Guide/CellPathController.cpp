// CellPathController.cpp: colouring a hinted pair, drawing the band between its cells, and
// taking the mark away again.
#include "game/Guide/CellPathController.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/Guide/CellPathImage.h"
#include "game/Guide/HintRing.h"

namespace game {

namespace {
constexpr float kGrowTime = 0.5f;
}  // namespace

CellPathController* CellPathController::Instance() {
    return CurrentInstance<CellPathController>();
}

void CellPathController::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
}

void CellPathController::OnHint(int cell1Index, int cell2Index) {
    if (gameController) gameController->StartRoutine(ShowPathBetween(cell1Index, cell2Index));
}

engine::Routine CellPathController::ShowPathBetween(int cell1Index, int cell2Index) {
    HidePath();
    HideCell();
    if (cell2Index < cell1Index) std::swap(cell1Index, cell2Index);
    cellPair = {cell1Index, cell2Index};
    GameController* board = gameController;
    if (!board) co_return;
    // Held weakly across the waits: the scene may be torn down under a running band. The pair
    // may lie away from the window, so its views are made and held while the band shows them.
    engine::Weak<Cell> first(board->MakeView(cell1Index));
    engine::Weak<Cell> second(board->MakeView(cell2Index));
    if (!first || !second) co_return;
    heldFirst_ = first;
    heldSecond_ = second;
    board->HoldView(first.Get());
    board->HoldView(second.Get());
    const int row = first->row;
    if (!board->IsCellAllVisible(cell1Index)) co_await board->ScrollToRow(row);
    if (!first || !second) co_return;
    first->SetTipColor();
    second->SetTipColor();
    // Neighbours leave the band almost no length, and across a row end it runs off the screen:
    // the outlines say which two cells are meant, whatever lies between them.
    RingCell(first->node());
    RingCell(second->node());
    const float cellSize = first->node()->rect().height;
    const bool wrapped =
        board->IsPathClear(first->GetPosition(), second->GetPosition()).isHeadAndTail;

    CellPathImage* segment = MakeSegment();
    if (!segment) co_return;
    const engine::Vec3 from = first->node()->position();
    if (!wrapped || !canvas) {
        co_await segment->ShowCreation(from, second->node()->position(), kGrowTime, cellSize);
        co_return;
    }
    // Across the row end the band leaves on the right at the first cell's height and comes
    // back on the left at the second cell's height.
    const engine::Rect area = canvas->rect();
    engine::Vec3 edge = canvas->InverseTransformPoint(from);
    edge.x = area.x + area.width;
    co_await segment->ShowCreation(from, canvas->TransformPoint(edge), kGrowTime, cellSize);

    if (!second) co_return;
    segment = MakeSegment();
    if (!segment) co_return;
    const engine::Vec3 to = second->node()->position();
    edge = canvas->InverseTransformPoint(to);
    edge.x = area.x;
    co_await segment->ShowCreation(canvas->TransformPoint(edge), to, kGrowTime, cellSize);
}

CellPathImage* CellPathController::MakeSegment() {
    engine::Node* parent = pathContainer ? pathContainer : node();
    engine::Node* n = Instantiate(pathTemplate, parent);
    if (!n) return nullptr;
    auto* segment = n->GetComponent<CellPathImage>();
    if (!segment) {
        engine::LogError("path segment template has no CellPathImage");
        n->Destroy();
        return nullptr;
    }
    pathInstances.emplace_back(n);
    return segment;
}

void CellPathController::RingCell(engine::Node* cell) {
    if (!ringTemplate) return;
    engine::Node* n = Instantiate(ringTemplate, pathContainer ? pathContainer : node());
    if (!n) return;
    if (auto* ring = n->GetComponent<HintRing>()) {
        ring->Show(cell);
        rings.emplace_back(n);
    } else {
        n->Destroy();
    }
}

void CellPathController::HidePath() {
    for (auto& r : rings)
        if (engine::Node* n = r.Get(); n && !n->IsDestroyed())
            if (auto* ring = n->GetComponent<HintRing>()) ring->Hide();
    rings.clear();
    for (auto& segment : pathInstances) {
        engine::Node* n = segment.Get();
        if (!n || n->IsDestroyed()) continue;
        if (auto* image = n->GetComponent<CellPathImage>())
            image->Hide();
        else
            n->Destroy();
    }
    pathInstances.clear();
}

void CellPathController::HideCell() {
    GameController* board = gameController;
    if (!board) return;
    for (int index : {cellPair.first, cellPair.second})
        if (Cell* c = board->GetCellByIndex(index)) c->ResetDefaultColor();
    ReleasePair();
}

void CellPathController::ReleasePair() {
    if (GameController* board = gameController) {
        if (Cell* c = heldFirst_.Get()) board->ReleaseView(c);
        if (Cell* c = heldSecond_.Get()) board->ReleaseView(c);
    }
    heldFirst_.Reset();
    heldSecond_.Reset();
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
