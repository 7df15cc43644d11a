// Times the lead browsing, filter option, claim and claimed-lead commands on a court-record
// database (LEADS_DATABASE_URL) and an application database (APP_DATABASE_URL) next to the
// statements they run, with their values written in, run by psql on the same databases.
// Prints the median of each, and the median of the runs' ratios: each of our runs is timed
// beside a psql run, so their ratio holds under a load that changes from one pair to the
// next. Each case is held against its target (300 ms a read, 100 ms a page flip, at most
// 1.2 times psql) and a miss is marked. A benchmark driver run by bench/lead-browsing.sh,
// never by the tests.
//
//   lead-browsing-bench RUNS [PART]     (PART: only the cases whose name holds it)
//
// The commands run as the interface reaches them, signed in (a user of its own, of a tenant
// with 100,000 claimed leads and an unlimited plan), with their arguments checked and their
// answer built as JSON; only the hop onto the worker pool is left out. A page is get_leads:
// the count and a search's ordered ids (kept for an unchanged filter: a "first read" forgets
// what is kept before each run, a "page flip" keeps it), the page's ids, the full rows of
// those ids. psql replays every statement our run of the command sent, one after the other
// (ours may run two at once), the sign-in lookup of the tenant commands included.
#include <date/date.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/command_table.hpp"
#include "auth/current_session.hpp"
#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "command/check_args.hpp"
#include "db/app_database.hpp"
#include "db/connect_options.hpp"
#include "db/statement_log.hpp"
#include "keystore/simple_keystore.hpp"
#include "leads/filter_options.hpp"
#include "leads/lead_page.hpp"
#include "leads/leads_database.hpp"
#include "webhooks/webhook_dispatcher.hpp"

#include "psql_session.hpp"

namespace {

using bench::median;
using bench::PsqlSession;
using bench::with_values;
using Clock = std::chrono::steady_clock;
constexpr int kWarmUps = 2;

using leads::Statement;

db::PgResult run(db::PgPool& pool, const Statement& s) {
  auto result = pool.query(s.sql, s.params);
  if (!result) throw std::runtime_error(result.error().message);
  return std::move(*result);
}

// The commands through the command table, as the dispatcher runs them, signed in.
class Commands {
 public:
  Commands(std::shared_ptr<db::AppDatabase> app_db, std::shared_ptr<leads::LeadsDatabase> leads_db,
           const std::filesystem::path& data_folder) {
    state_.app_db = std::move(app_db);
    state_.leads_db = std::move(leads_db);
    // No master key: a claim's webhook trigger finds no webhook and delivers nothing.
    state_.keystore = std::make_shared<keystore::SimpleKeystore>(data_folder, std::nullopt);
    state_.webhook_dispatcher = std::make_shared<webhooks::WebhookDispatcher>();
    context_.state = &state_;
    sign_in();
  }

  core::Json call(const std::string& name, const core::Json& args) {
    const app::Command* command = app::find_command(name);
    if (!command || !command->handler) throw std::runtime_error(name + " is not built");
    if (auto refused = app::check_args(*command, args)) throw std::runtime_error(*refused);
    auto answer = command->handler(app::Args(args), context_);
    if (!answer) throw std::runtime_error(name + ": " + answer.error());
    return std::move(*answer);
  }

 private:
  void sign_in() {
    for (std::string_view sql : {
             "INSERT INTO tenants (id, name, plan_id) VALUES ('bench-tenant', 'Bench', 'enterprise') "
             "ON CONFLICT (id) DO UPDATE SET plan_id = 'enterprise'",
             "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES ('bench-user', "
             "'bench-tenant', 'bench@example.com', 'Bench', 'User', 'member') ON CONFLICT DO NOTHING",
             "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('bench-sub', 'user', "
             "'bench-user') ON CONFLICT DO NOTHING",
         })
      if (auto added = state_.app_db->query(sql); !added) throw std::runtime_error(added.error().text());
    // 100,000 claims over the last 58 days, of the leads 1 to 100000.
    if (auto seeded = state_.app_db->query(
            "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)\n"
            "SELECT gen_random_uuid()::text, 'bench-tenant', 'bench-user', g, 'BENCH-' || g,\n"
            "  to_char((now() - g * interval '50 seconds') AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"')\n"
            "FROM generate_series(1, 100000) g ON CONFLICT (tenant_id, lead_id) DO NOTHING");
        !seeded)
      throw std::runtime_error(seeded.error().text());
    // The statistics a database that gathered its claims over time has, rather than whatever
    // autovacuum has reached after the bulk insert.
    if (auto analyzed = state_.app_db->query("ANALYZE claimed_leads"); !analyzed)
      throw std::runtime_error(analyzed.error().text());
    auth::AuthSession session;
    session.user.sub = "bench-sub";
    *auth::CURRENT_SESSION.lock() = std::move(session);
  }

