// GameController.cpp: the board's rules, taps, rows, dealing, expansion, search and viewport.
#include "game/GameController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/CellPool.h"
#include "game/Extensions/RectTransformExtensions.h"
#include "game/Game.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Keep/RestoreMap.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"
#include "game/Rules/Rules.h"
#include "game/Sound/SoundManager.h"
#include "game/Vibrate/VibrateManager.h"

namespace game {

namespace {

constexpr int64_t kTapVibrationMs = 20;
// How long a view's colour takes to reach a new digit's (Cell::SetCellColor).
constexpr double kColourFade = 0.5;
// The content's move to its newest rows after a change of the grid.
constexpr const char* kContentMoveTag = "board_content_move";
// How long the window takes to follow a change of the grid.
constexpr float kWindowSeconds = 0.5f;

using rules::RowsFor;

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
    // The grid holds views for some positions only: each goes to its own position's slot.
    if (gridLayoutGroup)
        gridLayoutGroup->slotOf = [](const engine::Node& child) {
            const Cell* c = child.GetComponent<Cell>();
            return c ? c->Index() : -1;
        };
    if (scene()) {
        scene()->tweens().SetCapacity(kTweenRoom, kSequenceRoom);
        scene()->SetLateStep(this, [this] { UpdateViews(); });
    }
}

void GameController::OnDestroy() {
    if (scene()) scene()->ClearLateStep(this);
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
    return HasPosition(index) ? views_[static_cast<size_t>(index)] : nullptr;
}

Cell* GameController::GetCell(int row, int col) const {
    if (row < 0 || col < 0 || col >= cols) return nullptr;
    return GetCellByIndex(GetIndexByRowAndCol(row, col));
}

int GameController::ShownDigitAt(int index) const {
    return HasPosition(index) ? shown_[static_cast<size_t>(index)] : board.AtIndex(index);
}

void GameController::SetValueAt(int row, int col, int value) {
    board.Set(row, col, value);
}

void GameController::SetCellValue(Cell* cell, int value) {
    SetValueAt(cell->row, cell->col, value);
    const int shown = board.At(cell->row, cell->col);
    const int index = cell->Index();
    if (shown != 0 && GetCellByIndex(index) == cell) shown_[static_cast<size_t>(index)] = shown;
    if (shown == 0)
        cell->Clear();
    else
        cell->SetValue(shown);
}

void GameController::SetPositionValue(int index, int value) {
    if (Cell* view = GetCellByIndex(index)) return SetCellValue(view, value);
    if (index < 0) return;
    const CellPos p = GetRowAndColsByIndex(index);
    SetValueAt(p.row, p.col, value);
    if (HasPosition(index) && board.AtIndex(index) != 0)
        shown_[static_cast<size_t>(index)] = static_cast<uint8_t>(board.AtIndex(index));
}

void GameController::RemoveCell(Cell* cell) {
    SetCellValue(cell, 0);
    cell->PlayEliminate();
}

void GameController::RemovePosition(int index) {
    // The burst plays wherever the position is, on screen or not, as every removal's does.
    if (Cell* view = MakeView(index)) RemoveCell(view);
}

bool GameController::IsCellEmpty(int index) const {
    return !HasPosition(index) || board.AtIndex(index) == 0;
}

bool GameController::IsAllClear() const {
    return views_.empty();
}

bool GameController::IsCellAllVisible(int index) const {
    // A position without a view lies beyond the rows kept near the window.
    const Cell* c = GetCellByIndex(index);
    if (!c || !boardRectTransform) return false;
    return RectTransformExtensions::ContainsRectTransform(boardRectTransform, c->node());
}

// ---------------------------------------------------------------- views

engine::Vec2 GameController::SlotAnchoredPosition(int index, engine::Vec2 pivot) const {
    const CellPos p = GetRowAndColsByIndex(index);
    const float pitch = cellSize + fixedPadding;
    return {fixedPadding + pitch * static_cast<float>(p.col) + cellSize * pivot.x,
            -(fixedPadding + pitch * static_cast<float>(p.row) + cellSize * (1 - pivot.y))};
}

engine::Vec3 GameController::SlotPosition(int index) const {
    if (!gridParent) return {};
    // A view's pivot sits at its cell's centre; its anchors are the grid's top-left corner.
    const engine::Vec2 at = SlotAnchoredPosition(index, {0.5f, 0.5f});
    const engine::Rect r = gridParent->rect();
    return gridParent->TransformPoint({r.xMin() + at.x, r.yMax() + at.y, 0});
}

engine::Vec3 GameController::PositionOf(int index) const {
    if (const Cell* c = GetCellByIndex(index)) return c->node()->position();
    return SlotPosition(index);
}

void GameController::ViewBand(int& firstRow, int& lastRow, int marginRows) const {
    firstRow = 0;
    lastRow = RowsFor(PlacedCount(), std::max(1, cols)) - 1;
    if (!contentRectTransform || !boardRectTransform || lastRow < 0) return;
    const float pitch = cellSize + fixedPadding;
    if (pitch <= 0) return;
    // In the window's space: the window's half height (the larger of now and where it is going)
    // and the content's top edge, from which the rows hang.
    const float half = std::max(boardRectTransform->rect().height, BoardHeight()) * 0.5f;
    const float top = contentRectTransform->localPosition().y +
                      contentRectTransform->rect().yMax() * contentRectTransform->localScale().y;
    const float below = top - fixedPadding - half;  // rows above this cut the window's top
    const int first = static_cast<int>(std::floor((below - cellSize) / pitch)) - marginRows;
    int last = static_cast<int>(std::ceil((below + 2 * half) / pitch)) + marginRows;
    // With margins the band keeps the most rows it can span, wherever the window stands between
    // two rows: a scroll then hands views over only as rows come and go, rather than hiding a
    // row's views and showing them again as the count flickers by one. The row it may add lies
    // in the margin, past the window's edge.
    if (marginRows > 0)
        last =
            first + static_cast<int>(std::ceil((cellSize + 2 * half) / pitch)) + 1 + 2 * marginRows;
    firstRow = std::max(firstRow, first);
    lastRow = std::min(lastRow, last);
}

bool GameController::Kept(const Cell* cell) const {
    if (cell == firstSelectedCell) return true;
    for (const auto& h : held_)
        if (h.Get() == cell) return true;
    return false;
}

Cell* GameController::NewView() {
    engine::Node* view = _cellPool ? _cellPool->Create() : nullptr;
    Cell* cell = view ? view->GetComponent<Cell>() : nullptr;
    if (!cell) engine::LogError("cell view could not be made: no cell template or grid");
    return cell;
}

bool GameController::PlaceView(Cell* cell, int index, bool settled) {
    const size_t at = static_cast<size_t>(index);
    const engine::Time& time = engine::GetTime();
    // The latest turn-in, while it runs: a view made for one of its positions after it began
    // joins it where it would be had the view been made with it (turning in, or turned in).
    const int k = index - turnInFrom_;
    const bool turning = turnInStart_ >= 0 && k >= 0 && k < turnInCount_ &&
                         time.time - turnInStart_ < kTurnInSpread + kTurnInSeconds + kColourFade;
    // Positions that have just come (a fill, an undone removal of rows) fade in their colours
    // as new cells do; others show the colour they have had all along.
    const bool settle = settled && index < freshFrom_ && !turning;
    // Settled, the colours are set at once and the digit's contrast follows them as the bracket
    // closes: nothing fades, nothing waits for the next frame.
    cell->SetColoursAtOnce(settle);
    ShowPosition(cell, index, board.AtIndex(index), shown_[at]);
    cell->SetColoursAtOnce(false);
    views_[at] = cell;
    engine::Node* n = cell->node();
    // A reused view would glide in from wherever its last position was; it starts in its slot,
    // or, when rows have just closed up, where its position stood before, like its neighbours.
    int from = index;
    if (closedFrame_ == time.frameCount && at < closedFrom_.size()) from = closedFrom_[at];
    n->SetAnchors({0, 1}, {0, 1});
    n->SetSizeDelta({cellSize, cellSize});
    n->SetAnchoredPosition(SlotAnchoredPosition(from, n->pivot()));
    if (!turning) return from == index;
    const float delay = (kTurnInSpread / static_cast<float>(turnInCount_)) * static_cast<float>(k);
    // For less motion a new cell fades in where it stands, at the same moment.
    const bool quiet = reducedMotion && cell->group;
    if (quiet) {
        cell->group->alpha = 0;
        engine::DOFade(cell->group, 1.0f, kTurnInSeconds)->SetDelay(delay);
    } else {
        n->SetLocalScale({0, 0, 0});
        n->SetLocalEulerAngles({0, 180, 0});
        engine::DOScale(n, 1.0f, kTurnInSeconds)->SetDelay(delay);
        engine::DOLocalRotate(n, {0, 0, 0}, kTurnInSeconds)->SetDelay(delay);
    }
    const int frames = static_cast<int>(time.frameCount - turnInFrame_);
    if (frames > 0 && scene()) {
        auto& tweens = scene()->tweens();
        tweens.CatchUp(n, frames, time.deltaTime);
        if (quiet) tweens.CatchUp(cell->group, frames, time.deltaTime);
        if (cell->button) tweens.CatchUp(cell->button, frames, time.deltaTime);
    }
    return from == index;
}

Cell* GameController::MakeView(int index) {
    if (!HasPosition(index)) return nullptr;
    if (Cell* view = GetCellByIndex(index)) return view;
    Cell* cell = NewView();
    if (!cell) return nullptr;
    const bool inSlot = PlaceView(cell, index, true);
    if (index < bandFrom_ || index >= bandTo_) strays_.push_back(index);
    OrderViews();
    AskForPass(!inSlot);
    viewsDirty_ = true;
    return cell;
}

void GameController::HoldView(Cell* cell) {
    if (cell) held_.emplace_back(cell);
}

void GameController::ReleaseView(Cell* cell) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [cell](const engine::Weak<Cell>& h) { return h.Get() == cell; });
    if (it != held_.end()) held_.erase(it);
    // Let go away from the window, the view goes at the next update.
    viewsDirty_ = true;
}

