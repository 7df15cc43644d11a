// The local database of first names and genders, `gender.db` in the per-user data
// folder. The handle holds only its connection pool; copies share that pool, and any
// number of threads may use one handle at once.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gender/sqlite_pool.hpp"

namespace db { class AppDatabase; }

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

  // The likely gender of a first name, for the CSV exports (gender/prediction.cpp). The
  // name is looked up trimmed and upper-cased; a stored "M" or "F" (under "US" first)
  // answers at once, costing one indexed query. Otherwise the chat-completions model is
  // asked once, and a usable answer ("M", "F" or "U") is stored under the country "US" of
  // both databases (where one exists; the application database keeps a mapping it already
  // has) and returned. None for an empty name or when the model fails or answers anything
  // else. The only error is the local lookup's driver message.
  std::expected<std::optional<std::string>, std::string> predict_gender(std::string_view name,
                                                                        const db::AppDatabase& app_db) const;

  // Copies every country and name mapping of the application database into the local file
  // in one local transaction (gender/sync.cpp), adding and overwriting, never deleting.
  // Gives the number of mappings copied; on failure the local file is as it was and the
  // error is the failing client's message.
  std::expected<std::uint64_t, std::string> sync_from_remote(const db::AppDatabase& app_db) const;

  SqlitePool& pool() const { return *pool_; }

 private:
  explicit GenderDatabase(std::shared_ptr<SqlitePool> pool) : pool_(std::move(pool)) {}

  // The model's usable answer for a normalised name, none for any other answer, or
  // "AI inference failed: <client error>".
  std::expected<std::optional<std::string>, std::string> infer_gender_with_ai(const std::string& name) const;
  // Stores the answer under "US" locally, then in the application database; the first
  // failing statement ends it with its message.
  std::expected<void, std::string> save_gender_prediction(const std::string& name, const std::string& gender,
                                                          const db::AppDatabase& app_db) const;

  std::shared_ptr<SqlitePool> pool_;
};

// `name` as the diagnostics may print it: withheld unless LOG_PERSONAL_DATA is "1".
std::string logged_name(const std::string& name);

}  // namespace gender
