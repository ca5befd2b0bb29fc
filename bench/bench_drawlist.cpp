// bench_drawlist.cpp: the cost of building the draw list for a board-like tree of 3,000 nodes
// (cells with group alpha, a background image, two labels in scaled containers, under a mask),
// with the backgrounds drawn whole or sliced into nine patches.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/UI.h"

using namespace engine;

namespace {

// A game-side component on every cell, so the walk meets components it does not draw.
struct CellLike : Behaviour {
    int value = 0;
    bool WantsUpdate() const override { return false; }
};

constexpr int kNodesPerCell = 6;

// canvas / board (mask) / content / cells..., each cell 6 nodes. Without the mask every cell
// is emitted (the worst case); with it most rows lie below the window and are culled.
int BuildBoard(Scene& scene, int cells, bool masked, bool sliced) {
    scene.textures().Add(TextureRegistry::RoundedRect("cell", 128, 128, 26));
    Node* board = scene.canvas()->AddChild("Board");
    board->SetSizeDelta({1000, 1100});
    if (masked) board->AddComponent<RectMask>();
    Node* content = board->AddChild("Content");
    content->SetSizeDelta({1000, 6000});
    int nodes = 2;
    for (int i = 0; i < cells; ++i) {
        Node* cell = content->AddChild("cell_" + std::to_string(i));
        cell->SetAnchors({0, 1}, {0, 1});
        cell->SetAnchoredPosition({55.0f + 110.0f * static_cast<float>(i % 9),
                                   -55.0f - 110.0f * static_cast<float>(i / 9)});
        cell->AddComponent<CanvasGroup>();
        cell->AddComponent<CellLike>()->value = i % 9 + 1;
        Node* bg = cell->AddChild("button");
        bg->StretchToParent();
        Image* image = bg->AddComponent<Image>();
        image->sprite = "cell";
        if (sliced) {
            image->type = Image::Type::Sliced;
            image->sliceScale = 0.78f;
        }
        bg->AddComponent<CanvasGroup>();
        for (const char* name : {"labelContainer", "bottomLabelContainer"}) {
            Node* holder = cell->AddChild(name);
            holder->SetSizeDelta({200, 200});
            holder->SetLocalScale({0.5f, 0.5f, 0.5f});
            Node* text = holder->AddChild("text");
            text->StretchToParent();
            Label* l = text->AddComponent<Label>();
            l->text = std::to_string(i % 9 + 1);
            l->fontSize = 120;
        }
        nodes += kNodesPerCell;
    }
    return nodes;
}

void BM_BuildDrawList(benchmark::State& state) {
    Scene scene;
    int cells = static_cast<int>(state.range(0)) / kNodesPerCell;
    int nodes = BuildBoard(scene, cells, state.range(1) != 0, state.range(2) != 0);
    DrawList list;
    BuildDrawList(scene, list);  // warm: the list keeps its capacity from here on
    for (auto _ : state) {
        BuildDrawList(scene, list);
        benchmark::DoNotOptimize(list.cmds.data());
    }
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["built"] = nodes;
    state.counters["cmds"] = static_cast<double>(list.cmds.size());
    state.counters["culled"] = static_cast<double>(list.culled);
}
BENCHMARK(BM_BuildDrawList)
    ->ArgNames({"nodes", "masked", "sliced"})
    ->Args({3000, 0, 0})
    ->Args({3000, 1, 0})
    ->Args({12000, 0, 0})
    ->Args({3000, 0, 1})
    ->Args({3000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
