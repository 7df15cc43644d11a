// Times the lead browsing commands on a court-record database (LEADS_DATABASE_URL) next to the
// statements they run, with their values written in, run by psql on the same database. Prints
// the median of each. A benchmark driver run by bench/lead-browsing.sh, never by the tests.
//
//   lead-browsing-bench RUNS
//
// The commands run as the interface reaches them, signed in (a user of its own in the
// application database, APP_DATABASE_URL), with their arguments checked and their answer
// built as JSON; only the hop onto the worker pool is left out. A page is get_leads: the
// count, the page's ids, the full rows of those ids.
#include <date/date.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/command_table.hpp"
#include "app/dispatcher.hpp"
#include "auth/current_session.hpp"
#include "db/app_database.hpp"
#include "db/connect_options.hpp"
#include "leads/filter_options.hpp"
#include "leads/lead_page.hpp"
#include "leads/leads_database.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmUps = 2;

using leads::Statement;

// The statement with every $n replaced by its value as a literal, for psql.
std::string with_values(const Statement& s) {
  std::string out;
  for (std::size_t i = 0; i < s.sql.size(); ++i) {
    if (s.sql[i] != '$') {
      out += s.sql[i];
      continue;
    }
    std::size_t n = 0, j = i + 1;
    while (j < s.sql.size() && std::isdigit(static_cast<unsigned char>(s.sql[j]))) n = n * 10 + (s.sql[j++] - '0');
    const db::Param& p = s.params.at(n - 1);
    std::string value = p.value().value_or("NULL");
    if (p.type() == 0 || p.type() == 25) {
      std::string quoted = "'";
      for (char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      value = quoted + "'";
    }
    out += value;
    i = j - 1;
  }
  return out;
}

db::PgResult run(db::PgPool& pool, const Statement& s) {
  auto result = pool.query(s.sql, s.params);
  if (!result) throw std::runtime_error(result.error().message);
  return std::move(*result);
}

// The commands through the command table, as the dispatcher runs them, signed in.
class Commands {
 public:
  Commands(std::shared_ptr<db::AppDatabase> app_db, std::shared_ptr<leads::LeadsDatabase> leads_db) {
    state_.app_db = std::move(app_db);
    state_.leads_db = std::move(leads_db);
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
             "INSERT INTO tenants (id, name) VALUES ('bench-tenant', 'Bench') ON CONFLICT DO NOTHING",
             "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES ('bench-user', "
             "'bench-tenant', 'bench@example.com', 'Bench', 'User', 'member') ON CONFLICT DO NOTHING",
             "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('bench-sub', 'user', "
             "'bench-user') ON CONFLICT DO NOTHING",
         })
      if (auto added = state_.app_db->query(sql); !added) throw std::runtime_error(added.error().text());
    auth::AuthSession session;
    session.user.sub = "bench-sub";
    *auth::CURRENT_SESSION.lock() = std::move(session);
  }

  app::AppState state_;
  app::CommandContext context_;
};

// One benchmark case: a command with its arguments, and the statements psql runs for it.
struct Case {
  std::string name;
  std::string command;  // "get_leads" or "get_filter_options"
  models::LeadFilter filter;
  std::int32_t limit = 50;  // 0: the count alone, as far as the rows go
  std::int32_t offset = 0;
  std::string target;
};

core::Json arguments(const Case& c) {
  if (c.command != "get_leads") return core::Json::object();
  return {{"filter", c.filter.to_json()}, {"limit", c.limit}, {"offset", c.offset}};
}

