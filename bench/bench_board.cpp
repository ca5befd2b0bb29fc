// bench_board.cpp: a headless frame of the whole game scene (HUD, guide, board) at rest on boards
// of 2,240, 9,216 (the largest an expansion may make), 10,000 and 36,864 positions (9 columns),
// and the heap each position of a dealt board takes. A frame should cost what is visible and
// animating, not what the board has grown to.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>
#include <vector>

#include "BenchBoard.h"
#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/scene/GameScene.h"

namespace {

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct World {
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<game::GameScene> game;
    game::GameController* gc = nullptr;
    double bytesPerPosition = 0;

    explicit World(int positions) {
        scene = std::make_unique<engine::Scene>();
        bench::UseRecord(*scene);
        game = bench::OpenGame(*scene);
        gc = game->gameController;
        if (!gc) return;
        const std::vector<int> digits = bench::RandomDigits(positions);
        bench::ThrowBoardAway(*scene, *gc);
        const size_t before = HeapInUse();
        const bool dealt = bench::Deal(*scene, *gc, digits);
        bytesPerPosition =
            (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / positions;
        if (!dealt) gc = nullptr;
    }
};

World& Get(int positions) {
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& w = worlds[positions];
    if (!w) w = std::make_unique<World>(positions);
    w->scene->MakeCurrent();
    return *w;
}

// The scene's frame without drawing, as the headless program runs it.
void BM_HeadlessFrame(benchmark::State& state) {
    const int positions = static_cast<int>(state.range(0));
    World& w = Get(positions);
    if (!w.gc) {
        state.SkipWithError("could not deal the board");
        return;
    }
    for (auto _ : state)
        w.scene->Frame(1.0f / 60);
    state.counters["positions"] = w.gc->TotalCells();
    state.counters["heapPerPosition"] = w.bytesPerPosition;
}
BENCHMARK(BM_HeadlessFrame)
    ->Arg(2240)
    ->Arg(9216)
    ->Arg(10000)
    ->Arg(36864)
    ->Unit(benchmark::kMicrosecond);

// The windowed program's frame at rest: drawing on, but nothing moved, so no draw list is built
// and nothing is drawn (framesChanged counts the frames that would be).
void BM_WindowedFrameAtRest(benchmark::State& state) {
    World& w = Get(static_cast<int>(state.range(0)));
    if (!w.gc) {
        state.SkipWithError("could not deal the board");
        return;
    }
    w.scene->SetDrawEnabled(true);
    w.scene->Frames(60);
    int changed = 0;
    for (auto _ : state) {
        w.scene->Frame(1.0f / 60);
        changed += w.scene->frameChanged() ? 1 : 0;
    }
    w.scene->SetDrawEnabled(false);
    state.counters["framesChanged"] = changed;
}
BENCHMARK(BM_WindowedFrameAtRest)->Arg(2240)->Arg(9216)->Unit(benchmark::kMicrosecond);

// The same frame while one cell animates (a component of its own due every frame, as while a
// cell's colour or digit tween runs): it should cost what the animating cell costs, not the board.
void BM_FrameOneCellAnimating(benchmark::State& state) {
    struct Ticker : engine::Behaviour {
        int ticks = 0;
        void Update() override { ++ticks; }
    };
    World& w = Get(static_cast<int>(state.range(0)));
    // A cell in the window: the board rests scrolled to its end.
    game::Cell* view = w.gc ? w.gc->GetCellByIndex(w.gc->TotalCells() - 5) : nullptr;
    if (!view) {
        state.SkipWithError("could not deal the board");
        return;
    }
    engine::Node* cell = view->node();
    Ticker* ticker = cell->AddComponent<Ticker>();
    w.scene->Frame(1.0f / 60);
    for (auto _ : state)
        w.scene->Frame(1.0f / 60);
    if (ticker->ticks < static_cast<int>(state.iterations())) state.SkipWithError("no update ran");
    cell->DestroyComponent(ticker);
    w.scene->Frame(1.0f / 60);
}
BENCHMARK(BM_FrameOneCellAnimating)->Arg(100)->Arg(2240)->Arg(9216)->Unit(benchmark::kMicrosecond);

// The draw list of the same frame (the windowed program builds it every frame).
void BM_BuildDrawList(benchmark::State& state) {
    World& w = Get(static_cast<int>(state.range(0)));
    if (!w.gc) {
        state.SkipWithError("could not deal the board");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.scene->BuildDrawList().cmds.size());
}
BENCHMARK(BM_BuildDrawList)
    ->Arg(2240)
    ->Arg(9216)
    ->Arg(10000)
    ->Arg(36864)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
