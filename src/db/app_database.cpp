/*
 * Wraps a shared PgPool so that each call turns PostgreSQL errors into AppDbError. connect parses
 * the URL, builds the pool from environment settings and proves that one connection works. It then
 * runs initialize, which must finish before any feature query: the schema script, plan seeding,
 * the migration script, then the data migrations, in that order.
 */
#include "db/app_database.hpp"

#include "core/console.hpp"
#include "db/app_db/scripts.hpp"
#include "db/data_migrations.hpp"
#include "db/statement_runner.hpp"

namespace db {

std::expected<AppDatabase, AppDbError> AppDatabase::connect(std::string_view url) {
  core::print_line("Connecting to Postgres app database...");
  auto options = ConnectOptions::parse(url);
  if (!options) return std::unexpected(AppDbError::database(options.error()));
  AppDatabase database(PgPool::create(std::move(*options), PoolSettings::from_env()));
  // The first connection is taken and dropped at once, so a bad address or bad credentials fail
  // here rather than inside the schema script.
  if (auto first = database.acquire(); !first) return std::unexpected(first.error());
  if (auto ready = database.initialize(); !ready) return std::unexpected(ready.error());
  core::print_line("Connected to Postgres app database");
  return database;
}

std::expected<void, AppDbError> AppDatabase::initialize() const {
  // Seeding comes after the schema script, which has to create subscription_plans first, and
  // before the migration script.
  run_statements(*pool_, scripts::schema_script(), "Schema init notice: ");
  if (auto seeded = seed_subscription_plans(); !seeded) return seeded;
  run_statements(*pool_, scripts::migration_script(), "Migration notice: ");
  apply_data_migrations(*pool_, scripts::data_migrations());
  return {};
}

std::expected<void, AppDbError> AppDatabase::seed_subscription_plans() const {
  // COUNT(*) gives one row; value_or(0) treats a missing row as empty, and any nonzero count skips
  // seeding.
  auto plans = query_one("SELECT COUNT(*) FROM subscription_plans", {}, [](Row& r) { return r.i64(0); });
  if (!plans) return std::unexpected(plans.error());
  if (plans->value_or(0) != 0) return {};
  if (auto seeded = query(scripts::seed_plans_statement()); !seeded) return std::unexpected(seeded.error());
  core::print_line("Seeded subscription plans");
  return {};
}

namespace {

// Shared by query, read and read_prepared so that each wraps a PgError as AppDbError::Database in
// the same way.
std::expected<PgResult, AppDbError> database_outcome(std::expected<PgResult, PgError> result) {
  if (!result) return std::unexpected(AppDbError::database(result.error()));
  return std::move(*result);
}

}  // namespace

std::expected<PgResult, AppDbError> AppDatabase::query(std::string_view sql, const Params& params) const {
  return database_outcome(pool_->query(sql, params));
}

std::expected<PgResult, AppDbError> AppDatabase::read(std::string_view sql, const Params& params) const {
  return database_outcome(pool_->read(sql, params));
}

std::expected<PgResult, AppDbError> AppDatabase::read_prepared(std::string_view sql, const Params& params) const {
  return database_outcome(pool_->read_prepared(sql, params));
}

std::expected<PooledConnection, AppDbError> AppDatabase::acquire() const {
  auto connection = pool_->acquire();
  if (!connection) return std::unexpected(AppDbError::database(connection.error()));
  return std::move(*connection);
}

}  // namespace db
