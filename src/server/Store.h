// Store.h: everything the service keeps, as transactions on one database connection: players,
// runs, and the boards' standings with their ranks read from the database's index.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/Sql.h"

namespace server {

// How long a page walk's cursor stays good; superseded standings are kept this long for it.
constexpr int64_t kCursorLifetimeMs = 60 * 60 * 1000;

struct Run {
    std::string id, playerId, board;
    int64_t seed = 0, rules = 0, createdAt = 0, expiresAt = 0;
    std::optional<int64_t> finishedAt;
    std::string movesHash, answer;  // set once finished
    int64_t score = 0, stage = 0;
};

struct Entry {
    int64_t rank = 0;
    std::string playerId;
    std::optional<std::string> nickname;
    int64_t score = 0, stage = 0, finishedAt = 0;
};

struct Page {
    std::vector<Entry> entries;
    std::optional<std::string> next;  // the cursor of the following page, when there is one
};

struct Standing {
    std::optional<Entry> entry;  // the player's, when they are on the board
    int64_t players = 0;         // everyone on the board
};

// The outcome of recording a finish: the answer stored with the run, or the run as another
// finish (this one's or a rival's) left it.
struct FinishOutcome {
    bool recorded = false;
    std::string answer;  // when recorded
    Run run;             // when not: the run as it is now
};

class Store {
  public:
    explicit Store(std::unique_ptr<Sql> sql) : sql_(std::move(sql)) {}

    Sql& sql() { return *sql_; }

    void CreatePlayer(const std::string& id, const std::string& secretHash, int64_t nowMs);
    // The player whose secret hashes to this, compared in constant time.
    std::optional<std::string> PlayerBySecretHash(const std::string& secretHash);
    void SetNickname(const std::string& playerId, const std::string& nickname);
    nlohmann::json Export(const std::string& playerId);
    // The player with their runs and standings; nothing when they are gone already.
    void DeletePlayer(const std::string& playerId);

    // False when the player has a run on this daily board already.
    bool CreateRun(const Run& run);
    std::optional<Run> GetRun(const std::string& id);
    // Records an accepted finish: the player's standing on the run's board (kept when better
    // than the last), the run closed with its answer.
    FinishOutcome RecordFinish(const Run& run, const std::string& movesHash, int64_t score,
                               int64_t stage, int64_t nowMs);

    // One page of a board, best first; `after` is the previous page's cursor. Throws
    // std::invalid_argument for a cursor that is malformed or expired.
    Page Top(const std::string& board, int limit, const std::optional<std::string>& after,
             int64_t nowMs);
    // Up to n players above and n below the player, with the player.
    std::vector<Entry> Around(const std::string& board, const std::string& playerId, int n);
    Standing Me(const std::string& board, const std::string& playerId);

  private:
    template <class F>
    auto Transaction(bool writes, F&& body);
    int64_t RankOfScore(const std::string& board, int64_t score);

    std::unique_ptr<Sql> sql_;
};

// score and tie-break as one key, best first when sorted descending: the higher score, then the
// earlier finish (the lower sequence number on its board).
constexpr int64_t kSeqRange = int64_t(1) << 31;
constexpr int64_t SortKey(int64_t score, int64_t seq) {
    return score * kSeqRange + (kSeqRange - 1 - seq);
}

}  // namespace server