void GameController::OrderViews() {
    // Views draw in the positions' reading order, as the grid's first children.
    orderScratch_.clear();
    const int n = PlacedCount();
    auto add = [this](int i) {
        if (Cell* v = views_[static_cast<size_t>(i)]) orderScratch_.push_back(v->node());
    };
    if (viewsMoved_) {
        // Positions have moved since the last update: a view may be anywhere.
        for (int i = 0; i < n; ++i)
            add(i);
    } else {
        std::sort(strays_.begin(), strays_.end());
        strays_.erase(std::unique(strays_.begin(), strays_.end()), strays_.end());
        const int bandFrom = std::min(bandFrom_, n), bandTo = std::min(bandTo_, n);
        size_t k = 0;
        for (; k < strays_.size() && strays_[k] < bandFrom; ++k)
            add(strays_[k]);
        for (int i = bandFrom; i < bandTo; ++i)
            add(i);
        for (; k < strays_.size(); ++k)
            if (strays_[k] >= bandTo && strays_[k] < n) add(strays_[k]);
    }
    if (gridParent) gridParent->OrderChildrenFirst(orderScratch_);
}

void GameController::AskForPass(bool needed) {
    // The grid places each view by its slot alone, and views handed over are put in theirs, so
    // a hand-over moves no other view. While views glide a pass goes on all the same: it starts
    // each glide again from where its view is, as the glides have always gone.
    if (!needed && !(gridLayoutGroup && gridLayoutGroup->Gliding())) return;
    if (gridParent && scene()) scene()->layout().MarkLayoutForRebuild(gridParent);
}

