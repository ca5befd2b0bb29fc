// GameRecord.h: the moves of the game in play as the rules took them, and the seed it was dealt
// from: what a finished game sends to be replayed. Marks that are no player's move (a developer
// action, a board dealt by hand, a game resumed from a kept board) make it a game no replay
// accepts.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace game::rules {

class GameRecord {
  public:
    // A new game dealt from `seed` at stage 1; the moves start empty.
    void Begin(uint32_t seed);
    // The game ended (game over) at this score and stage, or was given up: later moves are not
    // part of it.
    void End(int32_t score, int32_t stage);
    void Close() { open_ = false; }
    bool Ended() const { return ended_; }
    bool Open() const { return open_; }
    uint32_t Seed() const { return seed_; }

    // unchecked: the board was still settling and the removal's state check was skipped.
    void Pair(int first, int second, bool unchecked);
    void Knock(int index, bool unchecked);
    void Expand();
    void Hint();
    // A board move taken back: the last pair, knock or expansion leaves the list.
    void TakeBack();
    // Something no player's move: the game can no longer be replayed. Recorded even after the
    // game ended (a developer action on its finish screen still touched it).
    void Mark(const std::string& kind, nlohmann::json what);

    const nlohmann::json& Moves() const { return moves_; }
    // One line: {"seed","rules","moves","score","stage"} (of the end, once ended), plus "over" (the
    // game ended) and "takenBack" (board moves undone, which the list no longer holds).
    nlohmann::json ToJson(int32_t score, int32_t stage) const;

  private:
    void Add(nlohmann::json move);
    uint32_t seed_ = 0;
    bool open_ = false;
    bool begun_ = false;
    bool ended_ = false;
    int takenBack_ = 0;
    int32_t endScore_ = 0;
    int32_t endStage_ = 1;
    nlohmann::json moves_ = nlohmann::json::array();
};

}  // namespace game::rules
