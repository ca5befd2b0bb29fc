// bench_routines.cpp: the cost of stepping many waiting routines in one frame.
#include <benchmark/benchmark.h>

#include "engine/Scene.h"

using namespace engine;

namespace {

struct Host : Component {
    bool WantsUpdate() const override { return false; }
};

Routine WaitSeconds() {
    // Each step adds 1/60 s, so a wait of 1000 s ends after about 60,000 steps; the loop then
    // waits again, keeping the routine count constant.
    for (;;)
        co_await Wait::Seconds(1000);
}
// The condition reads the flag through the pointer, so the flag must outlive the stepping.
Routine WaitCondition(const bool* flag) {
    co_await Wait::Until([flag] { return *flag; });
}
Routine WaitFrames() {
    for (;;)
        co_await Wait::Frame();
}

// 10,000 routines waiting on seconds, conditions and frames (one third each).
void BM_StepWaitingRoutines(benchmark::State& state) {
    Scene scene;
    Host* host = scene.canvas()->AddChild("host")->AddComponent<Host>();
    bool never = false;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // With n = 10,000 the seconds waits get 3,334 routines and the other two kinds 3,333 each.
        switch (i % 3) {
            case 0:
                host->StartRoutine(WaitSeconds());
                break;
            case 1:
                host->StartRoutine(WaitCondition(&never));
                break;
            default:
                host->StartRoutine(WaitFrames());
                break;
        }
    }
    uint64_t frame = 1;
    double time = 0;
    for (auto _ : state) {
        time += 1.0 / 60.0;
        // Stepping the routines directly leaves the rest of a scene frame out of the measurement.
        scene.routines().Step(++frame, time);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
