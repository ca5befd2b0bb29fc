// bench_expand.cpp: what growing and dealing a long board costs, headless, all its frames
// included: an expansion of 2,240 and of 4,608 positions (to 4,480, and to 9,216, the largest
// board an expansion may make), and a deal of 2,240 and of 9,216 positions, each from its start
// to the end of its turn-in. Reports the CPU time of the whole and of its largest frame: a frame
// over 8 ms drops one at 60 frames a second on a fast machine, and a phone is several times
// slower. Uses only interfaces older revisions have, so bench/compare can build it against them.
// Under `valgrind --tool=callgrind --instr-atstart=no` the instructions of the moves alone are
// counted (3 iterations of each case).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "BenchBoard.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "game/GameController.h"
#include "game/scene/GameScene.h"

namespace {

// Each iteration opens a game of its own and prepares its board (not timed), then starts the
// move and runs frames until it ends; the time is the move's CPU time, frames included.
void Time(benchmark::State& state,
          const std::function<void(engine::Scene&, game::GameController&)>& prepare,
          const std::function<engine::Routine(game::GameController&)>& move, int positions) {
    double largest = 0;
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>();
        bench::UseRecord(*scene);
        auto game = bench::OpenGame(*scene);
        game::GameController* gc = game->gameController;
        bench::ThrowBoardAway(*scene, *gc);
        prepare(*scene, *gc);
        CALLGRIND_START_INSTRUMENTATION;
        const double start = bench::CpuSeconds();
        engine::RoutineHandle h = gc->StartRoutine(move(*gc));
        largest = std::max(largest, bench::CpuSeconds() - start);
        for (int i = 0; i < 60 * 60 && !h.IsDone(); ++i) {
            const double frame = bench::CpuSeconds();
            scene->Frame(1.0f / 60);
            largest = std::max(largest, bench::CpuSeconds() - frame);
        }
        state.SetIterationTime(bench::CpuSeconds() - start);
        CALLGRIND_STOP_INSTRUMENTATION;
        if (gc->TotalCells() != positions) {
            state.SkipWithError("the board did not come to its size");
            return;
        }
    }
    state.counters["largestFrameMs"] = largest * 1e3;
    state.counters["positions"] = positions;
}

void BM_Expand(benchmark::State& state) {
    const int from = static_cast<int>(state.range(0));
    // Digits only, no empty place: the expansion doubles the board.
    Time(
        state,
        [from](engine::Scene& scene, game::GameController& gc) {
            bench::Deal(scene, gc, bench::RandomDigits(from));
        },
        [](game::GameController& gc) { return gc.ExpandBoard(); }, 2 * from);
}
BENCHMARK(BM_Expand)->Arg(2240)->Arg(4608)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

void BM_Deal(benchmark::State& state) {
    const int positions = static_cast<int>(state.range(0));
    const std::vector<int> digits = bench::RandomDigits(positions);
    Time(
        state, [](engine::Scene&, game::GameController&) {},
        [&digits](game::GameController& gc) {
            return gc.InitializeBoard(bench::kCols, digits, false);
        },
        positions);
}
BENCHMARK(BM_Deal)->Arg(2240)->Arg(9216)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
