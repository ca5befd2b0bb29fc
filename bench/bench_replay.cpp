// bench_replay.cpp: replaying whole games from their seed and moves, as the score service does
// for every finish: a game of 2,000 moves, and the longest games the greedy player reaches.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "game/Rules/GreedyGame.h"
#include "game/Rules/Replay.h"

namespace {

using game::rules::testing::PlayedGame;
using game::rules::testing::PlayGreedy;

struct Long {
    uint32_t seed = 0;
    PlayedGame game;
};

// The first seed whose game reaches `moves` moves, cut there, by a player who grows every board
// as far as the expansions go before playing it: the largest boards, the costliest checks.
const Long& GameOf(size_t moves) {
    static std::map<size_t, Long> made;
    auto it = made.find(moves);
    if (it != made.end()) return it->second;
    Long best;
    for (uint32_t seed = 1; seed < 400; ++seed) {
        PlayedGame g = PlayGreedy(seed, moves, seed, /*expandFirst=*/true);
        if (g.moves.size() > best.game.moves.size()) best = {seed, std::move(g)};
        if (best.game.moves.size() >= moves) break;
    }
    return made.emplace(moves, std::move(best)).first->second;
}

void BM_Replay(benchmark::State& state) {
    const Long& g = GameOf(static_cast<size_t>(state.range(0)));
    game::rules::ReplayResult r;
    for (auto _ : state) {
        r = game::rules::Replay(g.seed, g.game.moves);
        benchmark::DoNotOptimize(r);
    }
    if (!r.valid || r.score != g.game.score) state.SkipWithError("the replay disagrees");
    state.counters["moves"] = static_cast<double>(g.game.moves.size());
    state.counters["stage"] = r.stage;
    state.counters["score"] = r.score;
    state.counters["over"] = r.gameOver;
}
// 200 and 2,000 moves, and (asking for more than any game has) the longest whole game found, to
// its game over.
BENCHMARK(BM_Replay)->Arg(200)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The finished game as the service receives it: its JSON text read, then replayed and checked.
void BM_CheckFinishedGameFromText(benchmark::State& state) {
    const Long& g = GameOf(2000);
    const std::string text = nlohmann::json{
        {"seed", g.seed},
        {"rules", game::rules::kRulesVersion},
        {"moves", g.game.moves},
        {"score", g.game.score},
        {"stage", g.game.stage}}.dump();
    for (auto _ : state) {
        game::rules::ReplayResult r = game::rules::CheckFinishedGame(nlohmann::json::parse(text));
        benchmark::DoNotOptimize(r);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CheckFinishedGameFromText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
