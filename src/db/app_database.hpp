// The application database: a pool of at most 5 PostgreSQL connections (3 s to acquire one)
// on which every feature runs its statements. connect() brings the schema up to date before
// anything else uses it. Copies share one pool; any number of threads may use a handle.
#pragma once

#include <expected>
#include <memory>
#include <string_view>

#include "db/app_db_error.hpp"
#include "db/pg_pool.hpp"

namespace db {

class AppDatabase {
 public:
  // Opens the pool and its first connection, runs the schema script and seeds the standard
  // plans into an empty plan table. Prints its progress lines, never the URL; every failure
  // is AppDbError::Database.
  static std::expected<AppDatabase, AppDbError> connect(std::string_view url);

  // The schema and the seed on an open pool (part of connect).
  std::expected<void, AppDbError> initialize() const;
  // Writes the standard plans when the plan table holds no row.
  std::expected<void, AppDbError> seed_subscription_plans() const;

  // One statement on a pooled connection.
  std::expected<PgResult, AppDbError> query(std::string_view sql, const Params& params = {}) const;
  // A connection for several statements in a row; returned to the pool when dropped.
  std::expected<PooledConnection, AppDbError> acquire() const;
  PgPool& pool() const { return *pool_; }

 private:
  explicit AppDatabase(std::shared_ptr<PgPool> pool) : pool_(std::move(pool)) {}

  std::shared_ptr<PgPool> pool_;
};

}  // namespace db
