// BenchBoard.h: what the board benchmarks share: a returning player's game scene, opened straight
// on a normal level, and a board of random digits dealt on it and settled. Uses only interfaces
// that older revisions have too, so bench/compare can build a benchmark against either.
#pragma once

#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/GameController.h"
#include "game/scene/GameScene.h"

// Under `valgrind --tool=callgrind --instr-atstart=no` only what a benchmark brackets with these
// is counted; without valgrind's header they do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace bench {

inline constexpr int kCols = 9;

// The process's CPU time: what a move costs, whatever else the machine runs.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A returning player's record, so the game opens straight on a normal level.
inline const std::string kReturningRecord =
    R"({"privacyPass":true,"highScore":0,"stage":3,"guideFinish":true,"tipsItemCount":3,)"
    R"("hammerItemCount":2,"levelData":null,"audioOn":false,"vibrateOn":false})";

inline std::vector<int> RandomDigits(int n, uint32_t seed = 7) {
    std::vector<int> digits(static_cast<size_t>(n));
    engine::Random r(seed);
    for (int& d : digits)
        d = r.RangeInclusive(1, 9);
    return digits;
}

// The record in memory, unless the caller put a store of its own in the services already.
inline void UseRecord(engine::Scene& scene, const std::string& record = kReturningRecord) {
    engine::Services& s = scene.services();
    auto files = std::make_unique<engine::MemoryFiles>("/data");
    files->files["/data/userdata.json"] = record;
    s.files = std::move(files);
}

// The game scene, four seconds on: its level's board has been dealt.
inline std::unique_ptr<game::GameScene> OpenGame(engine::Scene& scene) {
    scene.services().random->Seed(1);
    auto game = game::BuildGameScene(scene);
    scene.AdvanceSeconds(4);
    return game;
}

// The level's own board goes, so what follows is the dealt board alone.
inline void ThrowBoardAway(engine::Scene& scene, game::GameController& gc) {
    gc.RecycleAllCells();
    scene.AdvanceSeconds(2);
}

// Deals the digits and runs until the deal and its scroll to the newest rows have ended. False
// when the board did not come whole.
inline bool Deal(engine::Scene& scene, game::GameController& gc, const std::vector<int>& digits,
                 int cols = kCols) {
    engine::RoutineHandle deal = gc.StartRoutine(gc.InitializeBoard(cols, digits, false));
    for (int i = 0; i < 60 * 60 && !deal.IsDone(); ++i)
        scene.Frame(1.0f / 60);
    scene.AdvanceSeconds(2);
    return gc.TotalCells() >= static_cast<int>(digits.size());
}

}  // namespace bench
