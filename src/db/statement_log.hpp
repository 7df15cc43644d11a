// The statements the calling thread runs while a StatementLog lives on it, each with the
// database it went to, kept in memory only: the benchmarks replay what a command ran
// through psql. Statements other threads run are not seen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/pg_param.hpp"

namespace db {

struct LoggedStatement {
  std::string database;  // the database's name on its server
  std::string sql;
  Params params;
  bool prepared = false;  // run as the connection's prepared statement
};

class StatementLog {
 public:
  StatementLog();
  ~StatementLog();
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  const std::vector<LoggedStatement>& statements() const { return statements_; }

  // Called for every statement a connection runs; costs nothing without a log on the thread.
  static void note(const char* database, std::string_view sql, const Params& params, bool prepared = false);

 private:
  std::vector<LoggedStatement> statements_;
  StatementLog* outer_;
};

}  // namespace db
