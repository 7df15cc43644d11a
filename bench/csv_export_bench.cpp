// Times export_claimed_leads_csv of 100,000 claimed leads to a file next to a bare
// `COPY (SELECT ...) TO STDOUT WITH CSV` of the same joined court-record rows, with the time
// of each gathering step and the peak memory. A benchmark driver run by bench/csv-export.sh,
// never by the tests.
//
//   csv-export-bench RUNS
#include <fmt/format.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_handle.hpp"
#include "app/app_state.hpp"
#include "auth/current_session.hpp"
#include "claims/store.hpp"
#include "db/app_database.hpp"
#include "export/court_record_reads.hpp"
#include "export/export_commands.hpp"
#include "export/export_data.hpp"
#include "gender/gender_database.hpp"
#include "keystore/simple_keystore.hpp"
#include "leads/lead_select.hpp"
#include "leads/leads_database.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClaims = 100000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class T>
T must(T result, const char* what) {
  if (!result) throw std::runtime_error(std::string(what) + " failed");
  return result;
}

void exec(const db::AppDatabase& db, std::string_view sql) {
  if (auto done = db.query(sql); !done) throw std::runtime_error(done.error().text());
}

// Starts the peak resident memory over from what is resident now (with the memory freed by
// the steps timed before given back), so that the next peak_mib() is the export's own.
void reset_peak() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory of this process since the last reset_peak(), in MiB.
double peak_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Takes every event as the window's handle does, a copy of its payload, and keeps only
// their number and size: the export's own share of sending its progress.
class CountingHandle : public app::AppHandle {
 public:
  void emit(std::string_view, const core::Json& payload) override {
    const core::Json copy = payload;
    ++events;
    bytes += core::to_text(copy).size();
  }
  std::size_t events = 0;
  std::size_t bytes = 0;
};

