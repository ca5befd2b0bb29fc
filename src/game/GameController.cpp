// GameController.cpp: the board's rules, taps, rows, dealing, expansion, search and viewport.
#include "game/GameController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "game/Cell.h"
#include "game/CellPool.h"
#include "game/DifficultyAdjust.h"
#include "game/Extensions/RectTransformExtensions.h"
#include "game/Game.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"
#include "game/Sound/SoundManager.h"
#include "game/Vibrate/VibrateManager.h"

namespace game {

namespace {

constexpr int64_t kTapVibrationMs = 20;

int RowsFor(int totalCells, int cols) {
    return static_cast<int>(std::ceil(static_cast<float>(totalCells) / static_cast<float>(cols)));
}

}  // namespace

GameController::GameController() = default;
GameController::~GameController() = default;

GameController* GameController::Instance() {
    return CurrentInstance<GameController>();
}

void GameController::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
    _cellPool = std::make_unique<CellPool>(gridParent, cellTemplate);
    if (gridParent) gridLayoutGroup = gridParent->GetComponent<SGridLayoutGroup>();
    if (scene()) scene()->tweens().SetCapacity(kTweenRoom, kSequenceRoom);
}

void GameController::Play(SoundClip clip) {
    if (soundManager) soundManager->PlaySound(clip);
}

// ---------------------------------------------------------------- sizes

float GameController::BoardWidth() const {
    return fixedPadding + (cellSize + fixedPadding) * static_cast<float>(cols);
}

float GameController::CellSizeFor(int boardCols) const {
    float size = cellSize;
    const float w = fixedPadding + (size + fixedPadding) * static_cast<float>(boardCols);
    if (boardWidthMax != 0 && w > boardWidthMax)
        size = (boardWidthMax - fixedPadding) / static_cast<float>(boardCols) - fixedPadding;
    if (boardWidthMin != 0 && w < boardWidthMin)
        size = (boardWidthMin - fixedPadding) / static_cast<float>(boardCols) - fixedPadding;
    // A narrow board (the tutorial's, a test's) spans less rather than take giant cells.
    if (cellSizeMax != 0 && size > cellSizeMax) size = cellSizeMax;
    return size;
}

float GameController::ContentHeightFor(int rowCount) const {
    return cellSize * static_cast<float>(rowCount) +
           fixedPadding * static_cast<float>(rowCount + 1);
}

float GameController::ContentHeight() const {
    return ContentHeightFor(rows);
}

float GameController::BoardHeight() const {
    return rows == 0 ? 0.0f : std::min(ContentHeight(), boardHeightMax);
}

// ---------------------------------------------------------------- addressing

CellPos GameController::GetRowAndColsByIndex(int index) const {
    return {index / cols, index % cols};
}

int GameController::GetIndexByRowAndCol(int row, int col) const {
    return col + row * cols;
}

Cell* GameController::GetCellByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(index)]
                                                                : nullptr;
}

Cell* GameController::GetCell(int row, int col) const {
    for (Cell* c : cells)
        if (c->row == row && c->col == col) return c;
    return nullptr;
}

void GameController::SetValueAt(int row, int col, int value) {
    board.Set(row, col, value);
}

void GameController::SetCellValue(Cell* cell, int value) {
    SetValueAt(cell->row, cell->col, value);
    const int shown = board.At(cell->row, cell->col);
    if (shown == 0)
        cell->Clear();
    else
        cell->SetValue(shown);
}

void GameController::RemoveCell(Cell* cell) {
    SetCellValue(cell, 0);
    cell->PlayEliminate();
}

bool GameController::IsCellEmpty(int index) const {
    return index < 0 || index >= static_cast<int>(cells.size()) || board.AtIndex(index) == 0;
}

bool GameController::IsAllClear() const {
    return cells.empty();
}

bool GameController::IsCellAllVisible(int index) const {
    const Cell* c = GetCellByIndex(index);
    if (!c || !boardRectTransform) return false;
    return RectTransformExtensions::ContainsRectTransform(boardRectTransform, c->node());
}

// ---------------------------------------------------------------- match rules

