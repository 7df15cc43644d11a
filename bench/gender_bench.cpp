// Throughput of the gender database next to the bare statements it runs: the CSV import
// into the application database (APP_DATABASE_URL), the synchronisation into a local file,
// and predictions answered by that file. Prints the median rows per second of each. A
// benchmark driver run by bench/gender-database.sh, never by the tests.
//
//   gender-bench FOLDER ROWS RUNS
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"
#include "gender/gender_database.hpp"
#include "gender/upload.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The CSV, the bare import and both prediction loops all use these names, so every name predicted
// was imported.
std::string name_of(int i) { return "NAME" + std::to_string(i); }

// The median rows per second of `runs` timed runs of `work`, each after `prepare`.
double median_rate(int runs, std::size_t rows, const std::function<void()>& prepare,
                   const std::function<void()>& work) {
  // prepare runs outside the timed span. Each rate is rows divided by seconds; for example, 10000
  // rows in 0.5 s gives 20000 rows/s.
  std::vector<double> rates;
  for (int r = 0; r < runs; ++r) {
    prepare();
    const auto start = Clock::now();
    work();
    const std::chrono::duration<double> took = Clock::now() - start;
    rates.push_back(static_cast<double>(rows) / took.count());
  }
  // For an even count this takes the upper middle: with 4 runs it is the third sorted rate. main
  // makes runs at least 1, so the vector is never empty.
  std::sort(rates.begin(), rates.end());
  return rates[rates.size() / 2];
}

void report(const char* what, double ours, double bare) {
  // The factor is bare over ours, so 2.00x means the bare statements ran twice as fast.
  std::printf("[bench] %-11s %10.0f rows/s   bare statements %10.0f rows/s   (%.2fx)\n", what, ours, bare, bare / ours);
}

template <class T>
T must(std::expected<T, std::string> value) {
  if (!value) throw std::runtime_error(value.error());
  return std::move(*value);
}

void must_exec(db::PgConnection& c, std::string_view sql, const db::Params& params = {}) {
  if (auto done = db::exec_on(c, sql, params); !done) throw std::runtime_error(done.error().text());
}

void empty_tables(const db::AppDatabase& app) {
  // RESTART IDENTITY resets the countries id sequence, so every run hands out the same ids from 1
  // again.
  if (!app.query("TRUNCATE gender_mappings, countries RESTART IDENTITY")) throw std::runtime_error("truncate failed");
}

// The import's statements with their values ready: two countries, then batches of 100.
void bare_import(const db::AppDatabase& app, int rows) {
  // One pooled connection serves the whole import, so each BEGIN and COMMIT applies to the same
  // session as the inserts.
  auto connection = app.acquire().value();
  db::PgConnection& c = *connection;
  must_exec(c, "BEGIN");
  // After the restarting truncate, CA gets id 1 and US gets id 2. These are the ids hard-coded
  // below.
  for (const char* code : {"CA", "US"}) {
    must_exec(c, "INSERT INTO countries (code) VALUES ($1) ON CONFLICT (code) DO NOTHING", {code});
    must_exec(c, "SELECT id FROM countries WHERE code = $1", {code});
  }
  must_exec(c, "COMMIT");
  must_exec(c, "BEGIN");
  std::vector<gender::UploadRow> batch;
  for (int i = 1; i <= rows; ++i) {
    // Every fifth name goes to country 1 (CA), matching the "ca" rows of the CSV, and odd names
    // are M.
    batch.push_back({name_of(i), i % 2 ? "M" : "F", i % 5 == 0 ? 1 : 2});
    // A batch is sent when it is full or at the last row. For example, 250 rows with batches of
    // 100 send 100, 100 and then 50.
    if (batch.size() < gender::kUploadBatchRows && i < rows) continue;
    if (auto sent = gender::execute_multi_row_insert(c, batch); !sent) throw std::runtime_error(sent.error());
    batch.clear();
    // The commit test is made only at a flush. Rows after the last multiple of kUploadCommitRows
    // are covered by the final COMMIT.
    if (i % gender::kUploadCommitRows == 0) {
      must_exec(c, "COMMIT");
      must_exec(c, "BEGIN");
    }
  }
  must_exec(c, "COMMIT");
}

