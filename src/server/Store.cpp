// Store.cpp: each call is one transaction. A finish locks its player's row and then its board's
// counter, so two instances on one PostgreSQL give finishes of one board in one order, the order
// their sequence numbers (and so their tie-breaks and the cursors' snapshots) follow.
#include "server/Store.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "server/Secrets.h"

namespace server {
namespace {

// A transaction the database gave up on (a deadlock, another process's lock held too long) is
// run again this many times before the request fails.
constexpr int kAttempts = 5;

// The board as it stood when the walk began: rows finished by then and not yet superseded.
constexpr const char* kAtSnapshot =
    " e.seq <= $2 AND (e.superseded_seq IS NULL OR e.superseded_seq > $2) ";

Entry ReadEntry(const SqlRow& r) {
    // Columns: player_id, nickname, score, stage, finished_at
    Entry e;
    e.playerId = r.Text(0);
    if (!r.IsNull(1)) e.nickname = r.Text(1);
    e.score = r.Int(2);
    e.stage = r.Int(3);
    e.finishedAt = r.Int(4);
    return e;
}

Run ReadRun(const SqlRow& r) {
    Run run;
    run.id = r.Text(0);
    run.playerId = r.Text(1);
    run.board = r.Text(2);
    run.seed = r.Int(3);
    run.rules = r.Int(4);
    run.createdAt = r.Int(5);
    run.expiresAt = r.Int(6);
    if (!r.IsNull(7)) {
        run.finishedAt = r.Int(7);
        run.movesHash = r.Text(8);
        run.score = r.Int(9);
        run.stage = r.Int(10);
        run.answer = r.Text(11);
    }
    return run;
}

constexpr const char* kRunColumns =
    "id, player_id, board, seed, rules, created_at, expires_at, finished_at, moves_hash, score, "
    "stage, answer";

// Ranks of consecutive rows, best first, given the rank of the first: a tie shares the rank of
// the first of its score, the next score takes its place in the list.
void NumberFrom(std::vector<Entry>& rows, int64_t firstRank, int64_t firstPosition) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0)
            rows[i].rank = firstRank;
        else
            rows[i].rank = rows[i].score == rows[i - 1].score
                               ? rows[i - 1].rank
                               : firstPosition + static_cast<int64_t>(i) + 1;
    }
}

struct Cursor {
    int64_t snapshot = 0, key = 0, issuedMs = 0;
};

std::string WriteCursor(const Cursor& c) {
    return std::to_string(c.snapshot) + "." + std::to_string(c.key) + "." +
           std::to_string(c.issuedMs);
}

Cursor ReadCursor(const std::string& text, int64_t nowMs) {
    Cursor c;
    int64_t* fields[] = {&c.snapshot, &c.key, &c.issuedMs};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, *fields[i]);
        if (ec != std::errc() || (i < 2 && (next == end || *next != '.')) ||
            (i == 2 && next != end))
            throw std::invalid_argument("the cursor is not one this service gave");
        p = next + 1;
    }
    if (c.snapshot < 0 || c.issuedMs > nowMs + 60'000)
        throw std::invalid_argument("the cursor is not one this service gave");
    if (nowMs - c.issuedMs > kCursorLifetimeMs)
        throw std::invalid_argument("the cursor has expired: start again from the top");
    return c;
}

}  // namespace

template <class F>
auto Store::Transaction(bool writes, F&& body) {
    for (int attempt = 1;; ++attempt) {
        sql_->Begin(writes);
        try {
            auto result = body();
            sql_->Commit();
            return result;
        } catch (const SqlError& e) {
            sql_->Rollback();
            if (e.kind() != SqlError::Kind::kRetry || attempt == kAttempts) throw;
        } catch (...) {
            sql_->Rollback();
            throw;
        }
    }
}

void Store::CreatePlayer(const std::string& id, const std::string& secretHash, int64_t nowMs) {
    Transaction(true, [&] {
        sql_->Query("INSERT INTO players (id, secret_hash, created_at) VALUES ($1, $2, $3)",
                    {id, secretHash, nowMs});
        return 0;
    });
}

