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

// Empty when the board's invariants hold, otherwise a description of the first breach:
// cells match the grid position by position, the rest of the last row is empty, the grid has
// ceil(totalCells / cols) rows, the cells are on the board and in the grid's child order, and a
// selection is one of the cells.
inline std::string BoardInvariantBreach(const GameController& gc, bool fillPending = false) {
    const int cols = gc.cols;
    if (cols <= 0) return "no columns";
    const int n = gc.totalCells;
    const int cellCount = static_cast<int>(gc.cells.size());
    if (!fillPending && cellCount != n)
        return "cells " + std::to_string(cellCount) + " != totalCells " + std::to_string(n);
    if (cellCount > n) return "more cells than positions";
    const int rows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(cols)));
    if (gc.rows != rows) return "rows " + std::to_string(gc.rows) + " != " + std::to_string(rows);
    if (gc.board.rows() != rows || gc.board.cols() != cols) return "grid shape";
    for (int i = 0; i < cellCount; ++i) {
        const Cell* c = gc.cells[static_cast<size_t>(i)];
        const std::string at = "cell " + std::to_string(i) + ": ";
        if (!c) return at + "null";
        if (c->row != i / cols || c->col != i % cols) return at + "wrong row or column";
        if (c->value != gc.board.At(c->row, c->col)) return at + "value differs from the grid";
        if (!c->IsOnBoard()) return at + "not marked on the board";
        if (!c->node()->activeSelf()) return at + "view hidden";
        if (c->gameController != &gc) return at + "other controller";
    }
    for (int i = n; i < rows * cols; ++i)
        if (gc.board.AtIndex(i) != 0)
            return "position " + std::to_string(i) + " past the end holds a value";
    // The views of the cells come in the cells' order among the grid's children.
    std::vector<const engine::Node*> order;
    for (const auto& child : gc.gridParent->children())
        if (std::find_if(gc.cells.begin(), gc.cells.end(),
                         [&](const Cell* c) { return c->node() == child.get(); }) != gc.cells.end())
            order.push_back(child.get());
    if (static_cast<int>(order.size()) != cellCount) return "a cell's view is not under the grid";
    for (int i = 0; i < cellCount; ++i)
        if (order[static_cast<size_t>(i)] != gc.cells[static_cast<size_t>(i)]->node())
            return "view order differs from cell order at " + std::to_string(i);
    if (gc.firstSelectedCell &&
        std::find(gc.cells.begin(), gc.cells.end(), gc.firstSelectedCell) == gc.cells.end())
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
            gc->SetCellValue(gc->cells[static_cast<size_t>(i)], 0);
    }
    Cell* At(int index) { return gc->GetCellByIndex(index); }
    std::vector<int> Values() const {
        std::vector<int> v;
        for (const Cell* c : gc->cells)
            v.push_back(c->value);
        return v;
    }

    // Canvas position of the centre of a cell's view.
    engine::Vec2 CentreOf(const engine::Node* n) const {
        engine::Vec3 c[4];
        n->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Pointer down and up at a cell's centre, dispatched by the next frame.
    void Tap(int index) {
        const engine::Vec2 p = CentreOf(At(index)->node());
        scene.input().PointerDown(p);
        scene.input().PointerUp(p);
        scene.Frame(kDt);
    }
    // The same tap without running a frame, so several taps can share one.
    void QueueTap(const engine::Node* n) {
        const engine::Vec2 p = CentreOf(n);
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
