// The statements the calling thread runs while a StatementLog lives on it, each with the
// database it went to, kept in memory only: the benchmarks replay what a command ran
// through psql. Statements other threads run are not seen, unless a thread the command
// starts joins the log (Joined).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "db/pg_param.hpp"

namespace db {

struct LoggedStatement {
  std::string database;  // the database's name on its server
  std::string sql;
  Params params;
  bool prepared = false;  // run as the connection's prepared statement
  std::thread::id thread;  // the thread that ran it
};

class StatementLog {
 public:
  StatementLog();
  ~StatementLog();
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  // Once every thread that joined has left.
  const std::vector<LoggedStatement>& statements() const { return statements_; }

  // The log on the calling thread, if any.
  static StatementLog* on_this_thread();

  // While it lives, the calling thread's statements go to `log` (none when null).
  class Joined {
   public:
    explicit Joined(StatementLog* log);
    ~Joined();
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;

   private:
    StatementLog* outer_;
  };

  // Called for every statement a connection runs; costs nothing without a log on the thread.
  static void note(const char* database, std::string_view sql, const Params& params, bool prepared = false);

 private:
  std::mutex mutex_;
  std::vector<LoggedStatement> statements_;
  StatementLog* outer_;
};

}  // namespace db
