// ServerTestSupport.h: the database a parameterised test runs on, made fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Harness.h"

namespace servertest {

// "sqlite" or "postgresql" -> the address of a new, empty database (under `dir` for SQLite).
inline std::string FreshDatabase(const std::string& kind, const TempDir& dir) {
    if (kind == "sqlite") {
        static int n = 0;
        return "sqlite:" + dir.path() + "/scores" + std::to_string(++n) + ".sqlite3";
    }
    Postgres& pg = Postgres::Shared();
    if (!pg.ok()) return "";
    return pg.NewDatabase();
}

inline std::string DatabaseName(const testing::TestParamInfo<std::string>& info) {
    return info.param == "sqlite" ? "Sqlite" : "Postgres";
}

}  // namespace servertest