void GameController::UpdateViews() {
    const int n = PlacedCount();
    int firstRow = 0, lastRow = -1;
    if (n > 0) ViewBand(firstRow, lastRow);
    int from = std::clamp(firstRow * cols, 0, n);
    int to = std::clamp((lastRow + 1) * cols, from, n);
    if (from == bandFrom_ && to == bandTo_ && !viewsDirty_) return;
    // A jump past the whole band (a fast scroll, the hint's way to a far pair): the margins
    // would be gone again by the next frame, so only the rows in the window get views; the
    // margins come once the board slows down, when the band is different again.
    if (!viewsMoved_ && (to <= bandFrom_ || from >= bandTo_) && bandTo_ > bandFrom_) {
        ViewBand(firstRow, lastRow, 0);
        from = std::clamp(firstRow * cols, 0, n);
        to = std::clamp((lastRow + 1) * cols, from, n);
    }
    // Views lie in the last band and at the strays' places, unless the positions have moved
    // since: then every position is looked at.
    const bool everyPosition = viewsMoved_;
    const bool moved = viewsMoved_;
    const int scanFrom = everyPosition ? 0 : std::min(bandFrom_, n);
    const int scanTo = everyPosition ? n : std::min(bandTo_, n);
    strayScratch_.swap(strays_);
    strays_.clear();
    bandFrom_ = from;
    bandTo_ = to;
    viewsDirty_ = viewsMoved_ = false;
    std::erase_if(held_, [](const engine::Weak<Cell>& h) { return !h || !h->IsOnBoard(); });
    // Views away from the window are handed to the positions coming near it.
    std::vector<Cell*>& spare = spareScratch_;
    spare.clear();
    auto look = [&](int i) {
        Cell* v = views_[static_cast<size_t>(i)];
        if (!v || (i >= from && i < to)) return;
        if (Kept(v)) {
            strays_.push_back(i);
            return;
        }
        views_[static_cast<size_t>(i)] = nullptr;
        v->SetOnBoard(false);
        spare.push_back(v);
    };
    // Views in the new band stay: only the rows that left it are looked at.
    for (int i = scanFrom; i < std::min(scanTo, from); ++i)
        look(i);
    for (int i = std::max(scanFrom, to); i < scanTo; ++i)
        look(i);
    if (!everyPosition) {
        std::sort(strayScratch_.begin(), strayScratch_.end());
        strayScratch_.erase(std::unique(strayScratch_.begin(), strayScratch_.end()),
                            strayScratch_.end());
        for (int i : strayScratch_)
            if (i < n && (i < scanFrom || i >= scanTo)) look(i);
    }
    strayScratch_.clear();
    bool placed = false, offSlot = false;
    const bool hid = !spare.empty();
    for (int i = from; i < to; ++i) {
        if (views_[static_cast<size_t>(i)]) continue;
        Cell* v = nullptr;
        if (!spare.empty()) {
            v = spare.back();
            spare.pop_back();
        } else {
            v = NewView();
        }
        if (!v) break;
        offSlot = !PlaceView(v, i, true) || offSlot;
        placed = true;
    }
    for (Cell* v : spare)
        v->node()->SetActive(false);
    if (placed) OrderViews();
    if (placed || hid) AskForPass(moved || offSlot);
}

