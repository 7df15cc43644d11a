// Times the reads of lead browsing on a court-record database (LEADS_DATABASE_URL) next to the
// same statements, with their values written in, run by psql on the same database. Prints the
// median of each. A benchmark driver run by bench/lead-browsing.sh, never by the tests.
//
//   lead-browsing-bench RUNS
//
// A page read is what browsing asks for: the count, then the ids of the page (filing date
// descending, the lead id last), then the full rows of those ids in that order.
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

#include "db/connect_options.hpp"
#include "db/placeholders.hpp"
#include "leads/lead_select.hpp"
#include "leads/leads_database.hpp"
#include "leads/sql_values.hpp"
#include "leads/where_clause.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmUps = 2;

std::string from_leads(const leads::WhereClause& where) { return "FROM leads l\n" + where.person_joins(); }

// One statement with its values, as our read sends it.
struct Statement {
  std::string sql;  // with $n placeholders
  db::Params params;
};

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

Statement count_statement(const leads::WhereClause& where) {
  return {db::convert_placeholders("SELECT COUNT(*) " + from_leads(where) + where.text), where.bind()};
}

Statement page_ids_statement(const leads::WhereClause& where, std::int32_t limit, std::int32_t offset) {
  std::size_t n = where.params.size();
  Statement s{db::convert_placeholders(fmt::format("SELECT l.id {}{} ORDER BY l.filing_date DESC, l.id DESC "
                                                   "LIMIT ${} OFFSET ${}",
                                                   from_leads(where), where.text, n + 1, n + 2)),
              where.bind()};
  s.params.emplace_back(limit);
  s.params.emplace_back(offset);
  return s;
}

Statement rows_statement(const std::vector<std::int64_t>& ids) {
  return {std::string(leads::kLeadSelect) + " WHERE l.id = ANY(CAST($1 AS BIGINT[]))",
          {db::Param::untyped(leads::id_array_text(ids))}};
}

db::PgResult run(db::PgPool& pool, const Statement& s) {
  auto result = pool.query(s.sql, s.params);
  if (!result) throw std::runtime_error(result.error().message);
  return std::move(*result);
}

// One benchmark case: our read, and the statements psql runs for it.
struct Case {
  std::string name;
  models::LeadFilter filter;
  std::optional<std::int32_t> offset;  // a page read from this offset, else the count alone
  std::string target;
};

struct PageRead {
  std::int64_t total = 0;
  std::vector<models::Lead> leads;
};

PageRead read(const leads::LeadsDatabase& leads_db, const Case& c) {
  auto where = leads::build_where_clause(c.filter);
  PageRead page;
  db::PgResult counted = run(leads_db.pool(), count_statement(where));
  db::Row row(counted, 0);
  page.total = row.i64(0);
  if (row.error()) throw std::runtime_error(row.error()->message);
  if (!c.offset) return page;
  db::PgResult ids_result = run(leads_db.pool(), page_ids_statement(where, 50, *c.offset));
  std::vector<std::int64_t> ids;
  for (int i = 0; i < ids_result.rows(); ++i) ids.push_back(db::Row(ids_result, i).i32(0));
  auto found = leads_db.get_leads_by_ids(ids);
  if (!found) throw std::runtime_error(found.error().text());
  std::map<std::int64_t, models::Lead*> by_id;
  for (auto& lead : *found) by_id[lead.id] = &lead;
  for (auto id : ids) page.leads.push_back(std::move(*by_id.at(id)));
  return page;
}

// The bare statements of one read of `c`, with the page's ids as our read finds them.
std::vector<std::string> bare_sql(const leads::LeadsDatabase& leads_db, const Case& c) {
  auto where = leads::build_where_clause(c.filter);
  std::vector<std::string> out{with_values(count_statement(where))};
  if (!c.offset) return out;
  Statement ids_statement = page_ids_statement(where, 50, *c.offset);
  db::PgResult ids_result = run(leads_db.pool(), ids_statement);
  std::vector<std::int64_t> ids;
  for (int i = 0; i < ids_result.rows(); ++i) ids.push_back(db::Row(ids_result, i).i32(0));
  out.push_back(with_values(ids_statement));
  out.push_back(with_values(rows_statement(ids)));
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
Medians time_case(const leads::LeadsDatabase& leads_db, PsqlSession& psql, const Case& c, int runs) {
  std::vector<std::string> statements = bare_sql(leads_db, c);
  std::vector<double> ours, bare;
  for (int i = 0; i < kWarmUps + runs; ++i) {
    auto time_ours = [&] {
      auto start = Clock::now();
      PageRead page = read(leads_db, c);
      if (c.offset && page.leads.empty()) throw std::runtime_error(c.name + ": the page is empty");
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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
        {"default page (no filter)", {}, 0, "<= 150 ms"},
        {"page at offset 100000", {}, 100000, "<= 300 ms"},
        {"count, one county", county, std::nullopt, ""},
        {"count, text search", search, std::nullopt, ""},
        {"first page, interface filter", first_page, 0, ""},
        {"default page, 70000 claimed excluded", claimed, 0, ""},
    };
    PsqlSession psql;
    fmt::print("{:<40} {:>10} {:>10} {:>7}  {}\n", "read (median)", "ours ms", "psql ms", "ratio", "target");
    for (const auto& c : cases) {
      Medians m = time_case(*leads_db, psql, c, runs);
      fmt::print("{:<40} {:>10.1f} {:>10.1f} {:>7.2f}  {}\n", c.name, m.ours, m.psql, m.ours / m.psql, c.target);
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lead-browsing-bench: %s\n", e.what());
    return 1;
  }
}
