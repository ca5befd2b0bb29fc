// bench_search.cpp: the pair search on boards of 35, 70, 560 and 2,240 positions: the reference
// enumeration (every later position against every digit) against the linear search, for the
// full list (the hint) and for the existence test (the state check) on a board without pairs;
// and the linear search alone on grids of up to 200,000 positions.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/Scene.h"
#include "game/BoardReference.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/scene/GameScene.h"

namespace {

using game::GameController;

enum class Kind { Played, NoPair, Fresh };

// A dealt board in its own headless scene, kept for the whole run.
struct Board {
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<game::GameScene> gs;
    GameController* gc = nullptr;
};

int ColsFor(int positions) {
    return positions <= 35 ? 6 : 9;
}

std::vector<int> Digits(int n, int cols, Kind kind) {
    std::mt19937 rng(static_cast<uint32_t>(n * 31 + static_cast<int>(kind)));
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (kind == Kind::NoPair)
            // Neighbours on every line and across row ends differ, and 1..4 never add up to 10.
            v[static_cast<size_t>(i)] = (i % cols + 2 * (i / cols)) % 4 + 1;
        else
            v[static_cast<size_t>(i)] = std::uniform_int_distribution<int>(1, 9)(rng);
    }
    return v;
}

Board& Get(int positions, Kind kind) {
    static std::map<std::pair<int, int>, Board> boards;
    Board& b = boards[{positions, static_cast<int>(kind)}];
    if (b.gc) {
        b.scene->MakeCurrent();
        return b;
    }
    b.scene = std::make_unique<engine::Scene>();
    b.gs = game::BuildGameScene(*b.scene, game::GameSceneOptions{false});
    b.gc = b.gs->gameController;
    const int cols = ColsFor(positions);
    engine::RoutineHandle h =
        b.gc->StartRoutine(b.gc->InitializeBoard(cols, Digits(positions, cols, kind), false));
    while (!h.IsDone())
        b.scene->Frame(1.0f / 60.0f);
    if (kind == Kind::Played) {
        // About a third of the positions emptied, as after some play.
        std::mt19937 rng(static_cast<uint32_t>(positions));
        for (int i = 0; i < b.gc->PlacedCount(); ++i)
            if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) b.gc->SetPositionValue(i, 0);
    }
    return b;
}

void BM_FindAllReference(benchmark::State& state) {
    Board& b = Get(static_cast<int>(state.range(0)), Kind::Played);
    for (auto _ : state)
        benchmark::DoNotOptimize(game::test::FindAllCanEliminateReference(*b.gc));
    state.counters["pairs"] = static_cast<double>(b.gc->FindAllCanEliminate().size());
}

void BM_FindAllFast(benchmark::State& state) {
    Board& b = Get(static_cast<int>(state.range(0)), Kind::Played);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.gc->FindAllCanEliminate());
    state.counters["pairs"] = static_cast<double>(b.gc->FindAllCanEliminate().size());
}

void BM_CheckNoPairReference(benchmark::State& state) {
    Board& b = Get(static_cast<int>(state.range(0)), Kind::NoPair);
    for (auto _ : state)
        benchmark::DoNotOptimize(game::test::CheckCanEliminateReference(*b.gc));
}

void BM_CheckNoPairFast(benchmark::State& state) {
    Board& b = Get(static_cast<int>(state.range(0)), Kind::NoPair);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.gc->CheckCanEliminate());
}

// A freshly dealt board has a pair near the start: both searches stop early.
void BM_CheckFreshReference(benchmark::State& state) {
    Board& b = Get(static_cast<int>(state.range(0)), Kind::Fresh);
    for (auto _ : state)
        benchmark::DoNotOptimize(game::test::CheckCanEliminateReference(*b.gc));
}

void BM_CheckFreshFast(benchmark::State& state) {
    Board& b = Get(static_cast<int>(state.range(0)), Kind::Fresh);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.gc->CheckCanEliminate());
}

// The linear search on the grid alone (no cell views), up to 200,000 positions on 9 columns,
// about a third of them empty: the time per position should not grow with the board. Small
// sizes cycle through boards making up 200,000 positions in all, so that no size is measured on
// one board whose every branch the processor has learnt by heart.
void BM_FindAllFastGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int cols = 9;
    std::vector<game::BoardGrid> grids;
    std::mt19937 rng(static_cast<uint32_t>(n));
    for (int made = 0; made < 200000; made += n) {
        game::BoardGrid& grid = grids.emplace_back((n + cols - 1) / cols, cols);
        for (int i = 0; i < n; ++i)
            if (std::uniform_int_distribution<int>(0, 2)(rng) != 0)
                grid.Set(i / cols, i % cols, std::uniform_int_distribution<int>(1, 9)(rng));
    }
    std::vector<game::CellPair> pairs;
    size_t next = 0;
    for (auto _ : state) {
        pairs.clear();
        game::search::FindPairs(grids[next], n, &pairs);
        benchmark::DoNotOptimize(pairs.data());
        next = next + 1 == grids.size() ? 0 : next + 1;
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["nsPerPosition"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindAllFastGrid)->Arg(2240)->Arg(9216)->Arg(200000)->Unit(benchmark::kMicrosecond);

#define SIZES Arg(35)->Arg(70)->Arg(560)->Arg(2240)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_FindAllReference)->SIZES;
BENCHMARK(BM_FindAllFast)->SIZES;
BENCHMARK(BM_CheckNoPairReference)->SIZES;
BENCHMARK(BM_CheckNoPairFast)->SIZES;
BENCHMARK(BM_CheckFreshReference)->SIZES;
BENCHMARK(BM_CheckFreshFast)->SIZES;

}  // namespace

BENCHMARK_MAIN();
