// GenderDatabase::sync_from_remote: the application database's name list copied into the
// local file, page by page, in one local transaction.
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <stdexcept>

#include "core/console.hpp"
#include "db/app_database.hpp"
#include "gender/gender_database.hpp"
#include "gender/local_mappings.hpp"

namespace gender {
namespace {

// Rows fetched per page. A page shorter than this is the last; with 120,000 rows the pages start
// at offsets 0, 50,000 and 100,000, and the third holds 20,000 rows and ends the loop. With
// exactly 100,000 rows a third, empty page is still read.
constexpr std::uint64_t kPageRows = 50000;

struct Country {
  std::int32_t id;
  std::string code;
};

struct Mapping {
  std::string name, gender;
  std::int32_t country_id;
};

// The rows of one read, or a throw with the client's message (which ends the transaction).
template <class T>
std::vector<T> rows_or_throw(std::expected<std::vector<T>, db::AppDbError> rows) {
  // The exception leaves the lambda given to the pool's run, which catches it and returns this
  // detail text as the sync's error.
  if (!rows) throw std::runtime_error(rows.error().detail());
  return std::move(*rows);
}

std::vector<Mapping> read_page(const db::AppDatabase& app_db, std::uint64_t offset) {
  // Every page is cut from the same ordering, so that successive offsets walk on through the rows.
  const std::string sql = fmt::format(
      "SELECT name, gender, country_id FROM gender_mappings ORDER BY name, country_id LIMIT {} OFFSET {}", kPageRows,
      offset);
  return rows_or_throw(db::AppDatabase::all_rows(
      app_db.query(sql), [](db::Row& r) { return Mapping{r.text(0), r.text(1), r.i32(2)}; }));
}

}  // namespace

std::expected<std::uint64_t, std::string> GenderDatabase::sync_from_remote(const db::AppDatabase& app_db) const {
  core::print_line("[GenderDatabase] Starting sync from remote Postgres...");
  // Countries are read before any local connection is taken, so a failure here returns without
  // touching the local file.
  auto countries = db::AppDatabase::all_rows(app_db.query("SELECT id, code FROM countries"),
                                             [](db::Row& r) { return Country{r.i32(0), r.text(1)}; });
  if (!countries) return std::unexpected(countries.error().detail());

  return pool_->run([&](SqliteConnection& c) -> std::uint64_t {
    // Rolled back by its destructor unless committed, so a failed run leaves nothing.
    SQLite::Transaction transaction(c.database());
    std::int32_t country_count = 0;
    for (const auto& country : *countries) {
      // The connection caches this statement and hands it back reset and unbound, so it is
      // prepared once and reused for every country.
      auto& insert = c.statement("INSERT OR REPLACE INTO countries (id, code) VALUES ($1, $2)");
      insert.bind(1, country.id);
      insert.bind(2, country.code);
      insert.exec();
      ++country_count;
    }
    core::print_line(fmt::format("[GenderDatabase] Synced {} countries", country_count));

    std::uint64_t count = 0;
    for (std::uint64_t offset = 0;; offset += kPageRows) {
      const auto page = read_page(app_db, offset);
      for (const auto& row : page) {
        replace_mapping(c, row.name, row.gender, row.country_id);
        ++count;
      }
      // A short page, including an empty one, means the remote rows are exhausted.
      if (page.size() < kPageRows) break;
      core::print_line(fmt::format("[GenderDatabase] Synced {} rows...", count));
    }
    // Nothing written in this run is kept until this commit, after the last page.
    transaction.commit();
    core::print_line(fmt::format("[GenderDatabase] Sync complete. Total rows: {}", count));
    return count;
  });
}

}  // namespace gender
