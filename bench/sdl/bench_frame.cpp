// bench_frame.cpp: the cost of one frame of a large board (9 columns, 2,240 positions) drawn by
// the real renderer on SDL's offscreen driver (the software renderer), at the window's default
// 540 x 960. Cells outside the board window are culled by the draw list, so the cost follows
// what is visible, not the board's length.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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

constexpr int kCols = 9;
constexpr int kPositions = 2240;

// A returning player's record, so the game opens straight on a normal level.
constexpr const char* kRecord =
    R"({"privacyPass":true,"highScore":0,"stage":3,"guideFinish":true,"tipsItemCount":3,)"
    R"("hammerItemCount":2,"levelData":null,"audioOn":false,"vibrateOn":false})";

struct World {
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<platform::SdlRenderer> renderer;
    std::unique_ptr<game::GameScene> game;
    bool ok = false;

    World() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = std::make_unique<platform::SdlWindow>();
        std::string error;
        if (!window->Open("bench", 540, 960, error)) return;
        scene = std::make_unique<engine::Scene>();
        engine::Services& s = scene->services();
        auto files = std::make_unique<engine::MemoryFiles>("/data");
        files->files["/data/userdata.json"] = kRecord;
        s.files = std::move(files);
        s.audio = std::make_unique<platform::SdlAudio>(false);
        s.random->Seed(1);
        renderer = std::make_unique<platform::SdlRenderer>(window->renderer(),
                                                           platform::FindDefaultFont());
        scene->SetDrawEnabled(true);
        game = game::BuildGameScene(*scene);
        scene->AdvanceSeconds(4);
        game::GameController* gc = game->gameController;
        if (!gc) return;
        std::vector<int> digits(kPositions);
        engine::Random r(7);
        for (int& d : digits)
            d = r.RangeInclusive(1, 9);
        engine::RoutineHandle deal = gc->StartRoutine(gc->InitializeBoard(kCols, digits, false));
        for (int i = 0; i < 60 * 60 && !deal.IsDone(); ++i)
            scene->Frame(1.0f / 60);
        scene->AdvanceSeconds(2);
        ok = gc->TotalCells() >= kPositions;
    }
    void Frame() {
        scene->Frame(1.0f / 60);
        renderer->Draw(scene->drawList(), scene->textures());
        renderer->Present();
    }
};

World& TheWorld() {
    static World w;
    return w;
}

void Counters(benchmark::State& state, World& w) {
    const engine::DrawList& dl = w.scene->drawList();
    state.counters["positions"] = w.game->gameController->TotalCells();
    state.counters["cmds"] = static_cast<double>(dl.cmds.size());
    state.counters["culled"] = static_cast<double>(dl.culled);
    state.counters["quads"] = static_cast<double>(w.renderer->stats().quads);
    state.counters["batches"] = static_cast<double>(w.renderer->stats().batches);
    state.counters["direct"] = static_cast<double>(w.renderer->stats().direct);
}

// A whole frame: the scene's frame (updates, routines, tweens, layout, draw list) and drawing.
void BM_FrameOfLargeBoard(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    for (auto _ : state)
        w.Frame();
    Counters(state, w);
}
BENCHMARK(BM_FrameOfLargeBoard)->Unit(benchmark::kMillisecond);

// Only the renderer's part of the frame.
void BM_DrawLargeBoard(benchmark::State& state) {
    World& w = TheWorld();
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
BENCHMARK(BM_DrawLargeBoard)->Unit(benchmark::kMillisecond);

}  // namespace

// The parts of the frame, for telling where its time goes.
void BM_SceneFrameWithoutDrawing(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    w.scene->SetDrawEnabled(false);
    for (auto _ : state)
        w.scene->Frame(1.0f / 60);
    w.scene->SetDrawEnabled(true);
}
BENCHMARK(BM_SceneFrameWithoutDrawing)->Unit(benchmark::kMillisecond);

void BM_BuildDrawList(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("could not build the large board");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.scene->BuildDrawList().cmds.size());
    Counters(state, w);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
