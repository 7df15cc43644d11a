/*
 * Keeps a per-thread stack of active logs: each log or Joined saves the previous pointer and
 * restores it on destruction, so they must end in reverse order of creation.
 */
#include "db/statement_log.hpp"

namespace db {
namespace {

thread_local StatementLog* current = nullptr;

}  // namespace

StatementLog::StatementLog() : outer_(current) { current = this; }

StatementLog::~StatementLog() { current = outer_; }

StatementLog* StatementLog::on_this_thread() { return current; }

StatementLog::Joined::Joined(StatementLog* log) : outer_(current) { current = log; }

StatementLog::Joined::~Joined() { current = outer_; }

// The lock is needed because joined threads may append to the same log at the same time. A null
// database is recorded as an empty name.
void StatementLog::note(const char* database, std::string_view sql, const Params& params, bool prepared) {
  if (!current) return;
  std::lock_guard lock(current->mutex_);
  current->statements_.push_back(
      {database ? database : "", std::string(sql), params, prepared, std::this_thread::get_id()});
}

}  // namespace db