void GameController::ForgetViews() {
    for (Cell* c : views_) {
        if (!c) continue;
        c->SetOnBoard(false);
        c->node()->SetActive(false);
    }
    views_.clear();
    shown_.clear();
    held_.clear();
    turnInStart_ = -1;
    bandFrom_ = bandTo_ = 0;
    strays_.clear();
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
    return IsPathClear(cell1Index, cell2Index).clear;
}

bool GameController::CanEliminate(int cell1Index, int cell2Index) const {
    return CanEliminate(board, cell1Index, cell2Index);
}

PathCheck GameController::IsPathClear(int cell1Index, int cell2Index) const {
    if (cell1Index < 0 || cell2Index < 0 || cols <= 0)
        return IsPathClear(GetRowAndColsByIndex(cell1Index), GetRowAndColsByIndex(cell2Index));
    return rules::PathBetween(board, cols, PlacedCount(), cell1Index, cell2Index);
}

PathCheck GameController::IsPathClear(CellPos pos1, CellPos pos2) const {
    return path::IsPathClear(board, pos1, pos2,
                             [this](CellPos a, CellPos b) { return IsHeadAndTailClear(a, b); });
}

bool GameController::IsHeadAndTailClear(CellPos pos1, CellPos pos2) const {
    // A position whose cell has not come joins nothing.
    auto placed = [this](CellPos p) {
        return p.row >= 0 && p.col >= 0 && p.col < cols &&
               HasPosition(GetIndexByRowAndCol(p.row, p.col));
    };
    if (!placed(pos1) || !placed(pos2)) return false;
    const int a = GetIndexByRowAndCol(pos1.row, pos1.col);
    const int b = GetIndexByRowAndCol(pos2.row, pos2.col);
    for (int index = std::min(a, b) + 1; index < std::max(a, b); ++index)
        if (board.AtIndex(index) != 0) return false;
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
        for (size_t i = 0; i < views_.size(); ++i)
            if (Cell* c = views_[i])
                c->UpdateCell(static_cast<int>(i) / cols, static_cast<int>(i) % cols);
    viewsDirty_ = viewsMoved_ = true;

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
    if (difficultyAdjust) rules::AdjustDifficulty(board, totalCells, *engine::Svc().random);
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
        if (i < shown_.size())
            shown = shown_[i];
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
    const int oldCount = PlacedCount();
    // The move played backwards: each view kept goes with its position to where that position
    // was (rows below a row that reopens glide down), a view whose position the move emptied
    // turns back in, a reopened row grows back in its place, and rows an expansion added turn
    // away. Views that show what they showed before keep their look.
    const std::vector<int> from = MapRestoredPositions(picture, Picture());
    std::vector<char> stays(static_cast<size_t>(oldCount), 0);
    std::vector<Cell*> views(static_cast<size_t>(n), nullptr);
    for (size_t b = 0; b < views.size(); ++b)
        if (const int i = from[b]; i >= 0 && i < oldCount) {
            stays[static_cast<size_t>(i)] = 1;
            views[b] = views_[static_cast<size_t>(i)];
        }
    for (int i = 0; i < oldCount; ++i)
        if (Cell* c = views_[static_cast<size_t>(i)]; c && !stays[static_cast<size_t>(i)]) {
            c->SetOnBoard(false);
            c->PlayTurnOut(kTurnInSeconds);
        }
    views_ = std::move(views);
    shown_.assign(static_cast<size_t>(n), 0);
    turnInStart_ = -1;
    totalCells = n;
    rows = RowsFor(totalCells, cols);
    BoardGrid grid(rows, cols);
    for (int i = 0; i < n; ++i) {
        grid.Set(i / cols, i % cols, picture.Value(static_cast<size_t>(i)));
        shown_[static_cast<size_t>(i)] =
            static_cast<uint8_t>(picture.Shown(static_cast<size_t>(i)));
    }
    board = std::move(grid);
    for (size_t i = 0; i < views_.size(); ++i) {
        Cell* c = views_[i];
        if (!c) continue;
        const int index = static_cast<int>(i);
        c->UpdateCell(index / cols, index % cols);
        const int value = picture.Value(i), shown = picture.Shown(i);
        if (c->value == value && c->ShownDigit() == shown) continue;
        ShowPosition(c, index, value, shown);
        c->SettleColours();
        c->PlayTurnIn(kTurnInSeconds);
    }
    // Views for positions coming near the window: those kept start where their position stood,
    // like their neighbours; those of a reopened row grow back where they are.
    closedFrom_.assign(static_cast<size_t>(n), 0);
    for (int b = 0; b < n; ++b) {
        const int i = from[static_cast<size_t>(b)];
        closedFrom_[static_cast<size_t>(b)] = i >= 0 ? i : b;
    }
    closedFrame_ = engine::GetTime().frameCount;
    bandFrom_ = bandTo_ = 0;
    viewsDirty_ = viewsMoved_ = true;
    UpdateViews();
    for (int b = 0; b < n; ++b)
        if (Cell* c = views_[static_cast<size_t>(b)]; c && from[static_cast<size_t>(b)] < 0) {
            if (picture.Value(static_cast<size_t>(b)) != 0)
                c->PlayTurnIn(kTurnInSeconds);
            else
                c->PlayRowReturn(kTurnInSeconds);
        }
    OrderViews();
    AskForPass(true);
    // Rows that reopen push the rows below down only as fast as the window grows to hold them,
    // so the lowest row never reaches past its lower edge on the way.
    if (gridLayoutGroup && n > oldCount) StartRoutine(GlideThisFrame(kWindowSeconds));
    if (engine::Scene* s = scene()) {
        if (contentRectTransform) s->tweens().KillTarget(contentRectTransform, false);
        if (boardRectTransform) s->tweens().KillTarget(boardRectTransform, false);
    }
    StartRoutine(UpdateBoardHeight(oldContentHeight));
    boardRestored.Emit();
}

