// bench_keep.cpp: what keeping the game costs after each move: the board's picture, the record's
// text and its atomic write, on boards of 2,240 and 9,216 positions (9 columns, a third of the
// places emptied), in memory and on the disk (temporary file, fsync, rename, folder synced).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BenchBoard.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/Keep/GameKeeper.h"
#include "game/scene/GameScene.h"
#include "platform/posix/DiskFiles.h"

namespace {

constexpr const char* kRecord =
    R"({"privacyPass":true,"highScore":0,"stage":3,"guideFinish":true,"tipsItemCount":3,)"
    R"("hammerItemCount":2,"levelData":null,"audioOn":false,"vibrateOn":false,"keepGame":true})";

struct World {
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<game::GameScene> game;
    std::string folder;
    bool ok = false;

    World(int positions, bool disk, bool flushAside) {
        scene = std::make_unique<engine::Scene>();
        engine::Services& s = scene->services();
        if (disk) {
            char pattern[] = "/tmp/bench_keep_XXXXXX";
            folder = mkdtemp(pattern);
            auto files = std::make_unique<platform::DiskFiles>(folder);
            files->WriteAllText(folder + "/userdata.json", kRecord);
            files->FlushInBackground(flushAside);
            s.files = std::move(files);
        } else {
            bench::UseRecord(*scene, kRecord);
        }
        game = bench::OpenGame(*scene);
        game::GameController* gc = game->gameController;
        bench::ThrowBoardAway(*scene, *gc);
        bench::Deal(*scene, *gc, bench::RandomDigits(positions));
        // A board in play: a third of its places already emptied.
        for (int i = 0; i < gc->TotalCells(); i += 3)
            gc->SetValueAt(i / bench::kCols, i % bench::kCols, 0);
        ok = gc->TotalCells() == positions;
    }
    ~World() {
        game.reset();
        scene.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

World& Get(int positions, bool disk, bool flushAside) {
    static std::map<std::tuple<int, bool, bool>, std::unique_ptr<World>> worlds;
    auto& w = worlds[{positions, disk, flushAside}];
    if (!w) w = std::make_unique<World>(positions, disk, flushAside);
    w->scene->MakeCurrent();
    return *w;
}

// The save that follows a removal: GameKeeper::Keep, whole.
void Save(benchmark::State& state, bool disk, bool flushAside = false) {
    World& w = Get(static_cast<int>(state.range(0)), disk, flushAside);
    if (!w.ok) {
        state.SkipWithError("could not deal the board");
        return;
    }
    for (auto _ : state)
        w.game->gameKeeper->Keep();
    const std::string text = w.game->game->localData.GetGameData()->ToJson();
    state.counters["bytesWritten"] = static_cast<double>(text.size());
    state.counters["positions"] = w.game->gameController->TotalCells();
}

void BM_KeepInMemory(benchmark::State& state) {
    Save(state, false);
}
BENCHMARK(BM_KeepInMemory)->Arg(2240)->Arg(9216)->Unit(benchmark::kMicrosecond);

void BM_KeepOnDisk(benchmark::State& state) {
    Save(state, true);
}
BENCHMARK(BM_KeepOnDisk)->Arg(2240)->Arg(9216)->Unit(benchmark::kMicrosecond)->UseRealTime();

// As the desktop program saves: the whole write (merge, flush, rename, folder) on the store's own
// thread; the frame pays for the picture and the text it reads back meanwhile.
void BM_KeepOnDiskFlushedAside(benchmark::State& state) {
    Save(state, true, true);
}
BENCHMARK(BM_KeepOnDiskFlushedAside)
    ->Arg(2240)
    ->Arg(9216)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
