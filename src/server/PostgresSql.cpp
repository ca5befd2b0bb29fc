// PostgresSql.cpp: one libpq connection. Every statement goes out with PQexecParams, its
// parameters apart from its text; a commit returns once the server has made it durable.
#include <libpq-fe.h>

#include <cstring>

#include "server/Sql.h"

namespace server {
namespace {

// The migration lock's key: any number that no other user of the database takes.
constexpr int64_t kMigrationLockKey = 7246001;

class PostgresSql final : public Sql {
  public:
    explicit PostgresSql(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string what = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw SqlError(SqlError::Kind::kOther,
                           "cannot connect to " + DescribeDatabase(url) + ": " + Trim(what));
        }
        Script("SET client_min_messages = warning");
    }
    ~PostgresSql() override { PQfinish(conn_); }

    Dialect dialect() const override { return Dialect::kPostgres; }
    void Begin(bool) override { Script("BEGIN"); }
    void Commit() override { Script("COMMIT"); }
    void Rollback() override {
        PGresult* r = PQexec(conn_, "ROLLBACK");
        PQclear(r);
    }

    SqlRows Query(std::string_view sql, const std::vector<SqlValue>& params) override {
        std::vector<std::string> text(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<int64_t>(&params[i])) {
                text[i] = std::to_string(*n);
                values[i] = text[i].c_str();
            } else if (auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            }
        }
        const std::string statement(sql);
        PGresult* r = PQexecParams(conn_, statement.c_str(), static_cast<int>(params.size()),
                                   nullptr, values.data(), nullptr, nullptr, 0);
        Result guard{r};
        Check(r);
        SqlRows rows;
        const int n = PQntuples(r), m = PQnfields(r);
        rows.reserve(n);
        for (int i = 0; i < n; ++i) {
            SqlRow row;
            for (int c = 0; c < m; ++c) {
                if (PQgetisnull(r, i, c))
                    row.columns.emplace_back(std::nullopt);
                else
                    row.columns.emplace_back(
                        std::string(PQgetvalue(r, i, c), PQgetlength(r, i, c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Script(std::string_view sql) override {
        const std::string text(sql);
        PGresult* r = PQexec(conn_, text.c_str());
        Result guard{r};
        Check(r);
    }

    // Two instances starting together on a new database must not both create the schema.
    void LockForMigration() override {
        Query("SELECT pg_advisory_xact_lock($1)", {kMigrationLockKey});
    }
    const char* ForUpdate() const override { return " FOR UPDATE"; }

  private:
    struct Result {
        PGresult* r;
        ~Result() { PQclear(r); }
    };
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    }
    void Check(PGresult* r) const {
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        SqlError::Kind kind = SqlError::Kind::kOther;
        if (state && std::strcmp(state, "23505") == 0) kind = SqlError::Kind::kUnique;
        // Serialisation failure and deadlock: the transaction may simply run again.
        if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0))
            kind = SqlError::Kind::kRetry;
        // The primary message alone: the detail lines may quote a row's values.
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        throw SqlError(kind, Trim(primary ? primary : PQerrorMessage(conn_)));
    }

    PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<Sql> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresSql>(url);
}

}  // namespace server
