// bench_actions.cpp: what a player's actions cost on a long board, headless, with all their
// frames: a hint (its scroll to the pair and its band), a removal of a pair side by side in the
// board window, and the first tap on a board just dealt, at 2,240 and 9,216 positions. Each
// should cost what it shows, not what the board holds. Reports the CPU time of the whole and of
// its largest frame, and checks that the action did what it names. Under
// `valgrind --tool=callgrind --instr-atstart=no` only the actions and their frames are counted
// (3 iterations of each case). Uses only interfaces older revisions have, so bench/compare can
// build it against them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "BenchBoard.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "game/Widget/ItemButton.h"
#include "game/scene/GameScene.h"

namespace {

using bench::kCols;

struct Game {
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<game::GameScene> game;
    game::GameController* gc = nullptr;
};

// A game with a board of `positions` random digits dealt and at rest (scrolled to its end).
Game Open(int positions) {
    Game g;
    g.scene = std::make_unique<engine::Scene>();
    bench::UseRecord(*g.scene);
    g.game = bench::OpenGame(*g.scene);
    g.gc = g.game->gameController;
    if (!g.gc) return g;
    bench::ThrowBoardAway(*g.scene, *g.gc);
    if (!bench::Deal(*g.scene, *g.gc, bench::RandomDigits(positions))) g.gc = nullptr;
    return g;
}

bool CentreOf(const game::GameController& gc, int index, engine::Vec2& out) {
    const game::Cell* view = gc.GetCellByIndex(index);
    if (!view) return false;
    engine::Vec3 c[4];
    view->node()->GetWorldCorners(c);
    out = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    return true;
}

void Tap(engine::Scene& scene, engine::Vec2 p) {
    scene.input().PointerDown(p);
    scene.input().PointerUp(p);
}

// A pair side by side in the rows near the board's end (on show), or -1.
int PairNearEnd(const game::GameController& gc) {
    const int total = gc.TotalCells();
    for (int i = total - 2; i >= std::max(0, total - 6 * kCols); --i) {
        if ((i + 1) % kCols == 0) continue;
        const int a = gc.ShownDigitAt(i), b = gc.ShownDigitAt(i + 1);
        if (a > 0 && b > 0 && (a == b || a + b == 10) && gc.GetCellByIndex(i) &&
            gc.GetCellByIndex(i + 1))
            return i;
    }
    return -1;
}

// Each iteration opens a game of its own (not counted), then runs the action and `frames`
// frames; `check` says whether it did what it names.
void Time(benchmark::State& state, int frames, const std::function<bool(Game&)>& act,
          const std::function<bool(Game&)>& check,
          const std::function<void(Game&)>& prepare = nullptr) {
    const int positions = static_cast<int>(state.range(0));
    double largest = 0;
    for (auto _ : state) {
        Game g = Open(positions);
        if (!g.gc) {
            state.SkipWithError("could not deal the board");
            return;
        }
        if (prepare) prepare(g);
        CALLGRIND_START_INSTRUMENTATION;
        const double start = bench::CpuSeconds();
        const bool started = act(g);
        for (int i = 0; i < frames; ++i) {
            const double frame = bench::CpuSeconds();
            g.scene->Frame(1.0f / 60);
            largest = std::max(largest, bench::CpuSeconds() - frame);
        }
        state.SetIterationTime(bench::CpuSeconds() - start);
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!started || !check(g)) {
            state.SkipWithError("the action did not do what it names");
            return;
        }
    }
    state.counters["largestFrameMs"] = largest * 1e3;
    state.counters["positions"] = positions;
}

// The hint: the item's press, then the scroll to its pair and the band's first 1.5 s; from the
// board at rest at its end, and from its top (the pair mostly far away: a scroll past hundreds
// of rows in half a second).
void Hint(benchmark::State& state, bool fromTop) {
    int before = 0;
    Time(
        state, 90,
        [&before](Game& g) {
            game::ItemController* items = g.game->itemController;
            if (!items || !items->tipsButton) return false;
            before = items->tipsButton->GetItemCount();
            items->OnTipsClick();
            return true;
        },
        [&before](Game& g) { return g.game->itemController->tipsButton->GetItemCount() < before; },
        [fromTop](Game& g) {
            if (!fromTop) return;
            engine::RoutineHandle h = g.gc->StartRoutine(g.gc->ScrollToRow(0));
            for (int i = 0; i < 120 && !h.IsDone(); ++i)
                g.scene->Frame(1.0f / 60);
            g.scene->AdvanceSeconds(1);
        });
}
void BM_Hint(benchmark::State& state) {
    Hint(state, false);
}
BENCHMARK(BM_Hint)->Arg(2240)->Arg(9216)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);
void BM_HintFromTop(benchmark::State& state) {
    Hint(state, true);
}
BENCHMARK(BM_HintFromTop)
    ->Arg(2240)
    ->Arg(9216)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A removal: two taps on a pair side by side, then 1.5 s of its effects.
void BM_Removal(benchmark::State& state) {
    int pair = -1;
    Time(
        state, 90,
        [&pair](Game& g) {
            pair = PairNearEnd(*g.gc);
            engine::Vec2 a, b;
            if (pair < 0 || !CentreOf(*g.gc, pair, a) || !CentreOf(*g.gc, pair + 1, b))
                return false;
            Tap(*g.scene, a);
            g.scene->Frame(1.0f / 60);
            Tap(*g.scene, b);
            return true;
        },
        [&pair](Game& g) {
            return g.gc->board.AtIndex(pair) == 0 && g.gc->board.AtIndex(pair + 1) == 0;
        });
}
BENCHMARK(BM_Removal)
    ->Arg(2240)
    ->Arg(9216)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The first tap on the board just dealt: a cell picked, then 40 frames of its tint.
void BM_FirstTap(benchmark::State& state) {
    int index = -1;
    Time(
        state, 40,
        [&index](Game& g) {
            index = g.gc->TotalCells() - kCols - 4;
            engine::Vec2 p;
            if (!CentreOf(*g.gc, index, p)) return false;
            Tap(*g.scene, p);
            return true;
        },
        [&index](Game& g) {
            const game::Cell* view = g.gc->GetCellByIndex(index);
            return view && g.gc->SelectedCell() == view;
        });
}
BENCHMARK(BM_FirstTap)
    ->Arg(2240)
    ->Arg(9216)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
