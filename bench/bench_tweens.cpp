// bench_tweens.cpp: the cost of advancing many running tweens in one frame.
#include <benchmark/benchmark.h>

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"

using namespace engine;

namespace {

// Builds n running tweens on n nodes: a third scale, a third move, a third colour. Endless
// yoyo loops keep them all running however long the benchmark takes; the offsets spread
// their phases so loop turns do not all fall on the same frame.
void MakeTweens(Scene& scene, int n) {
    scene.tweens().SetCapacity(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        Node* node = scene.canvas()->AddChild("n");
        const float d = 0.5f + 0.001f * static_cast<float>(i % 500);
        TweenRef t;
        switch (i % 3) {
            case 0:
                t = DOScale(node, 1.2f, d);
                break;
            case 1:
                t = DOAnchorPos(node, {100, 50}, d);
                break;
            default:
                t = DOColor(node->AddComponent<Image>(), Color(1, 0, 0, 0.5f), d);
                break;
        }
        t->SetLoops(-1, LoopType::Yoyo);
    }
    scene.Frame(1.0f / 60.0f);  // the frame that made them; they advance from the next one
}

// Frame step 4 alone, as the scene runs it.
void BM_StepRunningTweens(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    MakeTweens(scene, n);
    for (auto _ : state)
        scene.tweens().Step(1.0f / 60.0f);
    if (scene.tweens().ActiveCount() != static_cast<size_t>(n)) state.SkipWithError("tweens ended");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepRunningTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A whole headless frame over the same scene (updates, routines, tweens, layout, clean-up).
void BM_FrameWithRunningTweens(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    MakeTweens(scene, n);
    for (auto _ : state)
        scene.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