  app::AppState state_;
  app::CommandContext context_;
};


// A script of several statements ("BEGIN READ ONLY;SET LOCAL ...;") as psql sends it: in one
// query, as the program does.
std::string one_query(const std::string& sql) {
  if (sql.find(';') == std::string::npos) return sql;
  std::string joined;
  std::size_t from = 0;
  while (from < sql.size()) {
    std::size_t end = sql.find(';', from);
    if (end == std::string::npos) end = sql.size();
    if (end > from) joined += (joined.empty() ? "" : "\\; ") + sql.substr(from, end - from);
    from = end + 1;
  }
  return joined;
}

// What psql runs for one run of a case, on each database.
struct Bare {
  std::vector<std::string> leads, app;
};

// One benchmark case: a command with its arguments (per run: a claim needs new leads each
// time), what to do before our run, and the statements psql runs for it: `bare`, or with
// `replay` the ones our run sent. A run that writes has `undo`, which takes back, untimed,
// what it wrote before psql writes it again; a read's statements are the same every run.
struct Case {
  std::string name;
  std::string command;
  std::function<core::Json(int)> args;
  std::function<Bare(int)> bare;
  std::function<void()> before = [] {};
  std::function<core::Json()> direct;  // timed instead of the command when set
  bool replay = false;
  std::function<void()> undo;
  double target_ms = 300;
};

struct Medians {
  double ours, psql, ratio;
};

struct Psql {
  PsqlSession leads, app;
  std::string leads_name, app_name;  // the databases' names, as the statement log has them
  std::map<std::string, std::string> prepared;  // statement text -> its name in the app session
  double run(const Bare& bare) { return leads.run(bare.leads) + app.run(bare.app); }

