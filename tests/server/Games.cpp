// Games.cpp
#include "Games.h"

#include <random>
#include <utility>
#include <vector>

#include "game/Rules/Match.h"
#include "game/Rules/Rules.h"

namespace servertest {

PlayedGame PlayGame(uint32_t seed, uint32_t style, int maxMoves) {
    game::rules::Match m(seed);
    std::mt19937 rng(style);
    PlayedGame g;
    for (int n = 0; n < maxMoves; ++n) {
        // What the next move (or the end of the list) does first: the board settles.
        m.Settle();
        if (m.Over()) break;
        // A few of the first pairs in reading order, one of them at random.
        std::vector<std::pair<int, int>> pairs;
        const int total = m.TotalCells();
        for (int a = 0; a < total && pairs.size() < 6; ++a) {
            if (m.Grid().AtIndex(a) == 0) continue;
            for (int b = a + 1; b < total && pairs.size() < 6; ++b)
                if (m.Grid().AtIndex(b) != 0 &&
                    game::rules::CanRemove(m.Grid(), m.Cols(), total, a, b))
                    pairs.emplace_back(a, b);
        }
        if (!pairs.empty()) {
            const auto [a, b] = pairs[rng() % pairs.size()];
            if (!m.Pair(a, b, false).empty()) break;
            g.moves.push_back({{"pair", {a, b}}});
        } else {
            if (!m.Expand().empty()) break;
            g.moves.push_back({{"expand", 1}});
        }
    }
    m.Settle();
    g.over = m.Over();
    g.score = m.Score();
    g.stage = m.Stage();
    return g;
}

}  // namespace servertest
