// Schema.cpp: the tables. A player's standing on a board is one entry row; a better finish
// supersedes it (the old row keeps when, so a page walk that began before still sees the board as
// it was), and rows superseded long ago are pruned. sort_key holds score and tie-break as one
// number, so ranks and pages are ranges of one index.
#include "server/Schema.h"

#include <string>
#include <vector>

namespace server {
namespace {

const std::vector<const char*> kMigrations = {
    // 1: players, runs, the boards' finish counters and their entries.
    R"SQL(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  secret_hash TEXT NOT NULL UNIQUE,
  nickname TEXT,
  created_at BIGINT NOT NULL
);
CREATE TABLE runs (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  board TEXT NOT NULL,
  seed BIGINT NOT NULL,
  rules INTEGER NOT NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  finished_at BIGINT,
  moves_hash TEXT,
  score BIGINT,
  stage BIGINT,
  answer TEXT
);
CREATE INDEX runs_player ON runs(player_id);
CREATE UNIQUE INDEX runs_one_per_day ON runs(player_id, board) WHERE board <> 'all';
CREATE TABLE boards (
  board TEXT PRIMARY KEY,
  last_seq BIGINT NOT NULL
);
CREATE TABLE entries (
  board TEXT NOT NULL,
  seq BIGINT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  run_id TEXT NOT NULL,
  score BIGINT NOT NULL,
  stage BIGINT NOT NULL,
  finished_at BIGINT NOT NULL,
  sort_key BIGINT NOT NULL,
  superseded_seq BIGINT,
  superseded_at BIGINT,
  PRIMARY KEY (board, seq)
);
CREATE UNIQUE INDEX entries_one_standing ON entries(board, player_id) WHERE superseded_seq IS NULL;
CREATE INDEX entries_standing_rank ON entries(board, sort_key) WHERE superseded_seq IS NULL;
CREATE INDEX entries_rank ON entries(board, sort_key);
CREATE INDEX entries_player ON entries(player_id);
CREATE INDEX entries_superseded ON entries(board, superseded_at) WHERE superseded_at IS NOT NULL;
)SQL",
};

}  // namespace

int SchemaVersion() {
    return static_cast<int>(kMigrations.size());
}

void Migrate(Sql& sql, int64_t nowMs) {
    for (;;) {
        sql.Begin(true);
        try {
            sql.LockForMigration();
            sql.Script(
                "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                "applied_at BIGINT NOT NULL)");
            SqlRows rows = sql.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            const int64_t have = rows.at(0).Int(0);
            if (have > SchemaVersion())
                throw SqlError(SqlError::Kind::kOther, "the database's schema is version " +
                                                           std::to_string(have) +
                                                           ", newer than this program's " +
                                                           std::to_string(SchemaVersion()));
            if (have == SchemaVersion()) {
                sql.Commit();
                return;
            }
            sql.Script(kMigrations[have]);
            sql.Query("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                      {have + 1, nowMs});
            sql.Commit();
        } catch (...) {
            sql.Rollback();
            throw;
        }
    }
}

}  // namespace server
