// The SQL compiled into the program that shapes the application database: the schema
// script, the seed of the standard plans, the migration script and the data changes that
// run once per database. Built once on first use; safe from any thread afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::scripts {

// Creates every table and index when absent; run statement by statement at every start.
const std::string& schema_script();

// Writes the five standard plans; run as one statement when the plan table is empty.
const std::string& seed_plans_statement();

// Brings older databases to the current shape and empties the analytics cache; run
// statement by statement at every start, after the seed.
const std::string& migration_script();

// A data change that runs once per database: its name is recorded in schema_migrations.
struct DataMigration {
  std::string_view name;
  std::string_view script;  // run statement by statement
};
const std::vector<DataMigration>& data_migrations();

}  // namespace db::scripts
