/*
 * Opens the court-record database for LeadsDatabase. It parses the URL, builds a read-only pool
 * from the environment's pool settings, and then proves the pool works by acquiring a connection
 * and running a trivial query. Only after both succeed does it hand back a handle.
 */
#include "leads/leads_database.hpp"

#include "core/console.hpp"

namespace leads {

std::expected<LeadsDatabase, LeadsError> LeadsDatabase::connect(std::string url) {
  core::print_line("[LeadsDatabase] Connecting to Postgres");
  auto options = db::ConnectOptions::parse(url);
  if (!options) return std::unexpected(LeadsError{"Failed to parse PostgreSQL leads database URL", options.error().message});
  // The program only reads court records, so no statement needs the check round trip.
  db::PoolSettings settings = db::PoolSettings::from_env();
  settings.reads_only = true;
  auto pool = db::PgPool::create(std::move(*options), settings);
  // Each step has its own error context, so a bad URL, an unreachable server and a failing first
  // query can be told apart.
  if (auto first = pool->acquire(); !first)
    return std::unexpected(LeadsError{"Failed to connect to PostgreSQL leads database", first.error().message});
  if (auto checked = pool->query("SELECT 1"); !checked)
    return std::unexpected(LeadsError{"Failed to verify PostgreSQL leads connection", checked.error().message});
  core::print_line("[LeadsDatabase] Successfully connected to Postgres");
  return LeadsDatabase(std::move(pool));
}

}  // namespace leads