bool GameController::CanMatch(const Cell* cell1, const Cell* cell2) const {
    return cell1 && cell2 &&
           path::CanMatchValues(board.At(cell1->row, cell1->col), board.At(cell2->row, cell2->col));
}

bool GameController::CanEliminate(const BoardGrid& useBoard, int cell1Index, int cell2Index) const {
    const CellPos p1 = GetRowAndColsByIndex(cell1Index);
    const CellPos p2 = GetRowAndColsByIndex(cell2Index);
    if (!path::CanMatchValues(useBoard.At(p1.row, p1.col), useBoard.At(p2.row, p2.col)))
        return false;
    return IsPathClear(p1, p2).clear;
}

bool GameController::CanEliminate(int cell1Index, int cell2Index) const {
    return CanEliminate(board, cell1Index, cell2Index);
}

PathCheck GameController::IsPathClear(int cell1Index, int cell2Index) const {
    return IsPathClear(GetRowAndColsByIndex(cell1Index), GetRowAndColsByIndex(cell2Index));
}

PathCheck GameController::IsPathClear(CellPos pos1, CellPos pos2) const {
    return path::IsPathClear(board, pos1, pos2,
                             [this](CellPos a, CellPos b) { return IsHeadAndTailClear(a, b); });
}

bool GameController::IsHeadAndTailClear(CellPos pos1, CellPos pos2) const {
    const Cell* a = GetCell(pos1.row, pos1.col);
    const Cell* b = GetCell(pos2.row, pos2.col);
    // A position without a cell joins nothing.
    if (!a || !b) return false;
    const int start = std::min(a->Index(), b->Index());
    const int end = std::max(a->Index(), b->Index());
    for (int index = start + 1; index < end; ++index)
        if (!GetCellByIndex(index) || board.AtIndex(index) != 0) return false;
    return true;
}

