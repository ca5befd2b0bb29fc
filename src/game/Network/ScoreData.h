// ScoreData.h: the body of a score post: player name and score, in this order.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct ScoreData {
    std::string player;
    int32_t score = 0;
    // {"player":"...","score":N} with standard JSON escaping and no spaces.
    std::string ToJson() const;
};

}  // namespace game