engine::Routine GameController::GlideThisFrame(float seconds) {
    const float usual = gridLayoutGroup->moveDuration;
    gridLayoutGroup->moveDuration = seconds;
    // This frame's layout pass has placed the views when the next frame begins.
    co_await engine::Wait::Frame();
    if (gridLayoutGroup) gridLayoutGroup->moveDuration = usual;
}

void GameController::AddCells(const std::vector<int>& newCellValues) {
    // New digits follow every position already in use. When a fill is still pending those
    // positions have no cell yet but keep their values, so they are copied too.
    rules::AppendDigits(board, totalCells, cols, newCellValues);
    rows = RowsFor(totalCells, cols);
}

engine::Routine GameController::fillCells() {
    const size_t oldCount = views_.size();
    const int m = totalCells - static_cast<int>(oldCount);
    views_.resize(static_cast<size_t>(std::max(totalCells, 0)), nullptr);
    shown_.resize(views_.size());
    for (size_t at = oldCount; at < views_.size(); ++at) {
        const int value = board.AtIndex(static_cast<int>(at));
        shown_[at] = static_cast<uint8_t>(value == 0 && at < fillPicture_.size()
                                              ? (fillPicture_[at] & ~BoardPicture::kEmptyBit)
                                              : value);
    }
    fillPicture_.clear();
    // The new cells turn in one after another; those near the window get views now, the others
    // when the board brings them near it (on time, or in their final look).
    if (m > 0) {
        turnInStart_ = engine::GetTime().time;
        turnInFrame_ = engine::GetTime().frameCount;
        turnInFrom_ = static_cast<int>(oldCount);
        turnInCount_ = m;
    }
    viewsDirty_ = viewsMoved_ = true;
    freshFrom_ = static_cast<int>(oldCount);
    UpdateViews();
    freshFrom_ = std::numeric_limits<int>::max();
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
    knocked.Emit(cell->Index());
    TriggerCheckGameState();
    Play(SoundClip::Eliminate);
    moveEnded.Emit(BoardMove::Knock);
}

