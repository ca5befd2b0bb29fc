// Sql.h: one connection to the service's database, SQLite or PostgreSQL, behind the few calls the
// store needs, so every statement and the whole schema are written once for both.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

// A parameter: bound, never spliced into the text ($1, $2, ... in every statement).
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> columns;  // text form; nullopt for NULL
    bool IsNull(size_t i) const { return !columns.at(i).has_value(); }
    int64_t Int(size_t i) const;
    const std::string& Text(size_t i) const;
};
using SqlRows = std::vector<SqlRow>;

// What went wrong, as far as the caller must tell: a unique key broken, a transaction the
// database gave up on that may simply be tried again, or anything else.
class SqlError : public std::runtime_error {
  public:
    enum class Kind { kUnique, kRetry, kOther };
    SqlError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class Sql {
  public:
    virtual ~Sql() = default;
    enum class Dialect { kSqlite, kPostgres };
    virtual Dialect dialect() const = 0;
    // A transaction that writes takes the database's write lock from its start (SQLite's
    // BEGIN IMMEDIATE; PostgreSQL's row locks are taken by the statements themselves).
    virtual void Begin(bool writes) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual SqlRows Query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs a script of several statements without parameters (migrations).
    virtual void Script(std::string_view sql) = 0;
    // Serialises the schema's migrations across every instance on one database.
    virtual void LockForMigration() = 0;
    // " FOR UPDATE" where the database has row locks; SQLite has one writer and needs none.
    virtual const char* ForUpdate() const = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); throws SqlError on failure.
std::unique_ptr<Sql> OpenSql(const std::string& url);

// The part of a database address that is safe to print (no password).
std::string DescribeDatabase(const std::string& url);

}  // namespace server
