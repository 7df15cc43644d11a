/*
 * Runs bare SQL through one psql child process kept for the whole run, so benchmarks can time it
 * next to the program's own commands. The constructor starts psql on two pipes and passes the
 * connection to it through PG* variables. run writes the statements and an echo marker, then reads
 * psql's output up to the marker and counts its timing lines. The destructor closes the pipes and
 * reaps psql. with_values writes $n parameters into the text as literals.
 */
#include "psql_session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>

namespace bench {
namespace {

// psql reaches the database through the PG* variables, so no URL is on its command line.
// Called in psql's process, before it starts.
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
  // Every option must map to a PG* variable. An unknown one ends the child with status 126 before
  // exec, so psql never runs with only part of the connection.
  for (const auto& [key, value] : options.values()) {
    auto it = kVariables.find(key);
    if (it == kVariables.end()) {
      std::fprintf(stderr, "cannot hand the URL option %s to psql\n", key.c_str());
      std::_Exit(126);
    }
    ::setenv(it->second.c_str(), value.c_str(), 1);
  }
}

}  // namespace

std::string with_values(const leads::Statement& s) {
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
    // Types 0 and 25 become quoted literals with each single quote doubled, so it's becomes
    // 'it''s'. Values of other types are pasted as they are.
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  // An even count averages the two middle values: [1,3,5,7] gives (3+5)/2 = 4. Needs at least one
  // value.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

PsqlSession::PsqlSession(const db::ConnectOptions& options) {
  int in[2], out[2];
  if (::pipe(in) || ::pipe(out)) throw std::runtime_error("cannot make pipes for psql");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start psql");
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    export_for_psql(options);
    ::execlp("stdbuf", "stdbuf", "-oL", "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-f", "-", nullptr);
    std::_Exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  to_ = ::fdopen(in[1], "w");
  from_ = ::fdopen(out[0], "r");
  // Query results go to /dev/null, while \timing on still prints one Time line per statement on
  // stdout; run counts those lines.
  send("\\o /dev/null\n\\timing on\n");
}

PsqlSession::~PsqlSession() {
  // Closing psql's stdin ends its input, so psql exits and waitpid below can reap it.
  std::fclose(to_);
  std::fclose(from_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

double PsqlSession::run(const std::vector<std::string>& statements) {
  if (statements.empty()) return 0;
  std::string text;
  for (const auto& s : statements) text += s + ";\n";
  // From sending the statements until psql has handled every result (written to /dev/null),
  // as a client of the database takes it; its \\timing lines only show that each ran.
  const auto start = std::chrono::steady_clock::now();
  // The marker is queued after the statements, so reading up to it waits until all of them have
  // finished.
  send(text + "\\echo --done--\n");
  std::size_t timed = 0;
  char line[512];
  while (std::fgets(line, sizeof line, from_)) {
    if (std::string_view(line).starts_with("--done--")) break;
    if (double ms; std::sscanf(line, "Time: %lf ms", &ms) == 1) ++timed;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // If psql stops early, for instance through ON_ERROR_STOP, fgets reaches end of file and fewer
  // Time lines than statements have been counted.
  if (timed != statements.size()) throw std::runtime_error("psql did not run every statement");
  return ms;
}

void PsqlSession::send(const std::string& text) {
  if (std::fputs(text.c_str(), to_) < 0 || std::fflush(to_) != 0) throw std::runtime_error("psql has stopped");
}

}  // namespace bench
