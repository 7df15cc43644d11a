// The court-record database, read only: a pool of at most 5 PostgreSQL connections (3 s to
// acquire one) shared by every court-record query. Copies share one pool; any number of
// threads may use a handle.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "db/pg_pool.hpp"
#include "leads/leads_error.hpp"

namespace leads {

class LeadsDatabase {
 public:
  // Parses the URL, opens the pool and checks it with "SELECT 1". Prints two progress lines,
  // never the URL. The error's context names the step that failed.
  static std::expected<LeadsDatabase, LeadsError> connect(std::string url);

  db::PgPool& pool() const { return *pool_; }

 private:
  explicit LeadsDatabase(std::shared_ptr<db::PgPool> pool) : pool_(std::move(pool)) {}

  std::shared_ptr<db::PgPool> pool_;
};

}  // namespace leads
