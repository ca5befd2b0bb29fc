// ScoreData.cpp: serialising a score post.
#include "game/Network/ScoreData.h"

#include <nlohmann/json.hpp>

namespace game {

std::string ScoreData::ToJson() const {
    nlohmann::ordered_json j;
    j["player"] = player;
    j["score"] = score;
    // Replace invalid UTF-8 instead of throwing: a name is player input.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
