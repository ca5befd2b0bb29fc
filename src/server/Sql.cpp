// Sql.cpp: the database address read, and the row accessors both databases share.
#include "server/Sql.h"

#include <charconv>

namespace server {

std::unique_ptr<Sql> OpenSqlite(const std::string& path);
std::unique_ptr<Sql> OpenPostgres(const std::string& url);

int64_t SqlRow::Int(size_t i) const {
    const std::string& s = Text(i);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        throw SqlError(SqlError::Kind::kOther, "not an integer: column " + std::to_string(i));
    return v;
}

const std::string& SqlRow::Text(size_t i) const {
    const auto& c = columns.at(i);
    if (!c) throw SqlError(SqlError::Kind::kOther, "NULL in column " + std::to_string(i));
    return *c;
}

std::unique_ptr<Sql> OpenSql(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) return OpenSqlite(url.substr(7));
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgres(url);
    throw SqlError(SqlError::Kind::kOther,
                   "a database is sqlite:PATH or postgresql://...: " + DescribeDatabase(url));
}

std::string DescribeDatabase(const std::string& given) {
    // postgresql://user:password@host/db?password=... -> postgresql://user@host/db
    const std::string url = given.substr(0, given.find('?'));
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    const size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + url.substr(at);
}

}  // namespace server
