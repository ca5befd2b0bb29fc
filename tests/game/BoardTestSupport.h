// BoardTestSupport.h: a headless scene with the board alone, dealing helpers, taps through the
// engine's pointer input, and the check of the board's invariants used after every change.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameStateManager.h"
#include "game/scene/GameScene.h"

namespace game::test {

// Empty when the board's invariants hold, otherwise a description of the first breach: every
// position in and near the window (marginRows beyond it) has a view, each view shows its position's
// digit and state from the grid, the rest of the last row is empty, the grid has ceil(totalCells /
// cols) rows, the views are on the board and come in the positions' order among the grid's
// children, and a selection is one of them.
inline std::string BoardInvariantBreach(const GameController& gc, bool fillPending = false,
                                        int marginRows = GameController::kViewMarginRows) {
    const int cols = gc.cols;
    if (cols <= 0) return "no columns";
    const int n = gc.totalCells;
    const int placed = gc.PlacedCount();
    if (!fillPending && placed != n)
        return "placed " + std::to_string(placed) + " != totalCells " + std::to_string(n);
    if (placed > n) return "more placed positions than positions";
    const int rows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(cols)));
    if (gc.rows != rows) return "rows " + std::to_string(gc.rows) + " != " + std::to_string(rows);
    if (gc.board.rows() != rows || gc.board.cols() != cols) return "grid shape";
    int firstRow = 0, lastRow = -1;
    gc.ViewBand(firstRow, lastRow, marginRows);
    std::vector<const engine::Node*> views;
    for (int i = 0; i < placed; ++i) {
        const Cell* c = gc.GetCellByIndex(i);
        const std::string at = "cell " + std::to_string(i) + ": ";
        if (!c) {
            if (i / cols >= firstRow && i / cols <= lastRow) return at + "no view near the window";
            continue;
        }
        views.push_back(c->node());
        if (c->row != i / cols || c->col != i % cols) return at + "wrong row or column";
        if (c->value != gc.board.At(c->row, c->col)) return at + "value differs from the grid";
        if (c->ShownDigit() != gc.ShownDigitAt(i)) return at + "shown digit differs";
        if (!c->IsOnBoard()) return at + "not marked on the board";
        if (!c->node()->activeSelf()) return at + "view hidden";
        if (c->gameController != &gc) return at + "other controller";
    }
    for (int i = n; i < rows * cols; ++i)
        if (gc.board.AtIndex(i) != 0)
            return "position " + std::to_string(i) + " past the end holds a value";
    // The views come in the positions' order among the grid's children.
    std::vector<const engine::Node*> order;
    for (const auto& child : gc.gridParent->children())
        if (std::find(views.begin(), views.end(), child.get()) != views.end())
            order.push_back(child.get());
    if (order.size() != views.size()) return "a cell's view is not under the grid";
    if (order != views) return "view order differs from the positions' order";
    if (gc.firstSelectedCell &&
        (!gc.firstSelectedCell->IsOnBoard() ||
         gc.GetCellByIndex(gc.firstSelectedCell->Index()) != gc.firstSelectedCell))
        return "the selection is not on the board";
    return {};
}

class BoardTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // Every test has a scene of its own, and with it a game of its own.
    void SetUp() override {
        gs = BuildGameScene(scene, GameSceneOptions{false});
        gc = gs->gameController;
        // The rules' own arithmetic, from a cell of 100 at any column count; the scene's width
        // bounds, which make every board span the screen, are tested with the scene's layout.
        gc->boardWidthMin = 0;
        gc->boardWidthMax = 0;
        gc->cellSizeMax = 0;
    }

    // Runs frames until pred holds; false when it never did within maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            scene.Frame(kDt);
        }
        return pred();
    }
    // Runs a routine (hosted by the board) to its end.
    void Run(engine::Routine r) {
        engine::RoutineHandle h = gc->StartRoutine(std::move(r));
        ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    }
    // Deals a board and lets the layout settle, so views are where the layout puts them.
    void Deal(int cols, std::vector<int> values) {
        Run(gc->InitializeBoard(cols, std::move(values), false));
        scene.AdvanceSeconds(1.0);
        ASSERT_EQ(BoardInvariantBreach(*gc), "");
    }
    // A board given row by row, "." for an empty position. Digits are dealt, then emptied.
    void DealRows(int cols, const std::vector<std::string>& rows) {
        std::vector<int> values;
        std::vector<int> empties;
        for (const std::string& r : rows)
            for (char ch : r) {
                if (ch == ' ') continue;
                if (ch == '.') empties.push_back(static_cast<int>(values.size()));
                values.push_back(ch == '.' ? 1 : ch - '0');
            }
        Deal(cols, values);
        for (int i : empties)
            gc->SetPositionValue(i, 0);
    }
    Cell* At(int index) { return gc->GetCellByIndex(index); }
    std::vector<int> Values() const {
        std::vector<int> v;
        for (int i = 0; i < gc->PlacedCount(); ++i)
            v.push_back(gc->board.AtIndex(i));
        return v;
    }

    // Canvas position of the centre of a cell's view.
    engine::Vec2 CentreOf(const engine::Node* n) const {
        engine::Vec3 c[4];
        n->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Pointer down and up at a cell's centre, dispatched by the next frame.
    // A tap at a position's centre: of its view, or of its slot away from the window.
    void Tap(int index) {
        QueueTapAt(PositionCentre(index));
        scene.Frame(kDt);
    }
    engine::Vec2 PositionCentre(int index) const {
        if (const Cell* view = gc->GetCellByIndex(index)) return CentreOf(view->node());
        const engine::Vec3 p = gc->SlotPosition(index);
        return {p.x, p.y};
    }
    // The same tap without running a frame, so several taps can share one.
    void QueueTap(const engine::Node* n) { QueueTapAt(CentreOf(n)); }
    void QueueTapAt(engine::Vec2 p) {
        scene.input().PointerDown(p);
        scene.input().PointerUp(p);
    }

    engine::RecordingLog& log() {
        return static_cast<engine::RecordingLog&>(*scene.services().log);
    }
    engine::RecordingAudio& audio() {
        return static_cast<engine::RecordingAudio&>(*scene.services().audio);
    }
    engine::RecordingVibrator& vibrator() {
        return static_cast<engine::RecordingVibrator&>(*scene.services().vibrator);
    }
    GameStateManager& StateManager() { return gs->game->stateManager; }
    GameState State() const { return gs->game->stateManager.GameState(); }

    engine::Scene scene;
    std::unique_ptr<GameScene> gs;
    GameController* gc = nullptr;
};

}  // namespace game::test
