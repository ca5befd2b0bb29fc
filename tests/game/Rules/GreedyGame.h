// GreedyGame.h: a whole game played through the rules alone, by a player who takes a random
// removable pair, expands when none is left and knocks with the hammer as a last resort; its
// move list is what the game would record.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Services.h"
#include "game/Board/PairSearch.h"
#include "game/Rules/Match.h"

namespace game::rules::testing {

struct PlayedGame {
    nlohmann::json moves = nlohmann::json::array();
    int32_t score = 0;
    int32_t stage = 1;
    bool over = false;
};

// expandFirst: every stage's expansions are spent before its first pair, for long games on
// large boards.
inline PlayedGame PlayGreedy(uint32_t seed, size_t maxMoves, uint64_t choices = 1,
                             bool expandFirst = false) {
    engine::Random pick(choices);
    Match match(seed);
    PlayedGame g;
    std::vector<CellPair> pairs;
    while (!match.Over() && g.moves.size() < maxMoves) {
        pairs.clear();
        search::FindPairs(match.Grid(), match.TotalCells(), &pairs);
        if (expandFirst && match.ExpandLeft() > 0 && match.Expand().empty()) {
            g.moves.push_back({{"expand", 1}});
        } else if (match.HammerLeft() > 0 && pick.Range(0, 30) == 0) {
            const int at = pick.Range(0, match.TotalCells());
            if (!match.Knock(at, false).empty()) break;
            g.moves.push_back({{"knock", at}});
        } else if (!pairs.empty()) {
            // Now and then a hint first, as a player asks for one.
            if (match.TipsLeft() > 0 && pick.Range(0, 20) == 0 && match.Hint().empty())
                g.moves.push_back({{"hint", 1}});
            // With expandFirst the player clears from the top, which empties rows and reaches
            // later stages; otherwise any pair.
            const size_t at =
                expandFirst ? 0
                            : static_cast<size_t>(pick.Range(0, static_cast<int>(pairs.size())));
            const auto [a, b] = pairs[at];
            if (!match.Pair(a, b, false).empty()) break;
            g.moves.push_back({{"pair", {a, b}}});
        } else if (match.Expand().empty()) {
            g.moves.push_back({{"expand", 1}});
        } else {
            break;
        }
    }
    match.Settle();
    g.score = match.Score();
    g.stage = match.Stage();
    g.over = match.Over();
    return g;
}

}  // namespace game::rules::testing