  // A statement our run prepared is run by psql as its own prepared statement (PREPARE once,
  // untimed, then EXECUTE), so that neither side plans it each time.
  Bare replay(const db::StatementLog& log) {
    Bare bare;
    // One thread's statements after the other's (a transaction of each stays whole), the
    // threads in the order they began.
    std::vector<db::LoggedStatement> in_turn = log.statements();
    std::vector<std::thread::id> threads;
    for (const auto& s : in_turn)
      if (std::find(threads.begin(), threads.end(), s.thread) == threads.end()) threads.push_back(s.thread);
    std::stable_sort(in_turn.begin(), in_turn.end(), [&](const auto& a, const auto& b) {
      return std::find(threads.begin(), threads.end(), a.thread) < std::find(threads.begin(), threads.end(), b.thread);
    });
    for (const auto& s : in_turn) {
      auto& to = s.database == leads_name ? bare.leads : s.database == app_name ? bare.app
                 : throw std::runtime_error("a statement went to another database: " + s.database);
      if (!s.prepared) {
        to.push_back(one_query(with_values(Statement{s.sql, s.params})));
        continue;
      }
      if (&to != &bare.app) throw std::runtime_error("a prepared court-record statement");
      auto name = prepared.find(s.sql);
      if (name == prepared.end()) {
        name = prepared.emplace(s.sql, fmt::format("replayed_{}", prepared.size() + 1)).first;
        app.run({fmt::format("PREPARE {} AS {}", name->second, s.sql)});
      }
      std::string execute = "EXECUTE " + name->second;
      for (std::size_t i = 1; i <= s.params.size(); ++i) execute += fmt::format("{}${}", i == 1 ? "(" : ", ", i);
      to.push_back(with_values(Statement{execute + (s.params.empty() ? "" : ")"), s.params}));
    }
    return bare;
  }
};

// Our read and psql's statements by turns, so that both see the same load (a replayed read
// replays what our previous run sent when psql goes first); the first runs of each only warm
// the caches.
Medians time_case(Commands& commands, Psql& psql, const Case& c, int runs) {
  std::vector<double> ours, bare, ratios;
  Bare sent;  // what our last replayed run sent
  for (int i = 0; i < kWarmUps + runs; ++i) {
    const core::Json args = c.args(i);
    auto time_ours = [&] {
      c.before();
      auto start = Clock::now();
      core::Json answer = c.direct ? c.direct() : commands.call(c.command, args);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const bool empty = answer.is_array() ? answer.empty()
                         : answer.contains("leads") ? answer["leads"].empty() && args.value("limit", 1) > 0
                                                    : false;
      if (empty) throw std::runtime_error(c.name + ": the answer is empty");
      return ms;
    };
    auto time_ours_logged = [&] {
      db::StatementLog log;
      double ms = time_ours();
      sent = psql.replay(log);
      return ms;
    };
    double a, b;
    if (c.replay && i % 2 && !c.undo) {
      b = psql.run(sent);
      a = time_ours_logged();
    } else if (c.replay) {
      a = time_ours_logged();
      if (c.undo) c.undo();
      b = psql.run(sent);
    } else if (i % 2) {
      b = psql.run(c.bare(i));
      a = time_ours();
    } else {
      a = time_ours();
      b = psql.run(c.bare(i));
    }
    if (i >= kWarmUps) ours.push_back(a), bare.push_back(b), ratios.push_back(a / b);
  }
  return {median(ours), median(bare), median(ratios)};
}

std::vector<std::int64_t> int_column(db::PgResult result) {
  std::vector<std::int64_t> ids;
  for (int i = 0; i < result.rows(); ++i) ids.push_back(db::Row(result, i).i64(0));
  return ids;
}

std::vector<std::int64_t> newest_complete_ids(const leads::LeadsDatabase& leads_db, int count) {
  return int_column(run(leads_db.pool(), {"SELECT id::bigint FROM leads WHERE phase1_status = 'complete' "
                                          "ORDER BY filing_date DESC, id DESC LIMIT $1",
                                          {std::int32_t{count}}}));
}

std::string days_ago(int days) {
  auto today = date::floor<date::days>(std::chrono::system_clock::now());
  return date::format("%F", today - date::days{days});
}

// A get_leads call: a first read forgets what is kept (counts, a search's ordered ids)
// before each run; a page flip reads with what the same filter's earlier pages kept.
struct PageCall {
  models::LeadFilter filter;
  std::int32_t limit = 50, offset = 0;
  std::optional<std::string> sort_by, sort_order;
  bool first_read = true;
};

constexpr double kFlipTarget = 100;
constexpr double kPsqlRatioTarget = 1.2;

Case page_case(std::string name, const leads::LeadsDatabase& leads_db, PageCall call) {
  core::Json args = {{"filter", call.filter.to_json()}, {"limit", call.limit}, {"offset", call.offset}};
  if (call.sort_by) args["sortBy"] = *call.sort_by;
  if (call.sort_order) args["sortOrder"] = *call.sort_order;
  Case c{.name = std::move(name), .command = "get_leads", .args = [args](int) { return args; }, .replay = true};
  if (call.first_read) c.before = [&leads_db] { leads_db.forget_kept_reads(); };
  if (c.name.find("page flip") != std::string::npos) c.target_ms = kFlipTarget;
  return c;
}

// A tenant command, replayed by psql.
Case tenant_case(std::string name, std::string command, core::Json args) {
  return {.name = std::move(name), .command = std::move(command), .args = [args](int) { return args; }, .replay = true};
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const char* only = argc > 2 ? argv[2] : nullptr;
    const char* url = std::getenv("LEADS_DATABASE_URL");
    const char* app_url = std::getenv("APP_DATABASE_URL");
    if (!url || !app_url || runs < 1)
      throw std::runtime_error("usage: LEADS_DATABASE_URL=... APP_DATABASE_URL=... lead-browsing-bench RUNS [PART]");
    auto options = db::ConnectOptions::parse(url);
    if (!options) throw std::runtime_error(options.error().message);
    auto app_options = db::ConnectOptions::parse(app_url);
    if (!app_options) throw std::runtime_error(app_options.error().message);
    auto leads_db = leads::LeadsDatabase::connect(url);
    if (!leads_db) throw std::runtime_error(leads_db.error().text());
    auto app_db = db::AppDatabase::connect(app_url);
    if (!app_db) throw std::runtime_error(app_db.error().text());
    auto shared_leads = std::make_shared<leads::LeadsDatabase>(*leads_db);
    auto shared_app = std::make_shared<db::AppDatabase>(std::move(*app_db));
    char folder_template[] = "/tmp/zz-bench-data.XXXXXX";
    const char* folder = ::mkdtemp(folder_template);
    if (!folder) throw std::runtime_error("cannot make a data folder");
    Commands commands(shared_app, shared_leads, folder);
    const leads::LeadsDatabase& ldb = *shared_leads;

    models::LeadFilter interface_filter;  // the interface's starting filter
    interface_filter.case_types = {"Criminal"};
    interface_filter.case_statuses = {"Active"};
    interface_filter.filing_date_from = days_ago(3);
    interface_filter.filing_date_to = days_ago(0);
    models::LeadFilter none, county, search, broad_search, name, hearing, hidden;
    county.counties = {"Berks"};
    search.search_text = "theft";
    broad_search.search_text = "e";  // most leads: more than a search keeps
    name.defendant_name = "smith";
    hearing.next_hearing_from = days_ago(0);
    hidden.exclude_lead_ids = newest_complete_ids(ldb, 70000);

    // First reads, then page flips of the same filter with what the first read kept.
    std::vector<Case> cases;
    const std::pair<const char*, const models::LeadFilter*> filters[] = {
        {"no filter", &none},     {"interface filter", &interface_filter}, {"one county", &county},
        {"hearing from today", &hearing}, {"text search", &search}, {"name search", &name},
        {"70000 hidden", &hidden}};
    for (const auto& [label, filter] : filters) {
      cases.push_back(page_case(fmt::format("get_leads first read, {}", label), ldb, {.filter = *filter}));
      cases.push_back(page_case(fmt::format("get_leads page flip, {}", label), ldb,
                                {.filter = *filter, .offset = 50, .first_read = false}));
    }
    // Every order: its first page read first and flipped from, and a page 100,000 deep read
    // first and with its count kept (a jump there, not a flip); searches in other orders.
    const std::pair<const char*, const char*> orders[] = {{"filing_date", "desc"}, {"county", "desc"},
                                                          {"case_type", "desc"},   {"claim_amount", "desc"},
                                                          {"next_hearing_date", "desc"}, {"next_hearing_date", "asc"}};
    for (const auto& [key, direction] : orders) {
      const PageCall order{.sort_by = key, .sort_order = direction};
      auto sorted = [&](const char* what, std::int32_t offset, bool first) {
        PageCall call = order;
        call.offset = offset;
        call.first_read = first;
        cases.push_back(page_case(fmt::format("get_leads {}, sort {} {} @{}", what, key, direction, offset), ldb, call));
      };
      sorted("first read", 0, true);
      sorted("page flip", 50, false);
      sorted("first read", 100000, true);
      sorted("kept count", 100000, false);
    }
    for (const auto& [label, filter] :
         {std::pair{"text search", &search}, {"name search", &name}, {"broad text search", &broad_search}})
      for (const char* key : {"next_hearing_date", "claim_amount"})
        for (bool first : {true, false})
          cases.push_back(page_case(fmt::format("get_leads {}, {} by {}", first ? "first read" : "page flip", label, key),
                                    ldb, {.filter = *filter, .offset = first ? 0 : 50, .sort_by = key, .first_read = first}));

    cases.push_back({"get_filter_options", "get_filter_options", [](int) { return core::Json::object(); },
                     [](int) { return Bare{{leads::kFilterOptionsSql}, {}}; }});
    for (const auto& [label, filter] : {std::pair{"no filter", models::LeadFilter{}}, {"interface filter", interface_filter}}) {
      Bare bare;
      for (const auto& s : leads::contextual_option_statements(filter)) bare.leads.push_back(with_values(s));
      core::Json args = {{"filter", filter.to_json()}};
      cases.push_back({fmt::format("get_contextual_filter_options, {}", label), "get_contextual_filter_options",
                       [args](int) { return args; }, [bare](int) { return bare; }});
    }

    // Claims of 200 leads no claim has reached yet, new ones each run. psql then writes the
    // same rows again once they are taken back, with the usage the bench tenant's unlimited
    // plan never reads.
    auto first_free = shared_app->query("SELECT COALESCE(MAX(lead_id), 0) + 1 FROM claimed_leads WHERE tenant_id = 'bench-tenant'");
    if (!first_free) throw std::runtime_error(first_free.error().text());
    const std::int64_t free_from = db::Row(*first_free, 0).i64(0);
    int claim_run = -1;
    Case claim = tenant_case("claim_leads, 200 leads", "claim_leads", {});
    claim.args = [free_from, &claim_run](int run) {
      claim_run = run;
      std::vector<std::int64_t> ids;
      for (int i = 0; i < 200; ++i) ids.push_back(free_from + run * 200 + i);
      return core::Json{{"leadIds", ids}};
    };
    claim.undo = [free_from, &claim_run, &shared_app] {
      const std::int64_t first = free_from + claim_run * 200;
      for (auto& [sql, params] : std::vector<std::pair<std::string_view, db::Params>>{
               {"DELETE FROM claimed_leads WHERE tenant_id = 'bench-tenant' AND lead_id BETWEEN $1 AND $2",
                {first, first + 199}},
               {"DELETE FROM usage_events WHERE tenant_id = 'bench-tenant'", {}}})
        if (auto done = shared_app->query(sql, params); !done) throw std::runtime_error(done.error().text());
    };
    cases.push_back(std::move(claim));

    const std::string one_day = days_ago(20);
    const core::Json day_bounds = {{"claimedFrom", one_day}, {"claimedTo", one_day}};
    core::Json day_page = day_bounds;
    day_page.update(core::Json{{"limit", 25}, {"offset", 0}});
    cases.push_back(tenant_case("get_claimed_leads first page of 25", "get_claimed_leads", {{"limit", 25}, {"offset", 0}}));
    cases.push_back(tenant_case("get_claimed_leads page @50000", "get_claimed_leads", {{"limit", 25}, {"offset", 50000}}));
    cases.push_back(tenant_case("get_claimed_leads one claim day", "get_claimed_leads", day_page));
    const core::Json filed = {{"filingFrom", days_ago(40)}, {"filingTo", days_ago(10)}};
    core::Json filed_page = filed;
    filed_page.update(core::Json{{"limit", 25}, {"offset", 0}});
    cases.push_back(tenant_case("get_claimed_leads filing-date filter", "get_claimed_leads", filed_page));
    cases.push_back(tenant_case("get_claimed_leads_count, filing-date filter", "get_claimed_leads_count", filed));
    cases.push_back(tenant_case("get_claimed_leads_count, all", "get_claimed_leads_count", core::Json::object()));
    cases.push_back(tenant_case("get_claimed_leads_count, one claim day", "get_claimed_leads_count", day_bounds));
    cases.push_back(tenant_case("get_claimed_lead_ids (100,000+)", "get_claimed_lead_ids", core::Json::object()));

    // The lookup every tenant command runs first, alone; court-record commands run it beside
    // their reads, which psql runs without it.
    cases.push_back({.name = "sign-in lookup, alone",
                     .args = [](int) { return core::Json::object(); },
                     .direct = [&shared_app] {
                       auto current = auth::get_current_user_and_tenant(*shared_app);
                       if (!current) throw std::runtime_error("sign-in lookup: " + current.error());
                       return core::Json(current->second.id);
                     },
                     .replay = true});

    auto database_name = [](db::PgPool& pool) {
      return std::string(db::Row(run(pool, {"SELECT current_database()", {}}), 0).text(0));
    };
    Psql psql{PsqlSession(*options), PsqlSession(*app_options), database_name(ldb.pool()), database_name(shared_app->pool())};
    fmt::print("{:<64} {:>9} {:>9} {:>6} {:>7}  {}\n", "command (medians)", "ours ms", "psql ms", "ratio",
               "target", "misses");
    int misses = 0;
    for (const auto& c : cases) {
      if (only && c.name.find(only) == std::string::npos) continue;
      Medians m = time_case(commands, psql, c, runs);
      std::string missed;
      if (m.ours > c.target_ms) missed += "TIME ";
      if (m.ratio > kPsqlRatioTarget) missed += "RATIO";
      misses += !missed.empty();
      fmt::print("{:<64} {:>9.1f} {:>9.1f} {:>6.2f} {:>7.0f}  {}\n", c.name, m.ours, m.psql, m.ratio, c.target_ms,
                 missed.empty() ? "-" : "MISS " + missed);
      std::fflush(stdout);
    }
    fmt::print("[bench] {} case(s) missed a target (time over the target, or over {:.1f} times psql)\n", misses,
               kPsqlRatioTarget);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lead-browsing-bench: %s\n", e.what());
    return 1;
  }
}
