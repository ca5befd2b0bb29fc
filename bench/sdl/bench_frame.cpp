// bench_frame.cpp: the cost of one frame of a large board (9 columns, 2,240 and 9,216 positions)
// drawn by the real renderer on SDL's offscreen driver (the software renderer), at the window's
// default 540 x 960. Only the rows near the board window have views, and the draw list culls
// those outside it, so the cost follows what is visible, not the board's length.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "../BenchBoard.h"
#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/GameController.h"
#include "game/GameStateManager.h"
#include "game/scene/GameScene.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace {

struct World {
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<platform::SdlRenderer> renderer;
    std::unique_ptr<game::GameScene> game;
    bool ok = false;

    explicit World(int positions) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = std::make_unique<platform::SdlWindow>();
        std::string error;
        if (!window->Open("bench", 540, 960, error)) return;
        scene = std::make_unique<engine::Scene>();
        bench::UseRecord(*scene);
        scene->services().audio = std::make_unique<platform::SdlAudio>(false);
        renderer = std::make_unique<platform::SdlRenderer>(window->renderer(),
                                                           platform::FindDefaultFont());
        scene->SetDrawEnabled(true);
        game = bench::OpenGame(*scene);
        game::GameController* gc = game->gameController;
        if (!gc) return;
        ok = bench::Deal(*scene, *gc, bench::RandomDigits(positions));
    }
    void Frame() {
        scene->Frame(1.0f / 60);
        renderer->Draw(scene->drawList(), scene->textures());
        renderer->Present();
    }
};

// One window at a time: the board of the last size asked for.
World& TheWorld(int positions) {
    static std::unique_ptr<World> w;
    static int made = -1;
    if (made != positions) {
        w.reset();
        w = std::make_unique<World>(positions);
        made = positions;
    }
    w->scene->MakeCurrent();
    return *w;
}

void Counters(benchmark::State& state, World& w) {
    const engine::DrawList& dl = w.scene->drawList();
    state.counters["positions"] = w.game->gameController->TotalCells();
    state.counters["cmds"] = static_cast<double>(dl.cmds.size());
    state.counters["culled"] = static_cast<double>(dl.culled);
    state.counters["quads"] = static_cast<double>(w.renderer->stats().quads);
    state.counters["batches"] = static_cast<double>(w.renderer->stats().batches);
    state.counters["direct"] = static_cast<double>(w.renderer->stats().direct);
    const platform::RenderMemory m = w.renderer->Memory();
    state.counters["texturesKB"] = static_cast<double>(m.textures) / 1024;
    state.counters["scaledKB"] = static_cast<double>(m.scaled) / 1024;
    state.counters["textKB"] = static_cast<double>(m.text) / 1024;
}

// A whole frame: the scene's frame (updates, routines, tweens, layout, draw list) and drawing.
void BM_FrameOfLargeBoard(benchmark::State& state) {
    World& w = TheWorld(static_cast<int>(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    for (auto _ : state)
        w.Frame();
    Counters(state, w);
}
BENCHMARK(BM_FrameOfLargeBoard)->Arg(2240)->Arg(9216)->Unit(benchmark::kMillisecond);

// Only the renderer's part of the frame.
void BM_DrawLargeBoard(benchmark::State& state) {
    World& w = TheWorld(static_cast<int>(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    w.Frame();
    for (auto _ : state) {
        w.renderer->Draw(w.scene->drawList(), w.scene->textures());
        w.renderer->Present();
    }
    Counters(state, w);
}
BENCHMARK(BM_DrawLargeBoard)->Arg(2240)->Arg(9216)->Unit(benchmark::kMillisecond);

}  // namespace

// The parts of the frame, for telling where its time goes.
void BM_SceneFrameWithoutDrawing(benchmark::State& state) {
    World& w = TheWorld(static_cast<int>(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    w.scene->SetDrawEnabled(false);
    for (auto _ : state)
        w.scene->Frame(1.0f / 60);
    w.scene->SetDrawEnabled(true);
}
BENCHMARK(BM_SceneFrameWithoutDrawing)->Arg(2240)->Arg(9216)->Unit(benchmark::kMillisecond);

void BM_BuildDrawList(benchmark::State& state) {
    World& w = TheWorld(static_cast<int>(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.scene->BuildDrawList().cmds.size());
    Counters(state, w);
}
BENCHMARK(BM_BuildDrawList)->Arg(2240)->Arg(9216)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
