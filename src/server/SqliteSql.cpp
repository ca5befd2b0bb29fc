// SqliteSql.cpp: the embedded database: WAL journal so readers never wait for the writer,
// synchronous=FULL so an answered finish survives a power cut, one writer per process (and a busy
// timeout for another process on the same file).
#include "server/Sql.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>

namespace server {
namespace {

// How long a statement waits for another process's write lock before it fails.
constexpr int kBusyTimeoutMs = 5000;

// Every write transaction of this process goes through this lock, so SQLite never answers "busy"
// to one of our own threads and writers queue in order instead of polling.
std::mutex& WriterLock() {
    static std::mutex m;
    return m;
}

class SqliteSql final : public Sql {
  public:
    explicit SqliteSql(const std::string& path) {
        const int rc = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK) {
            std::string what = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw SqlError(SqlError::Kind::kOther, "cannot open " + path + ": " + what);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        SqlRows mode = Query("PRAGMA journal_mode", {});
        if (mode.empty() || mode[0].Text(0) != "wal")
            throw SqlError(SqlError::Kind::kOther, path + ": the WAL journal cannot be used here");
    }
    ~SqliteSql() override {
        if (writing_) Rollback();
        sqlite3_close(db_);
    }

    Dialect dialect() const override { return Dialect::kSqlite; }

    void Begin(bool writes) override {
        if (writes) {
            writer_ = std::unique_lock<std::mutex>(WriterLock());
            writing_ = true;
        }
        try {
            Script(writes ? "BEGIN IMMEDIATE" : "BEGIN");
        } catch (...) {
            Release();
            throw;
        }
    }
    void Commit() override {
        try {
            Script("COMMIT");
        } catch (...) {
            Rollback();
            throw;
        }
        Release();
    }
    void Rollback() override {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Release();
    }

    SqlRows Query(std::string_view sql, const std::vector<SqlValue>& params) override {
        const std::string text = Placeholders(sql);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr) !=
            SQLITE_OK)
            Fail();
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{st};
        for (size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            if (auto* n = std::get_if<int64_t>(&params[i]))
                sqlite3_bind_int64(st, at, *n);
            else if (auto* s = std::get_if<std::string>(&params[i]))
                sqlite3_bind_text(st, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, at);
        }
        SqlRows rows;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Fail();
            SqlRow row;
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    row.columns.emplace_back(std::nullopt);
                } else {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row.columns.emplace_back(std::string(p, sqlite3_column_bytes(st, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Script(std::string_view sql) override {
        char* error = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string what = error ? error : "error";
            sqlite3_free(error);
            throw SqlError(Classify(), what);
        }
    }

    // One process writes at a time already; a second process waits on the file's lock.
    void LockForMigration() override {}
    const char* ForUpdate() const override { return ""; }

  private:
    // The statements are written with PostgreSQL's $N; SQLite reads ?N as the same numbered
    // parameter. No statement holds a '$' inside a literal.
    static std::string Placeholders(std::string_view sql) {
        std::string out(sql);
        for (char& c : out)
            if (c == '$') c = '?';
        return out;
    }
    SqlError::Kind Classify() const {
        const int code = sqlite3_extended_errcode(db_);
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            return SqlError::Kind::kUnique;
        if ((code & 0xff) == SQLITE_BUSY) return SqlError::Kind::kRetry;
        return SqlError::Kind::kOther;
    }
    [[noreturn]] void Fail() const { throw SqlError(Classify(), sqlite3_errmsg(db_)); }
    void Release() {
        writing_ = false;
        if (writer_.owns_lock()) writer_.unlock();
    }

    sqlite3* db_ = nullptr;
    bool writing_ = false;
    std::unique_lock<std::mutex> writer_;
};

}  // namespace

std::unique_ptr<Sql> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteSql>(path);
}

}  // namespace server