std::vector<Cell*> GameController::findBetweenCells(const Cell* first, const Cell* second) const {
    std::vector<Cell*> out;
    if (!first || !second) return out;
    const Cell* low = second->Index() < first->Index() ? second : first;
    const Cell* high = low == first ? second : first;
    const CellPos from = low->GetPosition();
    const CellPos to = high->GetPosition();
    const path::Line line = path::MeasureLine(from, to);
    if (line.straight) {
        path::WalkLine(from, to, line, [&](int row, int col) {
            if (Cell* c = GetCell(row, col)) out.push_back(c);
            return true;
        });
    } else {
        for (int index = low->Index() + 1; index < high->Index(); ++index)
            if (Cell* c = GetCellByIndex(index)) out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------- dealing

engine::Routine GameController::InitializeBoard(int newCols, std::vector<int> newCellValues,
                                                bool difficultyAdjust) {
    const int oldCols = cols;
    cols = std::max(1, newCols);
    // The board is expected empty; if cells remain, keep them consistent with the new width.
    if (oldCols != cols)
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i]->UpdateCell(static_cast<int>(i) / cols, static_cast<int>(i) % cols);

    cellSize = CellSizeFor(cols);

    if (gridLayoutGroup) {
        gridLayoutGroup->SetConstraint(SGridLayoutGroup::Constraint::FixedColumnCount);
        gridLayoutGroup->SetConstraintCount(cols);
        auto padding = std::make_shared<RectOffset>();
        const int pad = static_cast<int>(fixedPadding);
        padding->left = padding->right = padding->top = padding->bottom = pad;
        gridLayoutGroup->SetPadding(padding);
        gridLayoutGroup->SetSpacing({fixedPadding, fixedPadding});
        gridLayoutGroup->SetCellSize({cellSize, cellSize});
    }

    dealing.Emit();
    AddCells(newCellValues);
    if (difficultyAdjust) DifficultyAdjust(totalCells).Adjust(board);
    dealt.Emit();
    co_await UpdateBoardHeight(0);

    filling.Emit();
    co_await fillCells();

    stateManager->SetState(GameState::GAMING);
}

engine::Routine GameController::ResumeBoard(BoardPicture picture) {
    std::vector<int> values(picture.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = picture.Value(i);
    fillPicture_ = std::move(picture.positions);
    co_await InitializeBoard(picture.cols, std::move(values), false);
}

BoardPicture GameController::Picture() const {
    BoardPicture picture;
    picture.cols = cols;
    picture.positions.resize(static_cast<size_t>(std::max(0, totalCells)));
    for (size_t i = 0; i < picture.positions.size(); ++i) {
        const int value = board.AtIndex(static_cast<int>(i));
        // A position still waiting for its cell shows its grid value, or, on a resumed board,
        // the digit its picture gave it.
        int shown = value;
        if (i < cells.size())
            shown = cells[i]->ShownDigit();
        else if (value == 0 && i < fillPicture_.size())
            shown = fillPicture_[i] & ~BoardPicture::kEmptyBit;
        picture.positions[i] = BoardPicture::Position(value, shown);
    }
    return picture;
}

void GameController::ShowPosition(Cell* cell, int index, int value, int shown) {
    const CellPos p = GetRowAndColsByIndex(index);
    cell->Reset();
    cell->Initialize(this, shown, p.row, p.col);
    if (value == 0) cell->Clear();
    cell->SetOnBoard(true);
}

void GameController::RestorePicture(const BoardPicture& picture) {
    const float oldContentHeight = ContentHeightFor(rows);
    if (firstSelectedCell) {
        firstSelectedCell->OnDeselect();
        firstSelectedCell = nullptr;
    }
    const int n = static_cast<int>(picture.size());
    // Positions past the picture's end go (an expansion taken back).
    while (static_cast<int>(cells.size()) > n) {
        Cell* c = cells.back();
        cells.pop_back();
        c->SetOnBoard(false);
        c->node()->SetActive(false);
    }
    totalCells = n;
    rows = RowsFor(totalCells, cols);
    BoardGrid grid(rows, cols);
    for (int i = 0; i < n; ++i)
        grid.Set(i / cols, i % cols, picture.Value(static_cast<size_t>(i)));
    board = std::move(grid);
    // The grid is the truth; each view that shows something else is made again from it. A
    // view that already shows its position's digit and state keeps its look.
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell* c = cells[i];
        const int index = static_cast<int>(i);
        c->UpdateCell(index / cols, index % cols);
        const int value = picture.Value(i), shown = picture.Shown(i);
        if (c->value != value || c->ShownDigit() != shown) ShowPosition(c, index, value, shown);
    }
    for (int index = static_cast<int>(cells.size()); index < n; ++index) {
        engine::Node* view = _cellPool ? _cellPool->Create() : nullptr;
        Cell* cell = view ? view->GetComponent<Cell>() : nullptr;
        if (!cell) {
            engine::LogError("cell view could not be made: no cell template or grid");
            break;
        }
        const size_t i = static_cast<size_t>(index);
        ShowPosition(cell, index, picture.Value(i), picture.Shown(i));
        cells.push_back(cell);
    }
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i]->node()->SetSiblingIndex(static_cast<int>(i));
    if (engine::Scene* s = scene()) {
        if (contentRectTransform) s->tweens().KillTarget(contentRectTransform, false);
        if (boardRectTransform) s->tweens().KillTarget(boardRectTransform, false);
    }
    StartRoutine(UpdateBoardHeight(oldContentHeight));
    boardRestored.Emit();
}

void GameController::AddCells(const std::vector<int>& newCellValues) {
    // New digits follow every position already in use. When a fill is still pending those
    // positions have no cell yet but keep their values, so they are copied too.
    const int oldTotal = totalCells;
    totalCells += static_cast<int>(newCellValues.size());
    rows = RowsFor(totalCells, cols);
    BoardGrid grid(rows, cols);
    for (int i = 0; i < oldTotal; ++i)
        grid.Set(i / cols, i % cols, board.AtIndex(i));
    for (size_t i = 0; i < newCellValues.size(); ++i) {
        const int index = oldTotal + static_cast<int>(i);
        grid.Set(index / cols, index % cols, newCellValues[i]);
    }
    board = std::move(grid);
}

