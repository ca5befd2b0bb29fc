// Replay.h: a finished game played again from its seed and its moves through the game's own rules,
// with no scene, so the score service can check every score it ranks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace game::rules {

// Raised whenever a change to the rules changes what some seed and move list give. A run of
// another version is refused, since its moves may mean something else now.
inline constexpr int kRulesVersion = 1;

struct ReplayResult {
    bool valid = false;     // every move was a legal player move, in order
    std::string reason;     // why not, for the player's client (never the moves themselves)
    bool gameOver = false;  // the moves end the game: no pair and no expansion left
    int32_t score = 0;
    int32_t stage = 1;
    size_t movesApplied = 0;
};

// The moves, as the game records them (LevelManager::MovesJson, the automation's `moves`):
//   {"pair":[first, second]}  two positions removed, the first one picked first
//   {"knock":i}               the hammer emptied position i (as it struck, not as it was sent)
//   {"expand":1}              an expansion grew the board
//   {"hint":1}                a hint was spent
// A pair or knock carries "unchecked":1 when it came while the board was still settling (a new
// board's cells turning in, an expansion under way), so its state check was skipped. {"debug":
// NAME}, {"deal":COLS} and {"resumed":1} mark a game touched by what is no player's move.
//
// Deals the normal game of `seed` and plays `moves` (the JSON array a finished run carries) in
// order. A move that is not a player's, or not legal on the board it meets, stops the replay
// with valid = false and the reason.
ReplayResult Replay(uint32_t seed, const nlohmann::json& moves);

// A finish of a run the service dealt: the run's own seed and rules version (never the
// client's), the moves and the claimed score and stage. Valid only when the rules are these, the
// moves replay, they end the game, and the claim is what the replay gives.
ReplayResult CheckFinish(uint32_t seed, int rules, const nlohmann::json& moves, int64_t score,
                         int64_t stage);

// A finished game as the game's move line gives it, {"seed","rules","moves","score","stage"}:
// valid only when its rules are these, its moves replay, they end the game, and the claimed
// score and stage are the replay's.
ReplayResult CheckFinishedGame(const nlohmann::json& game);

}  // namespace game::rules