engine::Routine GameController::ClearCells(std::vector<int> cellIndexes) {
    for (int index : cellIndexes)
        RemovePosition(index);
    co_await engine::Wait::Seconds(0.5f);
}

// ---------------------------------------------------------------- rows

bool GameController::CanRowEliminate(int row) const {
    // A position whose cell is still to come holds a value.
    return rules::RowEmpty(board, cols, totalCells, PlacedCount(), row);
}

void GameController::CheckRowEliminate() {
    StartRoutine(EliminateRows(rules::EmptyRows(board, cols, totalCells, PlacedCount())));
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
    const int n = PlacedCount();
    std::vector<char> leaves(static_cast<size_t>(n), 0);
    int leaving = 0;
    for (int r : rowsToRemove) {
        const int start = r * cols;
        for (int index = std::max(start, 0); index < start + cols && index < n; ++index) {
            if (leaves[static_cast<size_t>(index)]) continue;
            leaves[static_cast<size_t>(index)] = 1;
            ++leaving;
            if (Cell* c = views_[static_cast<size_t>(index)]) eliminateCells.push_back(c);
        }
    }
    if (leaving == 0) co_return;

    for (Cell* c : eliminateCells)
        c->SetOnBoard(false);
    // A selection whose cell left can never be completed; keeping it would let a reused view
    // pair with a cell the player never picked.
    DropSelectionIfLeft(eliminateCells);

    // The remaining positions close up, their values and views with them, into a new grid.
    closedFrom_ = rules::CloseUp(board, totalCells, cols, n, leaves);
    rows = RowsFor(totalCells, cols);
    std::vector<Cell*> views;
    std::vector<uint8_t> shown;
    views.reserve(closedFrom_.size());
    shown.reserve(closedFrom_.size());
    for (int i = 0; i < totalCells; ++i) {
        const size_t from = static_cast<size_t>(closedFrom_[static_cast<size_t>(i)]);
        views.push_back(views_[from]);
        shown.push_back(shown_[from]);
        if (Cell* c = views.back()) c->UpdateCell(i / cols, i % cols);
    }
    views_ = std::move(views);
    shown_ = std::move(shown);
    closedFrame_ = engine::GetTime().frameCount;
    viewsDirty_ = viewsMoved_ = true;
    // The latest turn-in's positions have moved; it is long over when rows can close.
    turnInStart_ = -1;
    const std::vector<Cell*> leavingViews = eliminateCells;
    for (Cell* c : leavingViews)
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
    return rules::CanExpand(board, totalCells, PlacedCount(), maxPositions);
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
    AddCells(rules::ExpansionDigits(board, PlacedCount()));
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
    return std::min(totalCells, PlacedCount());
}