// The synchronisation's statements on a bare SQLite connection.
void bare_sync(const db::AppDatabase& app, const fs::path& file) {
  // foreign_keys is on, so the countries must be copied before the mappings that reference them.
  SQLite::Database local(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  local.exec("PRAGMA foreign_keys = ON");
  local.exec("CREATE TABLE IF NOT EXISTS countries (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT UNIQUE NOT NULL)");
  local.exec("CREATE TABLE IF NOT EXISTS gender_mappings (name TEXT NOT NULL, gender TEXT NOT NULL, "
             "country_id INTEGER REFERENCES countries(id), PRIMARY KEY (name, country_id))");
  auto countries = app.query("SELECT id, code FROM countries").value();
  SQLite::Transaction transaction(local);
  // Keeping the PostgreSQL ids lets each copied country_id resolve to its country.
  SQLite::Statement country(local, "INSERT OR REPLACE INTO countries (id, code) VALUES ($1, $2)");
  for (int i = 0; i < countries.rows(); ++i) {
    country.bind(1, std::string(countries.raw(i, 0)));
    country.bind(2, std::string(countries.raw(i, 1)));
    country.exec();
    country.reset();
  }
  SQLite::Statement insert(local, "INSERT OR REPLACE INTO gender_mappings (name, gender, country_id) VALUES ($1, $2, $3)");
  // Ordering by name and country_id keeps the OFFSET pages stable. A short page ends the loop. For
  // example, 120000 rows read as 50000, 50000 and 20000; exactly 100000 rows need one more, empty
  // page.
  for (int offset = 0;; offset += 50000) {
    auto page = app.query(fmt::format("SELECT name, gender, country_id FROM gender_mappings ORDER BY name, country_id "
                                      "LIMIT 50000 OFFSET {}",
                                      offset))
                    .value();
    for (int i = 0; i < page.rows(); ++i) {
      insert.bind(1, std::string(page.raw(i, 0)));
      insert.bind(2, std::string(page.raw(i, 1)));
      insert.bind(3, std::atoi(std::string(page.raw(i, 2)).c_str()));
      insert.exec();
      insert.reset();
    }
    if (page.rows() < 50000) break;
  }
  // The whole copy commits as one transaction.
  transaction.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gender-bench FOLDER ROWS RUNS\n");
    // A usage error exits with 2; a failure during the run exits with 1.
    return 2;
  }
  const fs::path folder = argv[1];
  const int rows = std::atoi(argv[2]);
  // runs is raised to at least 1 so that median_rate always has a rate to return.
  const int runs = std::max(1, std::atoi(argv[3]));
  const char* url = std::getenv("APP_DATABASE_URL");
  if (!url) {
    std::fprintf(stderr, "APP_DATABASE_URL is not set\n");
    return 2;
  }
  try {
    auto app = db::AppDatabase::connect(url);
    if (!app) throw std::runtime_error(app.error().text());
    fs::create_directories(folder);

    const fs::path csv = folder / "names.csv";
    {
      std::ofstream out(csv, std::ios::binary);
      out << "name,country,gender\n";
      for (int i = 1; i <= rows; ++i) out << name_of(i) << "," << (i % 5 == 0 ? "ca" : "us") << "," << (i % 2 ? "m" : "f") << "\n";
    }
    const double import_ours = median_rate(runs, rows, [&] { empty_tables(*app); },
                                           [&] { must(gender::upload_to_postgres(*app, csv, nullptr)); });
    const double import_bare = median_rate(runs, rows, [&] { empty_tables(*app); }, [&] { bare_import(*app, rows); });

    const fs::path local_folder = folder / "local", bare_file = folder / "bare.db";
    // Both the file and its "-journal" are removed, so each sync starts from an empty file.
    auto fresh = [](const fs::path& file) { fs::remove(file), fs::remove(fs::path(file) += "-journal"); };
    // Opening the file and creating its schema fall inside the timed span, as the table creation
    // in bare_sync does.
    const double sync_ours = median_rate(runs, rows, [&] { fresh(local_folder / "gender.db"); }, [&] {
      fs::create_directories(local_folder);
      auto local = gender::GenderDatabase::open(local_folder);
      if (!local) throw std::runtime_error(local.error().text());
      must(local->sync_from_remote(*app));
    });
    const double sync_bare = median_rate(runs, rows, [&] { fresh(bare_file); }, [&] { bare_sync(*app, bare_file); });

    // Every name is in the synchronised file as M or F: each prediction is one local lookup.
    auto local = gender::GenderDatabase::open(local_folder).value();
    // Nothing is prepared: the predictions read the file that the last timed sync run left.
    const double predict_ours = median_rate(runs, rows, [] {}, [&] {
      for (int i = 1; i <= rows; ++i)
        if (!must(local.predict_gender(name_of(i), *app))) throw std::runtime_error("a name had no gender");
    });
    SQLite::Database bare(bare_file.string(), SQLite::OPEN_READONLY);
    // When a name has rows for several countries, the US row is preferred.
    SQLite::Statement lookup(bare,
                             "SELECT g.gender\nFROM gender_mappings g\nLEFT JOIN countries c ON g.country_id = c.id\n"
                             "WHERE g.name = $1\nORDER BY CASE WHEN c.code = 'US' THEN 0 ELSE 1 END\nLIMIT 1");
    const double predict_bare = median_rate(runs, rows, [] {}, [&] {
      for (int i = 1; i <= rows; ++i) {
        lookup.bind(1, name_of(i));
        if (!lookup.executeStep()) throw std::runtime_error("a name had no gender");
        (void)lookup.getColumn(0).getString();
        lookup.reset();
      }
    });

    std::printf("[bench] %d rows, median of %d runs\n", rows, runs);
    report("import", import_ours, import_bare);
    report("sync", sync_ours, sync_bare);
    report("prediction", predict_ours, predict_bare);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[bench] failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