engine::Routine GameController::fillCells() {
    const size_t oldCount = cells.size();
    for (int index = static_cast<int>(oldCount); index < totalCells; ++index) {
        engine::Node* view = _cellPool ? _cellPool->Create() : nullptr;
        Cell* cell = view ? view->GetComponent<Cell>() : nullptr;
        if (!cell) {
            engine::LogError("cell view could not be made: no cell template or grid");
            break;
        }
        const CellPos p = GetRowAndColsByIndex(index);
        const int value = board.At(p.row, p.col);
        const size_t at = static_cast<size_t>(index);
        const int shown = value == 0 && at < fillPicture_.size()
                              ? (fillPicture_[at] & ~BoardPicture::kEmptyBit)
                              : value;
        cell->Initialize(this, shown, p.row, p.col);
        if (value == 0) cell->Clear();
        cell->SetOnBoard(true);
        cells.push_back(cell);
    }
    fillPicture_.clear();
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i]->node()->SetSiblingIndex(static_cast<int>(i));

    const size_t m = cells.size() - oldCount;
    for (size_t k = 0; k < m; ++k) {
        engine::Node* n = cells[oldCount + k]->node();
        // A reused view would glide in from wherever its last cell was; each new cell turns in
        // on its own slot instead.
        const CellPos p = GetRowAndColsByIndex(static_cast<int>(oldCount + k));
        const float pitch = cellSize + fixedPadding;
        const engine::Vec2 pivot = n->pivot();
        n->SetAnchors({0, 1}, {0, 1});
        n->SetSizeDelta({cellSize, cellSize});
        n->SetAnchoredPosition(
            {fixedPadding + pitch * static_cast<float>(p.col) + cellSize * pivot.x,
             -(fixedPadding + pitch * static_cast<float>(p.row) + cellSize * (1 - pivot.y))});
        n->SetLocalScale({0, 0, 0});
        n->SetLocalEulerAngles({0, 180, 0});
        const float delay = (kTurnInSpread / static_cast<float>(m)) * static_cast<float>(k);
        engine::DOScale(n, 1.0f, kTurnInSeconds)->SetDelay(delay);
        engine::DOLocalRotate(n, {0, 0, 0}, kTurnInSeconds)->SetDelay(delay);
    }
    co_await engine::Wait::Seconds(kTurnInSpread + kTurnInSeconds);
}

// ---------------------------------------------------------------- taps

void GameController::OnCellTapped(Cell* cell) {
    if (tapTaker && tapTaker(cell)) return;
    cell->ShowSelected(cellSelectedColor);
    OnCellClicked(cell);
    cellTapped.Emit(cell->Index());
    if (localData && vibrateManager && localData->GetGameData()->VibrateOn())
        vibrateManager->Vibrate(kTapVibrationMs);
}

void GameController::OnCellClicked(Cell* cell) {
    // A cell that has left the board (fading out with its row, or recycled) takes no part.
    if (!cell || !cell->IsOnBoard()) return;
    if (Cell* selection = firstSelectedCell) {
        if (selection->Index() == cell->Index()) return;
        if (CanMatch(selection, cell)) {
            const int i1 = selection->Index();
            const int i2 = cell->Index();
            if (CanEliminate(board, i1, i2)) {
                const PathCheck path = IsPathClear(i1, i2);
                moveStarting.Emit(BoardMove::Pair);
                RemoveCell(selection);
                RemoveCell(cell);
                lastEliminateTime = static_cast<float>(engine::GetTime().fixedTime);
                pairRemoved.Emit(i1, i2, path);
                TriggerCheckGameState();
                Play(SoundClip::Eliminate);
                moveEnded.Emit(BoardMove::Pair);
            } else {
                for (Cell* between : findBetweenCells(selection, cell))
                    between->PlayBlockError();
                selection->PlayError();
                cell->PlayError();
                Play(SoundClip::CellError);
                pairBlocked.Emit();
            }
            firstSelectedCell = nullptr;
            return;
        }
        selection->OnDeselect();
    }
    firstSelectedCell = cell;
    Play(SoundClip::CellTap);
}