bool GameController::CheckCanEliminate() const {
    return rules::AnyPair(board, SearchPositions());
}

std::vector<CellPair> GameController::FindAllCanEliminate() const {
    std::vector<CellPair> out;
    // A board of random digits holds nearly a pair per position: room made once, not grown.
    out.reserve(static_cast<size_t>(SearchPositions()));
    search::FindPairs(board, SearchPositions(), &out);
    return out;
}

void GameController::FindRandomCanEliminate() {
    const std::vector<CellPair> pairs = FindAllCanEliminate();
    if (pairs.empty()) return;
    const int pick = engine::Svc().random->RangeInclusive(0, static_cast<int>(pairs.size()) - 1);
    const auto [i, j] = pairs[static_cast<size_t>(pick)];
    // The pair may lie away from the window: its views are made for it, and the hint's band
    // holds them while it scrolls there.
    if (Cell* c = MakeView(i)) c->PlayHint();
    if (Cell* c = MakeView(j)) c->PlayHint();
    hintShown.Emit(i, j);
}

void GameController::TriggerCheckGameState() {
    if (!stateManager->InState(GameState::GAMING)) return;
    CheckRowEliminate();
    const rules::Verdict verdict = rules::AfterRows(board, totalCells, SearchPositions());
    if (verdict == rules::Verdict::Cleared) {
        stateManager->Enter(GameState::GAMEOVER);
        boardCleared.Emit();
    }
    if (verdict == rules::Verdict::NoPair && stateManager->InState(GameState::GAMING))
        noPairLeft.Emit();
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
    ForgetViews();
    firstSelectedCell = nullptr;  // its cell has left the board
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
        engine::DOSizeDelta(boardRectTransform, {BoardWidth(), BoardHeight()}, kWindowSeconds);
    resize->OnComplete([] {});

    engine::DOLocalMove(boardRectTransform, {0, WindowYFor(BoardHeight()), 0}, kWindowSeconds);
    // A board that fits its window keeps its top row at the window's top edge while the window
    // grows or shrinks under it: the content moves with the window. Slower, it would rise past
    // the edge (or fall short of it) on the way and the edge would cut its top row.
    // An earlier move still under way would pull it back once this one ends first.
    const bool fits = contentHeight <= boardHeightMax;
    if (engine::Scene* s = scene()) s->tweens().Kill(kContentMoveTag, false);
    engine::DOLocalMoveY(contentRectTransform, GetScrollToBottomY(), fits ? kWindowSeconds : 1.3f)
        ->SetId(kContentMoveTag);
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
