// The local database of first names and genders, `gender.db` in the per-user data
// folder. The handle holds only its connection pool; copies share that pool, and any
// number of threads may use one handle at once.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "gender/sqlite_pool.hpp"

namespace gender {

// What went wrong, and the driver's message behind it when there is one.
struct GenderDbError {
  std::string message;
  std::string cause;

  // "<message>: <cause>", or the message alone.
  std::string text() const;
};

class GenderDatabase {
 public:
  // Opens (creating when missing) `data_folder`/gender.db and creates its tables and
  // index when they are missing. Prints the file's path first. A file that cannot be
  // opened fails with "Failed to connect to local gender database" and the driver's
  // cause; a failing schema statement with the driver's message alone.
  static std::expected<GenderDatabase, GenderDbError> open(const std::filesystem::path& data_folder);

  // The number of name mappings, of every country; the error is the driver's message.
  std::expected<std::int64_t, std::string> get_stats() const;

  SqlitePool& pool() const { return *pool_; }

 private:
  explicit GenderDatabase(std::shared_ptr<SqlitePool> pool) : pool_(std::move(pool)) {}

  std::shared_ptr<SqlitePool> pool_;
};

}  // namespace gender
