/*
 * Imports a CSV name list into the application database in two passes, each streaming its own
 * reader over the same file. upload_to_postgres opens both readers before any write.
 * register_countries collects the normalised codes, registers them in one transaction and returns
 * a map from code to id. send_rows then streams the rows on its own connection, using that map to
 * fill each row's country id. It batches the rows through execute_multi_row_insert and commits
 * periodically.
 */
#include "gender/upload.hpp"

#include <fmt/format.h>

#include <map>
#include <set>
#include <unordered_set>

#include "command/app_handle.hpp"
#include "core/console.hpp"
#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"
#include "gender/csv_reader.hpp"
#include "gender/normalize.hpp"

namespace gender {
namespace {

using CountryIds = std::map<std::string, std::int32_t>;

// Turns the client's error into its detail text, so each pass reports plain strings.
std::expected<db::PgResult, std::string> run(db::PgConnection& c, std::string_view sql, const db::Params& params = {}) {
  auto result = db::exec_on(c, sql, params);
  if (!result) return std::unexpected(result.error().detail());
  return std::move(*result);
}

// Pass 1: every code of column two registered in one transaction, with its id.
std::expected<CountryIds, std::string> register_countries(const db::AppDatabase& app_db, CsvReader reader) {
  // The set drops repeated codes, so each code is inserted and looked up once.
  std::set<std::string> codes;
  CsvRecord record;
  while (true) {
    auto more = reader.next(record);
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
    // The code is normalised just as in pass 2, so the map's keys match the codes looked up there.
    if (record.size() >= 2) codes.insert(normalize(record[1]));
  }
  // The connection is taken only after the whole file has been read.
  auto connection = app_db.acquire();
  if (!connection) return std::unexpected(connection.error().detail());
  db::PgConnection& c = **connection;
  if (auto begun = run(c, "BEGIN"); !begun) return std::unexpected(begun.error());
  CountryIds ids;
  for (const auto& code : codes) {
    // Rows with an empty code are skipped in pass 2 as well, so no id is needed for them.
    if (code.empty()) continue;
    // An existing code makes the insert a no-op; the following SELECT returns its id whether it
    // was new or old.
    if (auto inserted = run(c, "INSERT INTO countries (code) VALUES ($1) ON CONFLICT (code) DO NOTHING", {code});
        !inserted)
      return std::unexpected(inserted.error());
    auto id = db::AppDatabase::first_row(db::exec_on(c, "SELECT id FROM countries WHERE code = $1", {code}),
                                         [](db::Row& r) { return r.i32(0); });
    if (!id) return std::unexpected(id.error().detail());
    if (!*id) return std::unexpected(std::string("query returned no rows"));
    ids.emplace(code, **id);
  }
  if (auto committed = run(c, "COMMIT"); !committed) return std::unexpected(committed.error());
  return ids;
}

// Pass 2: the rows, in transactions of kUploadCommitRows rows sent.
std::expected<std::uint64_t, std::string> send_rows(const db::AppDatabase& app_db, CsvReader reader,
                                                    const CountryIds& ids, app::AppHandle* events) {
  auto connection = app_db.acquire();
  if (!connection) return std::unexpected(connection.error().detail());
  db::PgConnection& c = **connection;
  if (auto begun = run(c, "BEGIN"); !begun) return std::unexpected(begun.error());
  std::uint64_t count = 0;
  std::vector<UploadRow> batch;
  batch.reserve(kUploadBatchRows);
  // Keys of name, gender and code already queued; only a first occurrence is sent.
  std::unordered_set<std::string> seen;
  // The count grows only after a successful send. An empty batch sends nothing and leaves the
  // count unchanged.
  auto flush = [&]() -> std::expected<void, std::string> {
    if (auto sent = execute_multi_row_insert(c, batch); !sent) return sent;
    count += batch.size();
    batch.clear();
    return {};
  };
  CsvRecord record;
  while (true) {
    auto more = reader.next(record);
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
    if (record.size() < 3) continue;
    std::string name = normalize(record[0]), code = normalize(record[1]), gender = normalize(record[2]);
    if (name.empty() || code.empty() || gender.empty()) continue;
    if (!seen.insert(name + "-" + gender + "-" + code).second) continue;
    const auto id = ids.find(code);
    // A code absent from the map gives a row with a null country_id.
    batch.push_back({std::move(name), std::move(gender),
                     id == ids.end() ? std::nullopt : std::optional<std::int32_t>(id->second)});
    if (batch.size() < kUploadBatchRows) continue;
    if (auto sent = flush(); !sent) return std::unexpected(sent.error());
    // Inside the loop flush only ever sends full batches of 100, so the count steps 100, 200 and
    // so on; it reaches a multiple of 2,000 every 20th batch, and only then is the transaction
    // committed and a new one begun.
    if (count % kUploadCommitRows != 0) continue;
    if (auto committed = run(c, "COMMIT"); !committed) return std::unexpected(committed.error());
    if (auto begun = run(c, "BEGIN"); !begun) return std::unexpected(begun.error());
    if (events) events->emit("gender:upload-progress", count);
    core::print_line(fmt::format("[GenderDev] Uploaded {} mappings...", count));
    // Checked only after a commit; since 10,000 is a multiple of 2,000, this happens every fifth
    // commit. It bounds the set's size, and duplicates seen after the clear reach the insert.
    if (count % kUploadDuplicateWindow == 0) seen.clear();
  }
  // The last, partial batch is sent and committed here; an empty one adds nothing.
  if (auto sent = flush(); !sent) return std::unexpected(sent.error());
  if (auto committed = run(c, "COMMIT"); !committed) return std::unexpected(committed.error());
  return count;
}

}  // namespace

std::expected<void, std::string> execute_multi_row_insert(db::PgConnection& transaction,
                                                          const std::vector<UploadRow>& batch) {
  if (batch.empty()) return {};
  std::string sql = "INSERT INTO gender_mappings (name, gender, country_id) VALUES ";
  db::Params params;
  params.reserve(batch.size() * 3);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (i > 0) sql += ", ";
    // Row i takes placeholders 3i+1 to 3i+3: a batch of two builds "($1, $2, $3), ($4, $5, $6)"
    // with six parameters, in the same order as the emplace_back calls below.
    sql += fmt::format("(${}, ${}, ${})", 3 * i + 1, 3 * i + 2, 3 * i + 3);
    params.emplace_back(batch[i].name);
    params.emplace_back(batch[i].gender);
    params.emplace_back(batch[i].country_id);
  }
  sql += " ON CONFLICT (name, country_id) DO NOTHING";
  if (auto done = run(transaction, sql, params); !done) return std::unexpected(done.error());
  return {};
}

std::expected<std::string, std::string> upload_to_postgres(const db::AppDatabase& app_db,
                                                           const std::filesystem::path& csv_path,
                                                           app::AppHandle* events) {
  // Both readers are opened before any database work, so an unreadable file fails before anything
  // is written.
  auto rows = CsvReader::open(csv_path);
  if (!rows) return std::unexpected(rows.error());
  core::print_line("[GenderDev] Starting streaming upload to Postgres...");
  auto codes = CsvReader::open(csv_path);
  if (!codes) return std::unexpected(codes.error());
  // Countries are committed before any row is sent, so they stay if pass 2 fails.
  auto ids = register_countries(app_db, std::move(*codes));
  if (!ids) return std::unexpected(ids.error());
  auto count = send_rows(app_db, std::move(*rows), *ids, events);
  if (!count) return std::unexpected(count.error());
  return fmt::format("Successfully uploaded {} gender mappings", *count);
}

}  // namespace gender
