// Data changes that run once per database: each one's name is recorded in the table
// schema_migrations once its statements all succeeded, and a recorded one never runs again.
// Runs on the start-up thread before anything else uses the database.
#pragma once

#include <vector>

#include "db/app_db/scripts.hpp"
#include "db/pg_pool.hpp"

namespace db {

// Runs every migration not yet recorded, statement by statement; failures become
// "Migration notice: " lines and leave that migration unrecorded, to be tried at the next
// start. Never fails.
void apply_data_migrations(PgPool& pool, const std::vector<scripts::DataMigration>& migrations);

}  // namespace db