std::optional<std::string> Store::PlayerBySecretHash(const std::string& secretHash) {
    SqlRows rows = Transaction(false, [&] {
        return sql_->Query("SELECT id, secret_hash FROM players WHERE secret_hash = $1",
                           {secretHash});
    });
    // The row was found by the hash, which reveals nothing of the secret; the comparison is
    // constant-time all the same, so no index's behaviour ever matters.
    if (rows.empty() || !ConstantTimeEqual(rows[0].Text(1), secretHash)) return std::nullopt;
    return rows[0].Text(0);
}

void Store::SetNickname(const std::string& playerId, const std::string& nickname) {
    Transaction(true, [&] {
        sql_->Query("UPDATE players SET nickname = $2 WHERE id = $1", {playerId, nickname});
        return 0;
    });
}

nlohmann::json Store::Export(const std::string& playerId) {
    return Transaction(false, [&] {
        nlohmann::json out = nlohmann::json::object();
        SqlRows p =
            sql_->Query("SELECT id, nickname, created_at FROM players WHERE id = $1", {playerId});
        if (p.empty()) return out;
        out["id"] = p[0].Text(0);
        out["nickname"] = p[0].IsNull(1) ? nlohmann::json() : nlohmann::json(p[0].Text(1));
        out["createdAtMs"] = p[0].Int(2);
        out["runs"] = nlohmann::json::array();
        for (const SqlRow& r :
             sql_->Query(std::string("SELECT ") + kRunColumns +
                             " FROM runs WHERE player_id = $1 ORDER BY created_at, id",
                         {playerId})) {
            Run run = ReadRun(r);
            nlohmann::json j = {{"run", run.id},
                                {"board", run.board},
                                {"seed", run.seed},
                                {"rules", run.rules},
                                {"createdAtMs", run.createdAt},
                                {"expiresAtMs", run.expiresAt}};
            if (run.finishedAt) {
                j["finishedAtMs"] = *run.finishedAt;
                j["score"] = run.score;
                j["stage"] = run.stage;
                j["movesSha256"] = run.movesHash;
            }
            out["runs"].push_back(std::move(j));
        }
        out["standings"] = nlohmann::json::array();
        for (const SqlRow& r :
             sql_->Query("SELECT board, run_id, score, stage, finished_at, superseded_seq IS NULL "
                         "FROM entries WHERE player_id = $1 ORDER BY board, seq",
                         {playerId})) {
            out["standings"].push_back({{"board", r.Text(0)},
                                        {"run", r.Text(1)},
                                        {"score", r.Int(2)},
                                        {"stage", r.Int(3)},
                                        {"finishedAtMs", r.Int(4)},
                                        {"current", r.Text(5) == "1" || r.Text(5) == "t"}});
        }
        return out;
    });
}

void Store::DeletePlayer(const std::string& playerId) {
    Transaction(true, [&] {
        // The foreign keys take the runs and the entries with the player.
        sql_->Query("DELETE FROM players WHERE id = $1", {playerId});
        return 0;
    });
}

bool Store::CreateRun(const Run& run) {
    try {
        Transaction(true, [&] {
            sql_->Query(
                "INSERT INTO runs (id, player_id, board, seed, rules, created_at, expires_at) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                {run.id, run.playerId, run.board, run.seed, run.rules, run.createdAt,
                 run.expiresAt});
            return 0;
        });
    } catch (const SqlError& e) {
        if (e.kind() == SqlError::Kind::kUnique) return false;
        throw;
    }
    return true;
}

