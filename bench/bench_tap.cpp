// bench_tap.cpp: what a tap on the board costs, headless, on boards of 100, 2,240 (the largest of
// normal play) and 9,216 positions (the largest an expansion may make), 9 columns: the pointer's
// down and up on a cell in the board window through the real hit testing and the board's
// handling, and the hit test alone. A tap should cost what lies under the finger, not what the
// board holds. Uses only the public scene interface, so bench/compare can build it unchanged
// against an older revision and report both side by side.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "BenchBoard.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/scene/GameScene.h"

namespace {

using bench::kCols;

struct World {
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<game::GameScene> game;
    game::GameController* gc = nullptr;
    engine::Vec2 point;  // the centre of a cell in the window

    explicit World(int positions) {
        scene = std::make_unique<engine::Scene>();
        bench::UseRecord(*scene);
        game = bench::OpenGame(*scene);
        gc = game->gameController;
        if (!gc) return;
        bench::ThrowBoardAway(*scene, *gc);
        if (!bench::Deal(*scene, *gc, bench::RandomDigits(positions))) {
            gc = nullptr;
            return;
        }
        // The board rests scrolled to its end: a cell of the second row from the bottom.
        const game::Cell* view = gc->GetCellByIndex(gc->TotalCells() - kCols - 4);
        if (!view) {
            gc = nullptr;
            return;
        }
        const engine::Node* n = view->node();
        engine::Vec3 c[4];
        n->GetWorldCorners(c);
        point = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
        if (!scene->input().Raycast(point)) gc = nullptr;
    }
};

World& Get(int positions) {
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& w = worlds[positions];
    if (!w) w = std::make_unique<World>(positions);
    w->scene->MakeCurrent();
    return *w;
}

// Down and up on the same cell, dispatched as the frame's first step does. The cell is picked
// by the first tap and stays so; each later tap tints it again. A frame between taps (not
// timed) lets the tint's tweens finish rather than pile up.
void BM_Tap(benchmark::State& state) {
    World& w = Get(static_cast<int>(state.range(0)));
    if (!w.gc) {
        state.SkipWithError("could not deal the board");
        return;
    }
    engine::InputSystem& input = w.scene->input();
    for (auto _ : state) {
        input.PointerDown(w.point);
        input.PointerUp(w.point);
        input.Dispatch();
        state.PauseTiming();
        w.scene->Frame(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["positions"] = w.gc->TotalCells();
}
BENCHMARK(BM_Tap)->Arg(100)->Arg(2240)->Arg(9216)->Unit(benchmark::kMicrosecond);

// The hit test alone: the topmost raycast target under the cell's centre.
void BM_Raycast(benchmark::State& state) {
    World& w = Get(static_cast<int>(state.range(0)));
    if (!w.gc) {
        state.SkipWithError("could not deal the board");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.scene->input().Raycast(w.point));
    state.counters["positions"] = w.gc->TotalCells();
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(2240)->Arg(9216)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
