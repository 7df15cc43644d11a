// What the benchmarks share: bare SQL run by psql next to our commands, statements written
// out with their values for it, and medians. Benchmark drivers only; one thread each.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/connect_options.hpp"
#include "leads/lead_page.hpp"

namespace bench {

// The statement with every $n replaced by its value as a literal, for psql.
std::string with_values(const leads::Statement& s);

double median(std::vector<double> values);

// One psql process for the whole run, fed statements and read back through pipes; the time
// from sending them to psql's last result handled (written to /dev/null) is the bare SQL's.
class PsqlSession {
 public:
  explicit PsqlSession(const db::ConnectOptions& options);
  ~PsqlSession();
  PsqlSession(const PsqlSession&) = delete;
  PsqlSession& operator=(const PsqlSession&) = delete;

  // The time from sending the statements until psql has handled every result, in milliseconds.
  double run(const std::vector<std::string>& statements);

 private:
  void send(const std::string& text);

  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

}  // namespace bench
