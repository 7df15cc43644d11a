// The developer's import of a CSV name list (name, country code, gender by position) into
// the application database's countries and gender_mappings. The file is streamed twice:
// the first pass registers the countries, the second sends the rows 100 to a statement and
// commits every 2,000, reporting each commit as "gender:upload-progress". Safe from any
// thread; one import holds one pooled connection at a time.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/pg_connection.hpp"

namespace app { class AppHandle; }
namespace db { class AppDatabase; }

namespace gender {

inline constexpr std::size_t kUploadBatchRows = 100;
inline constexpr std::uint64_t kUploadCommitRows = 2000;
inline constexpr std::uint64_t kUploadDuplicateWindow = 10000;

struct UploadRow {
  std::string name, gender;
  std::optional<std::int32_t> country_id;
};

// "Successfully uploaded N gender mappings", N the rows sent; or the failing component's
// own text (file system, CSV reader, database). Rows of committed stretches stay when it
// fails later. `events` may be null (no progress events).
std::expected<std::string, std::string> upload_to_postgres(const db::AppDatabase& app_db,
                                                           const std::filesystem::path& csv_path,
                                                           app::AppHandle* events);

// One INSERT of the whole batch into gender_mappings in the connection's open transaction,
// keeping rows whose name and country are stored already; nothing for an empty batch.
std::expected<void, std::string> execute_multi_row_insert(db::PgConnection& transaction,
                                                          const std::vector<UploadRow>& batch);

}  // namespace gender