void GameController::OnlyEliminateOneCell(Cell* cell) {
    if (!cell || !cell->IsOnBoard()) return;
    moveStarting.Emit(BoardMove::Knock);
    RemoveCell(cell);
    TriggerCheckGameState();
    Play(SoundClip::Eliminate);
    moveEnded.Emit(BoardMove::Knock);
}

engine::Routine GameController::ClearCells(std::vector<int> cellIndexes) {
    for (int index : cellIndexes) {
        if (Cell* c = GetCellByIndex(index)) RemoveCell(c);
    }
    co_await engine::Wait::Seconds(0.5f);
}

// ---------------------------------------------------------------- rows

bool GameController::CanRowEliminate(int row) const {
    const int start = row * cols;
    // A position whose cell is still to be made holds a value.
    for (int index = start; index < start + cols && index < totalCells; ++index)
        if (!GetCellByIndex(index) || board.AtIndex(index) != 0) return false;
    return true;
}

std::vector<Cell*> GameController::GetRowCells(int row) const {
    std::vector<Cell*> out;
    const int start = row * cols;
    for (int index = start; index < start + cols && index < totalCells; ++index)
        if (Cell* c = GetCellByIndex(index)) out.push_back(c);
    return out;
}

void GameController::CheckRowEliminate() {
    std::vector<int> list;
    for (int r = rows - 1; r >= 0; --r)
        if (CanRowEliminate(r)) list.push_back(r);
    StartRoutine(EliminateRows(std::move(list)));
}

void GameController::DropSelectionIfLeft(const std::vector<Cell*>& leaving) {
    if (firstSelectedCell &&
        std::find(leaving.begin(), leaving.end(), firstSelectedCell) != leaving.end())
        firstSelectedCell = nullptr;
}

engine::Routine GameController::EliminateRows(std::vector<int> rowsToRemove) {
    const float oldContentHeight = ContentHeightFor(rows);
    if (!rowsToRemove.empty()) Play(SoundClip::RowEliminate);
    eliminateRowsIndex = rowsToRemove;
    eliminateCells.clear();
    for (int r : rowsToRemove) {
        std::vector<Cell*> rowCells = GetRowCells(r);
        eliminateCells.insert(eliminateCells.end(), rowCells.begin(), rowCells.end());
    }
    if (eliminateCells.empty()) co_return;

    for (Cell* c : eliminateCells)
        c->SetOnBoard(false);
    std::erase_if(cells, [](const Cell* c) { return !c->IsOnBoard(); });
    // A selection whose cell left can never be completed; keeping it would let a reused view
    // pair with a cell the player never picked.
    DropSelectionIfLeft(eliminateCells);

    totalCells = static_cast<int>(cells.size());
    rows = RowsFor(totalCells, cols);
    // The remaining values move with their cells from the old grid into the new one.
    BoardGrid grid(rows, cols);
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell* c = cells[i];
        const int value = board.At(c->row, c->col);
        c->UpdateCell(static_cast<int>(i) / cols, static_cast<int>(i) % cols);
        grid.Set(c->row, c->col, value);
    }
    board = std::move(grid);
    const std::vector<Cell*> leaving = eliminateCells;
    for (Cell* c : leaving)
        c->PlayRowEliminate(0.3f);
    rowsRemoved.Emit();
    co_await PlayRowEliminate(oldContentHeight);
}

engine::Routine GameController::PlayRowEliminate(float oldContentHeight) {
    co_await UpdateBoardHeight(oldContentHeight);
}

engine::Routine GameController::EliminateAllRows() {
    stateManager->Enter(GameState::GAMEOVER);
    std::vector<int> list;
    for (int r = 0; r < rows; ++r)
        list.push_back(r);
    co_await EliminateRows(std::move(list));
}

// ---------------------------------------------------------------- expansion

bool GameController::CanExpand() const {
    const auto digits =
        std::count_if(cells.begin(), cells.end(), [](const Cell* c) { return c->value != 0; });
    return totalCells + digits <= maxPositions;
}

