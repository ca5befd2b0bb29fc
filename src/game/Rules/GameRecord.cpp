// GameRecord.cpp: the move list of the game in play.
#include "game/Rules/GameRecord.h"

#include "game/Rules/Replay.h"

namespace game::rules {

// Keeps the move list of one game and writes it out for a replay. Begin clears the list and opens
// it; moves are added while it is open, and End or Close shuts it. Marks are still taken after
// that, once a game has begun. ToJson reports the score and stage frozen by End, or the caller's
// while the game has not ended.
void GameRecord::Begin(uint32_t seed) {
    seed_ = seed;
    open_ = begun_ = true;
    ended_ = false;
    takenBack_ = 0;
    moves_ = nlohmann::json::array();
}

void GameRecord::End(int32_t score, int32_t stage) {
    // A second End, or one after Close, must not overwrite the result.
    if (!open_) return;
    open_ = false;
    ended_ = true;
    endScore_ = score;
    endStage_ = stage;
}

void GameRecord::Add(nlohmann::json move) {
    if (open_) moves_.push_back(std::move(move));
}

void GameRecord::Pair(int first, int second, bool unchecked) {
    nlohmann::json m{{"pair", {first, second}}};
    if (unchecked) m["unchecked"] = 1;
    Add(std::move(m));
}

void GameRecord::Knock(int index, bool unchecked) {
    nlohmann::json m{{"knock", index}};
    if (unchecked) m["unchecked"] = 1;
    Add(std::move(m));
}

void GameRecord::Expand() {
    Add({{"expand", 1}});
}

void GameRecord::Hint() {
    Add({{"hint", 1}});
}

// Searches from the back past hints and marks: after a pair and a hint, the pair goes and the hint
// stays.
void GameRecord::TakeBack() {
    if (!open_) return;
    // Hints are never given back; the last board move is.
    for (size_t i = moves_.size(); i-- > 0;) {
        const nlohmann::json& m = moves_[i];
        if (m.contains("pair") || m.contains("knock") || m.contains("expand")) {
            moves_.erase(moves_.begin() + static_cast<std::ptrdiff_t>(i));
            ++takenBack_;
            return;
        }
    }
}

void GameRecord::Mark(const std::string& kind, nlohmann::json what) {
    if (!begun_) return;
    moves_.push_back({{kind, std::move(what)}});
}

nlohmann::json GameRecord::ToJson(int32_t score, int32_t stage) const {
    // The game over screen resets the running numbers once it has shown them.
    if (ended_) score = endScore_, stage = endStage_;
    return {{"seed", seed_},  {"rules", kRulesVersion}, {"moves", moves_},        {"score", score},
            {"stage", stage}, {"over", ended_},         {"takenBack", takenBack_}};
}

}  // namespace game::rules
