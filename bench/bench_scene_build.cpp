// bench_scene_build.cpp: building the whole game scene, headless, as a launch does before its
// first frame (most of it is drawing the shape textures). The label is a hash of
// every texture's pixels, so two builds compared side by side (bench/compare) show whether the
// shapes came out byte for byte the same.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Textures.h"
#include "game/scene/GameScene.h"

namespace {

std::string TextureHash(const engine::TextureRegistry& textures) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const auto& [name, t] : textures.all()) {
        for (char c : name)
            mix(static_cast<unsigned char>(c));
        mix(static_cast<uint64_t>(t.width) << 32 | static_cast<uint32_t>(t.height));
        for (int b : t.border)
            mix(static_cast<uint32_t>(b));
        for (uint32_t p : t.rgba)
            mix(p);
    }
    char text[32];
    std::snprintf(text, sizeof text, "textures %016llx", static_cast<unsigned long long>(h));
    return text;
}

void BM_BuildGameScene(benchmark::State& state) {
    std::string hash;
    double bytes = 0;
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>();
        scene->services().random->Seed(1);
        auto game = game::BuildGameScene(*scene);
        benchmark::DoNotOptimize(game.get());
        state.PauseTiming();
        hash = TextureHash(scene->textures());
        bytes = 0;
        for (const auto& [name, t] : scene->textures().all())
            bytes += static_cast<double>(t.rgba.size() * sizeof(uint32_t));
        game.reset();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetLabel(hash);
    state.counters["textureBytes"] = bytes;
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond);

// The build and the first frame's draw list with every texture it names, as a renderer asks for
// them: what a launch costs before its first picture, whenever the textures are made.
void BM_BuildGameSceneAndFirstDraw(benchmark::State& state) {
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>();
        scene->services().random->Seed(1);
        auto game = game::BuildGameScene(*scene);
        scene->Frame(1.0f / 60);
        size_t texels = 0;
        for (const engine::DrawCmd& cmd : scene->BuildDrawList().cmds)
            if (const engine::Texture* t =
                    scene->textures().Get(cmd.texture.empty() ? "white" : cmd.texture))
                texels += t->rgba.size();
        benchmark::DoNotOptimize(texels);
        state.PauseTiming();
        game.reset();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildGameSceneAndFirstDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