// The bare statements of one call of `c`, with the page's ids as the command finds them.
std::vector<std::string> bare_sql(const leads::LeadsDatabase& leads_db, const Case& c) {
  if (c.command != "get_leads") return {std::string(leads::kFilterOptionsSql)};
  auto statements = leads::lead_page_statements(c.filter, c.limit, c.offset, std::nullopt, std::nullopt);
  std::vector<std::string> out{with_values(statements.count), with_values(statements.ids)};
  db::PgResult ids_result = run(leads_db.pool(), statements.ids);
  std::vector<std::int64_t> ids;
  for (int i = 0; i < ids_result.rows(); ++i) ids.push_back(db::Row(ids_result, i).i32(0));
  if (!ids.empty()) out.push_back(with_values(leads::leads_by_ids_statement(ids)));
  return out;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// psql reaches the database through the PG* variables, so no URL is on its command line.
void export_for_psql(const db::ConnectOptions& options) {
  static const std::map<std::string, std::string> kVariables = {
      {"host", "PGHOST"},
      {"hostaddr", "PGHOSTADDR"},
      {"port", "PGPORT"},
      {"dbname", "PGDATABASE"},
      {"user", "PGUSER"},
      {"password", "PGPASSWORD"},
      {"sslmode", "PGSSLMODE"},
      {"sslrootcert", "PGSSLROOTCERT"},
      {"sslcert", "PGSSLCERT"},
      {"sslkey", "PGSSLKEY"},
      {"connect_timeout", "PGCONNECT_TIMEOUT"},
      {"application_name", "PGAPPNAME"},
      {"options", "PGOPTIONS"},
      {"client_encoding", "PGCLIENTENCODING"},
  };
  for (const auto& [key, value] : options.values()) {
    auto it = kVariables.find(key);
    if (it == kVariables.end()) throw std::runtime_error("cannot hand the URL option " + key + " to psql");
    ::setenv(it->second.c_str(), value.c_str(), 1);
  }
}

// One psql process for the whole run, fed statements and read back through pipes; its
// \timing lines are the bare SQL's times (the server's answer, without printing it).
class PsqlSession {
 public:
  PsqlSession() {
    int in[2], out[2];
    if (::pipe(in) || ::pipe(out)) throw std::runtime_error("cannot make pipes for psql");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start psql");
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::execlp("stdbuf", "stdbuf", "-oL", "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-f", "-", nullptr);
      std::_Exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
    send("\\o /dev/null\n\\timing on\n");
  }
  ~PsqlSession() {
    std::fclose(to_);
    std::fclose(from_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  PsqlSession(const PsqlSession&) = delete;
  PsqlSession& operator=(const PsqlSession&) = delete;

  // The sum of the statements' times, in milliseconds.
  double run(const std::vector<std::string>& statements) {
    std::string text;
    for (const auto& s : statements) text += s + ";\n";
    send(text + "\\echo --done--\n");
    double sum = 0;
    std::size_t timed = 0;
    char line[512];
    while (std::fgets(line, sizeof line, from_)) {
      if (std::string_view(line).starts_with("--done--")) break;
      if (double ms; std::sscanf(line, "Time: %lf ms", &ms) == 1) sum += ms, ++timed;
    }
    if (timed != statements.size()) throw std::runtime_error("psql did not run every statement");
    return sum;
  }

 private:
  void send(const std::string& text) {
    if (std::fputs(text.c_str(), to_) < 0 || std::fflush(to_) != 0) throw std::runtime_error("psql has stopped");
  }

  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

struct Medians {
  double ours, psql;
};

// Our read and psql's statements by turns, so that both see the same load; the first runs
// of each only warm the caches.
Medians time_case(const leads::LeadsDatabase& leads_db, Commands& commands, PsqlSession& psql, const Case& c,
                  int runs) {
  std::vector<std::string> statements = bare_sql(leads_db, c);
  const core::Json args = arguments(c);
  std::vector<double> ours, bare;
  for (int i = 0; i < kWarmUps + runs; ++i) {
    auto time_ours = [&] {
      auto start = Clock::now();
      core::Json answer = commands.call(c.command, args);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (c.limit > 0 && answer.contains("leads") && answer["leads"].empty())
        throw std::runtime_error(c.name + ": the page is empty");
      return ms;
    };
    double a, b;
    if (i % 2) {
      b = psql.run(statements);
      a = time_ours();
    } else {
      a = time_ours();
      b = psql.run(statements);
    }
    if (i >= kWarmUps) ours.push_back(a), bare.push_back(b);
  }
  return {median(ours), median(bare)};
}

std::vector<std::int64_t> newest_complete_ids(const leads::LeadsDatabase& leads_db, int count) {
  db::PgResult result = run(leads_db.pool(), {"SELECT id FROM leads WHERE phase1_status = 'complete' "
                                              "ORDER BY filing_date DESC, id DESC LIMIT $1",
                                              {std::int32_t{count}}});
  std::vector<std::int64_t> ids;
  for (int i = 0; i < result.rows(); ++i) ids.push_back(db::Row(result, i).i32(0));
  return ids;
}

std::string days_ago(int days) {
  auto today = date::floor<date::days>(std::chrono::system_clock::now());
  return date::format("%F", today - date::days{days});
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const char* url = std::getenv("LEADS_DATABASE_URL");
    if (!url || runs < 1) throw std::runtime_error("usage: LEADS_DATABASE_URL=... lead-browsing-bench RUNS");
    auto options = db::ConnectOptions::parse(url);
    if (!options) throw std::runtime_error(options.error().message);
    export_for_psql(*options);
    auto leads_db = leads::LeadsDatabase::connect(url);
    if (!leads_db) throw std::runtime_error(leads_db.error().text());
    const char* app_url = std::getenv("APP_DATABASE_URL");
    if (!app_url) throw std::runtime_error("APP_DATABASE_URL is not set");
    auto app_db = db::AppDatabase::connect(app_url);
    if (!app_db) throw std::runtime_error(app_db.error().text());
    auto shared_leads = std::make_shared<leads::LeadsDatabase>(*leads_db);
    Commands commands(std::make_shared<db::AppDatabase>(std::move(*app_db)), shared_leads);

    models::LeadFilter first_page;  // the interface's starting filter
    first_page.case_types = {"Criminal"};
    first_page.case_statuses = {"Active"};
    first_page.filing_date_from = days_ago(3);
    first_page.filing_date_to = days_ago(0);
    models::LeadFilter county, search, claimed;
    county.counties = {"Berks"};
    search.search_text = "theft";
    claimed.exclude_lead_ids = newest_complete_ids(*leads_db, 70000);

    const std::vector<Case> cases = {
        {"get_leads default page (no filter)", "get_leads", {}, 50, 0, "<= 150 ms"},
        {"get_leads page at offset 100000", "get_leads", {}, 50, 100000, "<= 300 ms"},
        {"get_leads count, one county", "get_leads", county, 0, 0, ""},
        {"get_leads count, text search", "get_leads", search, 0, 0, ""},
        {"get_leads first page, interface filter", "get_leads", first_page, 50, 0, ""},
        {"get_leads default page, 70000 excluded", "get_leads", claimed, 50, 0, ""},
        {"get_filter_options", "get_filter_options", {}, 0, 0, ""},
    };
    PsqlSession psql;
    fmt::print("{:<40} {:>10} {:>10} {:>7}  {}\n", "command (median)", "ours ms", "psql ms", "ratio", "target");
    for (const auto& c : cases) {
      Medians m = time_case(*leads_db, commands, psql, c, runs);
      fmt::print("{:<40} {:>10.1f} {:>10.1f} {:>7.2f}  {}\n", c.name, m.ours, m.psql, m.ours / m.psql, c.target);
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lead-browsing-bench: %s\n", e.what());
    return 1;
  }
}
