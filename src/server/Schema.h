// Schema.h: the database's versioned migrations, the same text for SQLite and PostgreSQL.
#pragma once

#include "server/Sql.h"

namespace server {

// The newest schema version this program knows.
int SchemaVersion();

// Brings the database up to SchemaVersion(), one migration per transaction, each recorded in
// schema_migrations. Refuses a database that a newer program has migrated further.
void Migrate(Sql& sql, int64_t nowMs);

}  // namespace server