// The joined court-record rows of the exported leads, as COPY writes them, read to the end.
double copy_ms(const std::string& url, std::size_t& bytes) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
  const std::string sql = "COPY (" + std::string(leads::kLeadSelect) +
                          "\nWHERE l.id BETWEEN 1 AND " + std::to_string(kClaims) + ") TO STDOUT WITH CSV";
  const auto start = Clock::now();
  PGresult* begun = PQexec(conn, sql.c_str());
  if (PQresultStatus(begun) != PGRES_COPY_OUT) throw std::runtime_error(PQerrorMessage(conn));
  PQclear(begun);
  bytes = 0;
  char* row = nullptr;
  for (int n; (n = PQgetCopyData(conn, &row, 0)) > 0; PQfreemem(row)) bytes += static_cast<std::size_t>(n);
  PQclear(PQgetResult(conn));
  const double ms = ms_since(start);
  PQfinish(conn);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* url = std::getenv("LEADS_DATABASE_URL");
    const char* app_url = std::getenv("APP_DATABASE_URL");
    if (!url || !app_url || runs < 1)
      throw std::runtime_error("usage: LEADS_DATABASE_URL=... APP_DATABASE_URL=... csv-export-bench RUNS");
    char folder_template[] = "/tmp/zz-bench-export.XXXXXX";
    const char* folder = ::mkdtemp(folder_template);
    if (!folder) throw std::runtime_error("cannot make a data folder");

    app::AppState state;
    state.leads_db = std::make_shared<leads::LeadsDatabase>(*must(leads::LeadsDatabase::connect(url), "court records"));
    state.app_db = std::make_shared<db::AppDatabase>(*must(db::AppDatabase::connect(app_url), "application database"));
    state.gender_db = std::make_shared<gender::GenderDatabase>(*must(gender::GenderDatabase::open(folder), "gender file"));
    state.keystore = std::make_shared<keystore::SimpleKeystore>(folder, std::nullopt);
    state.webhook_dispatcher = std::make_shared<webhooks::WebhookDispatcher>();
    ::unsetenv("AI_API_URL");

    // Every generated first name has a gender in the local file, as in daily use.
    auto names = must(state.leads_db->pool().query(
                          "SELECT DISTINCT upper(trim(given_name)) FROM persons WHERE trim(given_name) <> ''", {}),
                      "names");
    if (!state.gender_db->pool().run([&](gender::SqliteConnection& c) {
          c.database().exec("INSERT INTO countries (id, code) VALUES (1, 'US')");
          SQLite::Statement insert(c.database(), "INSERT INTO gender_mappings (name, gender, country_id) VALUES (?, ?, 1)");
          for (int i = 0; i < names->rows(); ++i) {
            insert.bind(1, std::string(names->raw(i, 0)));
            insert.bind(2, i % 2 ? "M" : "F");
            insert.exec();
            insert.reset();
          }
        }))
      throw std::runtime_error("cannot fill the gender file");

    exec(*state.app_db, "INSERT INTO tenants (id, name, plan_id) VALUES ('bench-tenant', 'Bench', 'enterprise')");
    exec(*state.app_db,
         "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES ('bench-user', 'bench-tenant',"
         " 'bench@example.com', 'Bench', 'User', 'admin')");
    exec(*state.app_db,
         "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('bench-sub', 'user', 'bench-user')");
    exec(*state.app_db,
         "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched, validated)\n"
         "SELECT 'c' || g, 'bench-tenant', 'bench-user', g, 'BENCH-' || g,\n"
         "  to_char((now() - g * interval '1 second') AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"'),"
         " g % 2 = 0, g % 3 = 0 FROM generate_series(1, 100000) g");
    auth::AuthSession session;
    session.user.sub = "bench-sub";
    *auth::CURRENT_SESSION.lock() = std::move(session);

    double process_peak = 0;
    std::vector<std::string> ids;
    for (int i = 1; i <= kClaims; ++i) ids.push_back("c" + std::to_string(i));
    const std::string file = std::string(folder) + "/export.csv";

    fmt::print("{:<52} {:>10}\n", "step (last run)", "ms");
    for (int run = 0; run < runs; ++run) {
      // Every run marks 200,000 claims (the export's and the marking on its own); between
      // exports in daily use autovacuum has long cleared the dead rows that leaves.
      exec(*state.app_db, "VACUUM claimed_leads");
      CountingHandle handle;
      // The gathering steps one by one, as the export runs them.
      auto start = Clock::now();
      auto claimed = must(claims::get_claimed_leads_by_ids(*state.app_db, "bench-tenant", ids), "claimed leads");
      const double t_claimed = ms_since(start);
      std::vector<std::int64_t> lead_ids;
      for (const auto& c : *claimed) lead_ids.push_back(c.lead_id);
      start = Clock::now();
      auto records = must(exports::read_court_records(*state.leads_db, lead_ids, [](std::size_t) {}), "leads");
      const double t_records = ms_since(start);
      start = Clock::now();
      (void)exports::predict_genders(&handle, state, records->leads, false);
      const double t_genders = ms_since(start);
      claimed->clear();
      records->leads.clear();
      records->leads.shrink_to_fit();
      start = Clock::now();
      (void)must(exports::fetch_export_data(&handle, state, "bench-tenant", ids), "gathering");
      const double t_fetch = ms_since(start);

      handle.events = handle.bytes = 0;
      process_peak = std::max(process_peak, peak_mib());
      reset_peak();
      const double resident_before = peak_mib();
      start = Clock::now();
      auto done = exports::export_claimed_leads_csv_impl(&handle, state, "bench-tenant", "bench-user", ids, file,
                                                         std::nullopt);
      const double t_export = ms_since(start);
      if (!done) throw std::runtime_error(done.error());
      const double export_peak = peak_mib();
      // The marking again on its own (in the export it runs beside the gathering): the same
      // statement for the same claims.
      start = Clock::now();
      (void)must(claims::mark_claimed_leads_exported(*state.app_db, "bench-tenant", ids), "marking");
      const double t_marking = ms_since(start);
      std::size_t copy_bytes = 0;
      const double t_copy = copy_ms(url, copy_bytes);

      if (run + 1 < runs) continue;
      const double lines = static_cast<double>(done->count);
      auto row = [](std::string_view step, double ms) { fmt::print("{:<52} {:>10.1f}\n", step, ms); };
      row("claimed-lead read", t_claimed);
      row("court-record reads (lead, charge pieces; judges)", t_records);
      row("genders (once per distinct name)", t_genders);
      row("claim maps and request order (rest of gathering)", t_fetch - t_claimed - t_records - t_genders);
      row("= all gathering (fetch_export_data)", t_fetch);
      row("lines, webhook items, file, marking (rest of export)", t_export - t_fetch);
      row("= export_claimed_leads_csv in all", t_export);
      row("COPY of the joined rows", t_copy);
      row("(marking the claims on its own, beside the gathering)", t_marking);
      fmt::print("export: {:.0f} rows/s, {} bytes; COPY: {:.0f} rows/s, {} bytes; ratio {:.2f} (target >= 0.50)\n",
                 lines / (t_export / 1000.0), std::filesystem::file_size(file), kClaims / (t_copy / 1000.0),
                 copy_bytes, (lines / t_export) / (kClaims / t_copy));
      fmt::print("progress events of the export: {} ({} bytes of JSON)\n", handle.events, handle.bytes);
      fmt::print("peak memory of the export: {:.0f} MiB ({:.0f} MiB resident before it)\n", export_peak,
                 resident_before);
      fmt::print("peak memory of the process: {:.0f} MiB\n", std::max(process_peak, peak_mib()));
    }
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "csv-export-bench: %s\n", e.what());
    return 1;
  }
}
