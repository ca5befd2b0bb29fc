// Games.h: whole games played through the game's own rules core by a simple random player, with
// the moves as the game records them: what a finish sends for a run's seed.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace servertest {

struct PlayedGame {
    nlohmann::json moves = nlohmann::json::array();
    int32_t score = 0;
    int32_t stage = 1;
    bool over = false;
};

// Plays the game of `seed` to its end: a removable pair when there is one (which one is drawn
// from `style`), an expansion otherwise. Bounded: at most `maxMoves` moves.
PlayedGame PlayGame(uint32_t seed, uint32_t style, int maxMoves = 20000);

}  // namespace servertest