engine::Routine GameController::ExpandBoard() {
    if (!CanExpand()) co_return;
    if (stateManager->CheckEnter(GameState::EXPANDING)) {
        // Counted until the frame has passed, also when the routine is stopped during it.
        struct Pending {
            int& count;
            explicit Pending(int& c) : count(c) { ++count; }
            ~Pending() { --count; }
        };
        {
            Pending pending(pendingExpansions_);
            co_await engine::Wait::Frame();
        }
        // Another expansion started in the same frame may have grown the board meanwhile.
        if (!CanExpand()) co_return;
    }
    stateManager->Enter(GameState::EXPANDING);
    expansionStarted.Emit();
    moveStarting.Emit(BoardMove::Expansion);
    const float oldContentHeight = ContentHeightFor(rows);
    std::vector<int> values;
    for (const Cell* c : cells)
        if (const int v = board.At(c->row, c->col); v != 0) values.push_back(v);
    AddCells(values);
    moveEnded.Emit(BoardMove::Expansion);
    co_await UpdateBoardHeight(oldContentHeight);
    filling.Emit();
    co_await fillCells();
    stateManager->Enter(GameState::GAMING);
    // Where no pair is left, no removal can come to check the board: the check runs now, so an
    // emptied board is finished and a game with no expansion left ends (otherwise play waits for
    // the next expansion). Removals made during the expansion skipped theirs too.
    if (!CheckCanEliminate()) TriggerCheckGameState();
}

// ---------------------------------------------------------------- search and state

int GameController::SearchPositions() const {
    return std::min(totalCells, static_cast<int>(cells.size()));
}

bool GameController::CheckCanEliminate() const {
    return search::AnyPair(board, SearchPositions());
}

std::vector<CellPair> GameController::FindAllCanEliminate() const {
    std::vector<CellPair> out;
    search::FindPairs(board, SearchPositions(), &out);
    return out;
}

void GameController::FindRandomCanEliminate() {
    const std::vector<CellPair> pairs = FindAllCanEliminate();
    if (pairs.empty()) return;
    const int pick = engine::Svc().random->RangeInclusive(0, static_cast<int>(pairs.size()) - 1);
    const auto [i, j] = pairs[static_cast<size_t>(pick)];
    cells[static_cast<size_t>(i)]->PlayHint();
    cells[static_cast<size_t>(j)]->PlayHint();
    hintShown.Emit(i, j);
}

void GameController::TriggerCheckGameState() {
    if (!stateManager->InState(GameState::GAMING)) return;
    CheckRowEliminate();
    if (IsAllClear()) {
        stateManager->Enter(GameState::GAMEOVER);
        boardCleared.Emit();
    }
    if (stateManager->InState(GameState::GAMING) && !CheckCanEliminate()) noPairLeft.Emit();
}

void GameController::RestartGame() {
    if (!stateManager->InState(GameState::GAMING)) return;
    stateManager->Enter(GameState::RESTARTING);
    StartRoutine(_RestartGame());
}

engine::Routine GameController::_RestartGame() {
    restartStarted.Emit();
    co_await EliminateAllRows();
    restartCleared.Emit();
}

void GameController::RecycleAllCells() {
    const float oldContentHeight = ContentHeightFor(rows);
    for (Cell* c : cells) {
        c->SetOnBoard(false);
        c->node()->SetActive(false);
    }
    firstSelectedCell = nullptr;  // its cell has left the board
    cells.clear();
    totalCells = 0;
    StartRoutine(UpdateBoardHeight(oldContentHeight));
}

// ---------------------------------------------------------------- look

engine::Color GameController::GetCellColorByValue(int value) const {
    if (value < 0) {
        engine::LogError("cell colour lookup failed for value " + std::to_string(value));
        return engine::Color::White();
    }
    if (value < static_cast<int>(cellColors.size())) return cellColors[static_cast<size_t>(value)];
    engine::LogMessage("greater than cell colors length:" + std::to_string(value));
    return engine::Color::White();
}

// ---------------------------------------------------------------- viewport

float GameController::GetScrollToBottomY() const {
    const float h = contentRectTransform ? contentRectTransform->rect().height : 0.0f;
    return (h - BoardHeight()) * 0.5f;
}

