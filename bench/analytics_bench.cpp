// Times the analytics commands on a court-record database (LEADS_DATABASE_URL) with the
// result cache of an application database (APP_DATABASE_URL): the dashboard bundle cold
// (empty cache) and warm (its own entry), and each chart cold, next to the statements they
// run, with their values written in, run by psql on the court-record database. Prints the
// median of each. A benchmark driver run by bench/analytics.sh, never by the tests.
//
//   analytics-bench RUNS
//
// The commands run as the interface reaches them, through the command table, signed in,
// with their arguments checked and their answer built as JSON; only the hop onto the worker
// pool is left out.
#include <date/date.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/category_counts.hpp"
#include "analytics/filings_over_time.hpp"
#include "analytics/summary_stats.hpp"
#include "analytics/top_lists.hpp"
#include "app/command_table.hpp"
#include "auth/current_session.hpp"
#include "command/app_state.hpp"
#include "command/check_args.hpp"
#include "db/app_database.hpp"
#include "leads/leads_database.hpp"
#include "psql_session.hpp"

namespace {

using analytics::AnalyticsFilters;
using bench::with_values;
using Clock = std::chrono::steady_clock;
constexpr int kWarmUps = 2;

struct Commands {
  app::AppState state;
  app::CommandContext context;

  core::Json call(const std::string& name, const core::Json& args) {
    const app::Command* command = app::find_command(name);
    if (!command || !command->handler) throw std::runtime_error(name + " is not built");
    if (auto refused = app::check_args(*command, args)) throw std::runtime_error(*refused);
    auto answer = command->handler(app::Args(args), context);
    if (!answer) throw std::runtime_error(name + ": " + answer.error());
    return std::move(*answer);
  }
};

// One case: a command with its arguments, whether the cache is emptied before each of our
// runs, and the court-record statements psql runs for it (none for a warm bundle).
struct Case {
  std::string name;
  std::string command;
  core::Json args;
  bool cold = true;
  std::vector<std::string> bare;
};

// The statements of the bundle's eight parts, in its order.
std::vector<std::string> bundle_statements(const AnalyticsFilters& f) {
  using namespace analytics;
  return {std::string(kSummaryStatsSql),
          with_values(category_count_statement(kByType, f)),
          with_values(category_count_statement(kByCounty, f)),
          with_values(category_count_statement(kByCourt, f)),
          with_values(filings_over_time_statement(f, std::string("week"), true)),
          with_values(top_charges_statement(f, 10)),
          with_values(plaintiff_counts_statement(f, std::nullopt)),
          with_values(category_count_statement(kCaseStatus, f))};
}

std::string days_ago(int days) {
  auto today = date::floor<date::days>(std::chrono::system_clock::now());
  return date::format("%F", today - date::days{days});
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const char* url = std::getenv("LEADS_DATABASE_URL");
    const char* app_url = std::getenv("APP_DATABASE_URL");
    if (!url || !app_url || runs < 1)
      throw std::runtime_error("usage: LEADS_DATABASE_URL=... APP_DATABASE_URL=... analytics-bench RUNS");
    auto options = db::ConnectOptions::parse(url);
    if (!options) throw std::runtime_error(options.error().message);
    auto leads_db = leads::LeadsDatabase::connect(url);
    if (!leads_db) throw std::runtime_error(leads_db.error().text());
    auto app_db = db::AppDatabase::connect(app_url);
    if (!app_db) throw std::runtime_error(app_db.error().text());

    Commands commands;
    commands.state.app_db = std::make_shared<db::AppDatabase>(std::move(*app_db));
    commands.state.leads_db = std::make_shared<leads::LeadsDatabase>(std::move(*leads_db));
    commands.context.state = &commands.state;
    // The analytics commands only ask whether someone is signed in.
    *auth::CURRENT_SESSION.lock() = auth::AuthSession{};

    const AnalyticsFilters none{};
    const AnalyticsFilters year{.date_from = days_ago(365), .date_to = days_ago(0)};
    std::vector<Case> cases;
    for (const auto& [label, f] : {std::pair{"all leads", none}, {"last 365 days", year}}) {
      const core::Json filters = f.to_json();
      cases.push_back({fmt::format("bundle cold, {}", label), "analytics_get_dashboard_bundle",
                       {{"filters", filters}}, true, bundle_statements(f)});
      cases.push_back({fmt::format("bundle warm, {}", label), "analytics_get_dashboard_bundle",
                       {{"filters", filters}}, false, {}});
    }
    const core::Json all = none.to_json();
    const std::vector<std::string> parts = bundle_statements(none);
    const std::pair<const char*, core::Json> charts[] = {
        {"analytics_get_summary", {{"filters", all}}},
        {"analytics_get_filings_by_type", {{"filters", all}}},
        {"analytics_get_filings_by_county", {{"filters", all}}},
        {"analytics_get_filings_by_court", {{"filters", all}}},
        {"analytics_get_filings_over_time_v2", {{"filters", all}, {"granularity", "week"}, {"groupByCaseType", true}}},
        {"analytics_get_top_charges", {{"filters", all}, {"limit", 10}}},
        {"analytics_get_top_plaintiffs", {{"filters", all}, {"limit", 10}}},
        {"analytics_get_case_status", {{"filters", all}}},
    };
    for (std::size_t i = 0; i < parts.size(); ++i)
      cases.push_back({fmt::format("{}, all leads", charts[i].first), charts[i].first, charts[i].second, true, {parts[i]}});

    bench::PsqlSession psql(*options);
    auto empty_cache = [&] {
      if (auto done = commands.state.app_db->query("DELETE FROM query_cache"); !done)
        throw std::runtime_error(done.error().text());
    };
    fmt::print("{:<52} {:>10} {:>10} {:>7}\n", "command (median)", "ours ms", "psql ms", "ratio");
    for (const auto& c : cases) {
      std::vector<double> ours, bare;
      for (int i = 0; i < kWarmUps + runs; ++i) {
        if (c.cold) empty_cache();
        const auto start = Clock::now();
        commands.call(c.command, c.args);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double psql_ms = psql.run(c.bare);
        if (i >= kWarmUps) ours.push_back(ms), bare.push_back(psql_ms);
      }
      const double a = bench::median(ours), b = bench::median(bare);
      if (c.bare.empty())
        fmt::print("{:<52} {:>10.2f} {:>10} {:>7}\n", c.name, a, "-", "-");
      else
        fmt::print("{:<52} {:>10.1f} {:>10.1f} {:>7.2f}\n", c.name, a, b, a / b);
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "analytics-bench: %s\n", e.what());
    return 1;
  }
}
