// Times export_claimed_leads_csv of 100,000 claimed leads to a file next to a bare
// `COPY (SELECT ...) TO STDOUT WITH CSV` of the same joined court-record rows, run after run
// (the first is the first export of a fresh process), without rules and with five, with the
// median and spread of the ratio and the peak memory of each export. A benchmark driver run
// by bench/csv-export.sh, never by the tests.
//
//   csv-export-bench RUNS
#include <fmt/format.h>
#include <libpq-fe.h>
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

#include "command/app_handle.hpp"
#include "command/app_state.hpp"
#include "db/app_database.hpp"
#include "export/export_commands.hpp"
#include "gender/gender_database.hpp"
#include "keystore/simple_keystore.hpp"
#include "leads/lead_select.hpp"
#include "leads/leads_database.hpp"
#include "bench_tenant.hpp"
#include "peak_memory.hpp"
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

    app::AppState state = bench::open_state(folder);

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

    bench::add_bench_tenant(*state.app_db, kClaims);

    std::vector<std::string> ids;
    for (int i = 1; i <= kClaims; ++i) ids.push_back("c" + std::to_string(i));
    const std::string file = std::string(folder) + "/export.csv";

    // One export, with the COPY of the same rows right after it.
    struct Run {
      double export_ms = 0, copy_ms = 0, peak_mib = 0, resident_mib = 0;
      std::uint64_t lines = 0;
      std::size_t events = 0, event_bytes = 0;
      double ratio() const { return (static_cast<double>(lines) / export_ms) / (kClaims / copy_ms); }
    };
    auto export_once = [&]() {
      // Each run marks 100,000 claims; between exports in daily use autovacuum has long
      // cleared the dead rows that leaves.
      bench::exec(*state.app_db, "VACUUM claimed_leads");
      CountingHandle handle;
      Run run;
      bench::reset_peak();
      run.resident_mib = bench::peak_mib();
      const auto start = Clock::now();
      auto done = exports::export_claimed_leads_csv_impl(&handle, state, "bench-tenant", "bench-user", ids, file,
                                                         std::nullopt);
      run.export_ms = ms_since(start);
      if (!done) throw std::runtime_error(done.error());
      run.peak_mib = bench::peak_mib();
      run.lines = done->count;
      run.events = handle.events;
      run.event_bytes = handle.bytes;
      std::size_t copy_bytes = 0;
      run.copy_ms = copy_ms(url, copy_bytes);
      return run;
    };
    auto report = [&](std::string_view title, const std::vector<Run>& done, double target) {
      fmt::print("\n{} ({} runs)\n{:>4} {:>10} {:>10} {:>10} {:>7} {:>9} {:>11} {:>8}\n", title, done.size(), "run",
                 "export ms", "rows/s", "COPY ms", "ratio", "peak MiB", "before MiB", "events");
      std::vector<double> ratios, peaks;
      for (std::size_t i = 0; i < done.size(); ++i) {
        const Run& r = done[i];
        fmt::print("{:>4} {:>10.0f} {:>10.0f} {:>10.0f} {:>7.2f} {:>9.0f} {:>11.0f} {:>8}{}\n", i + 1, r.export_ms,
                   static_cast<double>(r.lines) / (r.export_ms / 1000.0), r.copy_ms, r.ratio(), r.peak_mib,
                   r.resident_mib, r.events,
                   i == 0 && title.starts_with("no rules") ? "  (first export of the process)" : "");
        ratios.push_back(r.ratio());
        peaks.push_back(r.peak_mib);
      }
      std::vector<double> sorted = ratios;
      std::sort(sorted.begin(), sorted.end());
      fmt::print("ratio to COPY: median {:.2f}, spread {:.2f}..{:.2f} (target >= {:.2f}); peak memory median {:.0f} MiB, "
                 "largest {:.0f} MiB (target <= 200); {} bytes of progress events in the last run\n",
                 sorted[sorted.size() / 2], sorted.front(), sorted.back(), target,
                 [&] { auto p = peaks; std::sort(p.begin(), p.end()); return p[p.size() / 2]; }(),
                 *std::max_element(peaks.begin(), peaks.end()), done.back().event_bytes);
    };

    std::vector<Run> plain;
    for (int run = 0; run < runs; ++run) plain.push_back(export_once());
    fmt::print("export of {} claimed leads: {} lines, {} bytes\n", kClaims, plain.back().lines,
               std::filesystem::file_size(file));
    report("no rules", plain, 0.5);

    // Five rules of the kinds tenants use: a condition with a calculation, a template, a
    // regular expression, a list membership and a "contains" with a copied field.
    const char* rules[][4] = {
        {"Fee", R"({"logic":"and","clauses":[{"field":"case_type","operator":"equals","value":"Civil"}]})",
         R"({"type":"calculation","source_field":"claim_amount","operation":"percentage","operand":15,"output_format":"currency","input_is_cents":true})",
         R"({"type":"default_value","value":"n/a"})"},
        {"Greeting", R"({"logic":"and","clauses":[]})",
         R"({"type":"template","template":"Dear {defendant_first_name} {defendant_last_name}, {county} County"})",
         R"({"type":"none"})"},
        {"Docket Kind", R"J({"logic":"and","clauses":[{"field":"docket_number","operator":"regex_match","value":"^MJ-[0-9]+-(CR|TR)"}]})J",
         R"({"type":"set_value","value":"magisterial"})", R"({"type":"empty"})"},
        {"Region", R"({"logic":"or","clauses":[{"field":"county","operator":"is_one_of","value":"Dauphin, York, Lancaster, Cumberland"}]})",
         R"({"type":"set_value","value":"central"})", R"({"type":"original_field","field":"county"})"},
        {"Theft Charge", R"({"logic":"and","clauses":[{"field":"all_charges","operator":"contains","value":"theft"}]})",
         R"({"type":"copy_field","source_field":"primary_charge"})", R"({"type":"empty"})"},
    };
    int order = 0;
    for (const auto& rule : rules) {
      auto done = state.app_db->query(
          "INSERT INTO export_rules (id, tenant_id, name, target_column, conditions_json, action_json, fallback_json,"
          " enabled, sort_order, created_at, updated_at) VALUES ($1, 'bench-tenant', $2, $2, $3, $4, $5, true, $6,"
          " '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')",
          {"bench-rule-" + std::to_string(order), std::string(rule[0]), std::string(rule[1]), std::string(rule[2]),
           std::string(rule[3]), order});
      if (!done) throw std::runtime_error(done.error().text());
      ++order;
    }
    std::vector<Run> ruled;
    for (int run = 0; run < runs; ++run) ruled.push_back(export_once());
    report("5 rules", ruled, 0.4);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "csv-export-bench: %s\n", e.what());
    return 1;
  }
}