engine::Routine GameController::UpdateBoardHeight(float oldContentHeight) {
    if (!contentRectTransform || !boardRectTransform) co_return;
    const float contentHeight = ContentHeight();
    contentRectTransform->SetSizeWithCurrentAnchors(0, BoardWidth());
    contentRectTransform->SetSizeWithCurrentAnchors(1, contentHeight);
    if (oldContentHeight != 0) {
        engine::Vec3 p = contentRectTransform->localPosition();
        p.y -= (contentHeight - oldContentHeight) * 0.5f;
        contentRectTransform->SetLocalPosition(p);
    }
    engine::TweenRef resize =
        engine::DOSizeDelta(boardRectTransform, {BoardWidth(), BoardHeight()}, 0.5f);
    resize->OnComplete([] {});

    engine::DOLocalMove(boardRectTransform, {0, WindowYFor(BoardHeight()), 0}, 0.5f);
    engine::DOLocalMoveY(contentRectTransform, GetScrollToBottomY(), 1.3f);
    co_await resize;
}

void GameController::FitScreen(float heightMax) {
    boardHeightMax = heightMax;
    // The window takes its new cap and its place under the score area, which may have moved;
    // the content keeps its size.
    if (rows > 0 && isActiveAndEnabled()) StartRoutine(UpdateBoardHeight(ContentHeight()));
}

engine::Routine GameController::ScrollToRow(int row) {
    if (!contentRectTransform) co_return;
    const float target = BoardHeight() * 0.5f +
                         (cellSize + fixedPadding) * static_cast<float>(row) -
                         ContentHeight() * 0.5f;
    co_await engine::DOLocalMoveY(contentRectTransform, std::min(target, GetScrollToBottomY()),
                                  0.5f);
}

void GameController::OnBoardScrollChange(engine::Vec2 /*scrollValue*/) {
    scrolled.Emit();
}

float GameController::WindowYFor(float boardHeight) const {
    float y = 0;
    if (scoreContainer && canvas) {
        const engine::Vec3 score = canvas->InverseTransformPoint(scoreContainer->position());
        y = score.y + scoreContainer->rect().yMin() - (gapWithScoreContainer + boardHeight * 0.5f);
    }
    return std::min(y, 0.0f);
}

void GameController::ExpectBoard(int boardCols, int cellCount) {
    expectedCols_ = std::max(1, boardCols);
    expectedCells_ = std::max(0, cellCount);
}

engine::Rect GameController::WindowPlaceFor(int boardCols, int cellCount) const {
    boardCols = std::max(1, boardCols);
    const float size = CellSizeFor(boardCols);
    const int rowCount = RowsFor(cellCount, boardCols);
    const float width = fixedPadding + (size + fixedPadding) * static_cast<float>(boardCols);
    const float content =
        size * static_cast<float>(rowCount) + fixedPadding * static_cast<float>(rowCount + 1);
    const float height = rowCount == 0 ? 0.0f : std::min(content, boardHeightMax);
    const float y = WindowYFor(height);
    return {-width * 0.5f, y - height * 0.5f, width, height};
}

engine::Routine GameController::PlayCircleToRectAnim() {
    if (expectedCols_ > 0) {
        const engine::Rect place = WindowPlaceFor(expectedCols_, expectedCells_);
        expectedCols_ = expectedCells_ = 0;
        // Only an empty window moves ahead of its board; one with cells keeps to them.
        if (boardRectTransform && totalCells == 0) {
            if (engine::Scene* s = scene()) s->tweens().KillTarget(boardRectTransform, false);
            boardRectTransform->SetSizeDelta(place.size());
            boardRectTransform->SetLocalPosition({0, place.center().y, 0});
        }
        if (introRectTransform) {
            introRectTransform->SetSizeDelta(place.size());
            introRectTransform->SetLocalPosition({place.center().x, place.center().y, 0});
        }
    }
    if (animator) animator->Play(kIntroState, 0, 0);
    co_await engine::Wait::Seconds(kIntroSeconds);
}

}  // namespace game
