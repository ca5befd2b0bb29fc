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

// Deals the normal game of `seed` and plays `moves` (the JSON array a finished run carries) in
// order. A move that is not a player's, or not legal on the board it meets, stops the replay
// with valid = false and the reason.
ReplayResult Replay(uint32_t seed, const nlohmann::json& moves);

// A finished game as the game's move line gives it, {"seed","rules","moves","score","stage"}:
// valid only when its rules are these, its moves replay, they end the game, and the claimed
// score and stage are the replay's.
ReplayResult CheckFinishedGame(const nlohmann::json& game);

}  // namespace game::rules
