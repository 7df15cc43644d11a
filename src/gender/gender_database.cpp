/*
 * Opens the local SQLite file through a connection pool, applies the schema statements in order,
 * and counts mappings. Each database call runs through the pool's run, whose failure comes back as
 * error text.
 */
#include "gender/gender_database.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <stdexcept>

#include "core/utf8.hpp"

namespace gender {
namespace {

// Kept exactly as written: SQLite stores the text of each statement in the file.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS countries (\n"
    "                id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "                code TEXT UNIQUE NOT NULL\n"
    "            );",
    "CREATE TABLE IF NOT EXISTS gender_mappings (\n"
    "                name TEXT NOT NULL,\n"
    "                gender TEXT NOT NULL,\n"
    "                country_id INTEGER REFERENCES countries(id),\n"
    "                PRIMARY KEY (name, country_id)\n"
    "            );",
    "CREATE INDEX IF NOT EXISTS idx_gender_mappings_name ON gender_mappings(name);",
};

}  // namespace

// {"Failed to connect", "unable to open"} gives "Failed to connect: unable to open".
std::string GenderDbError::text() const { return cause.empty() ? message : message + ": " + cause; }

std::expected<GenderDatabase, GenderDbError> GenderDatabase::open(const std::filesystem::path& data_folder) {
  const auto file = data_folder / "gender.db";
  // The path passes through to_valid_utf8 so that a path that is not UTF-8 still prints.
  std::fputs(fmt::format("[GenderDatabase] Opening local DB at: {}\n", core::to_valid_utf8(file.string())).c_str(),
             stdout);
  std::fflush(stdout);
  auto pool = SqlitePool::open({.file = file});
  if (!pool) return std::unexpected(GenderDbError{"Failed to connect to local gender database", pool.error()});
  // Each statement uses IF NOT EXISTS, so reopening an existing file changes nothing; the first
  // failing statement stops opening.
  for (const char* statement : kSchema) {
    auto done = (*pool)->run([&](SqliteConnection& c) { c.database().exec(statement); });
    if (!done) return std::unexpected(GenderDbError{done.error(), {}});
  }
  return GenderDatabase(std::move(*pool));
}

std::expected<std::int64_t, std::string> GenderDatabase::get_stats() const {
  return pool_->run([](SqliteConnection& c) -> std::int64_t {
    auto& query = c.statement("SELECT COUNT(*) FROM gender_mappings");
    // COUNT(*) without GROUP BY yields one row, so an empty step is reported as a failure.
    if (!query.executeStep()) throw std::runtime_error("the count query gave no row");
    return query.getColumn(0).getInt64();
  });
}

}  // namespace gender