std::optional<Run> Store::GetRun(const std::string& id) {
    SqlRows rows = Transaction(false, [&] {
        return sql_->Query(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", {id});
    });
    if (rows.empty()) return std::nullopt;
    return ReadRun(rows[0]);
}

int64_t Store::RankOfScore(const std::string& board, int64_t score) {
    SqlRows r = sql_->Query(
        "SELECT COUNT(*) FROM entries WHERE board = $1 AND superseded_seq IS NULL AND "
        "sort_key >= $2",
        {board, SortKey(score + 1, kSeqRange - 1)});
    return r.at(0).Int(0) + 1;
}

FinishOutcome Store::RecordFinish(const Run& run, const std::string& movesHash, int64_t score,
                                  int64_t stage, int64_t nowMs) {
    return Transaction(true, [&] {
        FinishOutcome out;
        // The player's row first: two finishes of one player (on two instances) go in turn.
        if (sql_->Query(std::string("SELECT id FROM players WHERE id = $1") + sql_->ForUpdate(),
                        {run.playerId})
                .empty()) {
            out.run = run;
            out.run.answer.clear();
            return out;  // deleted meanwhile
        }
        SqlRows now = sql_->Query(
            std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1" + sql_->ForUpdate(),
            {run.id});
        if (now.empty()) return out;
        out.run = ReadRun(now[0]);
        if (out.run.finishedAt) return out;  // another finish came first

        SqlRows standing = sql_->Query(
            "SELECT seq, score FROM entries WHERE board = $1 AND player_id = $2 AND "
            "superseded_seq IS NULL",
            {run.board, run.playerId});
        int64_t best = standing.empty() ? -1 : standing[0].Int(1);
        if (score > best) {
            sql_->Query(
                "INSERT INTO boards (board, last_seq) VALUES ($1, 0) ON CONFLICT DO NOTHING",
                {run.board});
            // The board's counter row is locked until commit: its finishes are numbered in the
            // order they commit.
            const int64_t seq = sql_->Query(
                                        "UPDATE boards SET last_seq = last_seq + 1 WHERE board = "
                                        "$1 RETURNING last_seq",
                                        {run.board})
                                    .at(0)
                                    .Int(0);
            if (seq >= kSeqRange) throw SqlError(SqlError::Kind::kOther, "board counter is full");
            if (!standing.empty()) {
                sql_->Query(
                    "UPDATE entries SET superseded_seq = $3, superseded_at = $4 WHERE board = $1 "
                    "AND seq = $2",
                    {run.board, standing[0].Int(0), seq, nowMs});
                sql_->Query(
                    "DELETE FROM entries WHERE board = $1 AND superseded_at IS NOT NULL AND "
                    "superseded_at < $2",
                    {run.board, nowMs - kCursorLifetimeMs});
            }
            sql_->Query(
                "INSERT INTO entries (board, seq, player_id, run_id, score, stage, finished_at, "
                "sort_key) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                {run.board, seq, run.playerId, run.id, score, stage, nowMs, SortKey(score, seq)});
            best = score;
        }
        const int64_t rank = RankOfScore(run.board, best);
        out.answer = nlohmann::json{
            {"status", "accepted"},
            {"score", score},
            {"rank", rank},
            {"best", best},
            {"board",
             run.board}}.dump();
        sql_->Query(
            "UPDATE runs SET finished_at = $2, moves_hash = $3, score = $4, stage = $5, answer = "
            "$6 WHERE id = $1",
            {run.id, nowMs, movesHash, score, stage, out.answer});
        out.recorded = true;
        return out;
    });
}

Page Store::Top(const std::string& board, int limit, const std::optional<std::string>& after,
                int64_t nowMs) {
    std::optional<Cursor> cursor;
    if (after) cursor = ReadCursor(*after, nowMs);
    return Transaction(false, [&] {
        Page page;
        int64_t snapshot = 0;
        if (cursor) {
            snapshot = cursor->snapshot;
        } else {
            SqlRows s = sql_->Query("SELECT last_seq FROM boards WHERE board = $1", {board});
            if (s.empty()) return page;
            snapshot = s[0].Int(0);
        }
        const int64_t below = cursor ? cursor->key : std::numeric_limits<int64_t>::max();
        // One more row than asked tells whether a next page exists.
        SqlRows rows = sql_->Query(
            std::string("SELECT e.player_id, p.nickname, e.score, e.stage, e.finished_at, "
                        "e.sort_key FROM entries e JOIN players p ON p.id = e.player_id "
                        "WHERE e.board = $1 AND") +
                kAtSnapshot + "AND e.sort_key < $3 ORDER BY e.sort_key DESC LIMIT $4",
            {board, snapshot, below, int64_t(limit) + 1});
        const bool more = static_cast<int>(rows.size()) > limit;
        if (more) rows.pop_back();
        for (const SqlRow& r : rows)
            page.entries.push_back(ReadEntry(r));
        if (page.entries.empty()) return page;
        // Where the first row stands in the snapshot: how many rows come before it, and how
        // many score strictly more (its rank less one).
        const int64_t firstKey = rows[0].Int(5);
        SqlRows counts = sql_->Query(
            std::string("SELECT COALESCE(SUM(CASE WHEN e.sort_key > $3 THEN 1 ELSE 0 END), 0), "
                        "COALESCE(SUM(CASE WHEN e.sort_key >= $4 THEN 1 ELSE 0 END), 0) "
                        "FROM entries e WHERE e.board = $1 AND") +
                kAtSnapshot + "AND e.sort_key > $3",
            {board, snapshot, firstKey, SortKey(page.entries[0].score + 1, kSeqRange - 1)});
        NumberFrom(page.entries, counts.at(0).Int(1) + 1, counts.at(0).Int(0));
        if (more)
            page.next =
                WriteCursor({snapshot, rows.back().Int(5), cursor ? cursor->issuedMs : nowMs});
        return page;
    });
}

std::vector<Entry> Store::Around(const std::string& board, const std::string& playerId, int n) {
    return Transaction(false, [&] {
        std::vector<Entry> out;
        SqlRows me = sql_->Query(
            "SELECT e.player_id, p.nickname, e.score, e.stage, e.finished_at, e.sort_key FROM "
            "entries e JOIN players p ON p.id = e.player_id WHERE e.board = $1 AND e.player_id = "
            "$2 AND e.superseded_seq IS NULL",
            {board, playerId});
        if (me.empty()) return out;
        const int64_t key = me[0].Int(5);
        const std::string columns =
            "SELECT e.player_id, p.nickname, e.score, e.stage, e.finished_at FROM entries e JOIN "
            "players p ON p.id = e.player_id WHERE e.board = $1 AND e.superseded_seq IS NULL AND ";
        SqlRows above = sql_->Query(columns + "e.sort_key > $2 ORDER BY e.sort_key ASC LIMIT $3",
                                    {board, key, int64_t(n)});
        SqlRows below = sql_->Query(columns + "e.sort_key < $2 ORDER BY e.sort_key DESC LIMIT $3",
                                    {board, key, int64_t(n)});
        for (auto it = above.rbegin(); it != above.rend(); ++it)
            out.push_back(ReadEntry(*it));
        out.push_back(ReadEntry(me[0]));
        for (const SqlRow& r : below)
            out.push_back(ReadEntry(r));
        // The first row's place, in one pass over the rows ahead of the player: how many stand
        // ahead of it, and how many score more than it.
        SqlRows counts = sql_->Query(
            "SELECT COUNT(*), COALESCE(SUM(CASE WHEN sort_key >= $3 THEN 1 ELSE 0 END), 0) FROM "
            "entries WHERE board = $1 AND superseded_seq IS NULL AND sort_key > $2",
            {board, key, SortKey(out[0].score + 1, kSeqRange - 1)});
        const int64_t position = counts.at(0).Int(0) - static_cast<int64_t>(above.size());
        NumberFrom(out, counts.at(0).Int(1) + 1, position);
        return out;
    });
}

Standing Store::Me(const std::string& board, const std::string& playerId) {
    return Transaction(false, [&] {
        Standing s;
        SqlRows me = sql_->Query(
            "SELECT e.player_id, p.nickname, e.score, e.stage, e.finished_at FROM entries e JOIN "
            "players p ON p.id = e.player_id WHERE e.board = $1 AND e.player_id = $2 AND "
            "e.superseded_seq IS NULL",
            {board, playerId});
        // Everyone on the board and those who score more, in one pass.
        const int64_t better = me.empty() ? std::numeric_limits<int64_t>::max()
                                          : SortKey(me[0].Int(2) + 1, kSeqRange - 1);
        SqlRows counts = sql_->Query(
            "SELECT COUNT(*), COALESCE(SUM(CASE WHEN sort_key >= $2 THEN 1 ELSE 0 END), 0) FROM "
            "entries WHERE board = $1 AND superseded_seq IS NULL",
            {board, better});
        s.players = counts.at(0).Int(0);
        if (!me.empty()) {
            s.entry = ReadEntry(me[0]);
            s.entry->rank = counts.at(0).Int(1) + 1;
        }
        return s;
    });
}

}  // namespace server
