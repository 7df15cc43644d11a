#include "db/statement_log.hpp"

namespace db {
namespace {

thread_local StatementLog* current = nullptr;

}  // namespace

StatementLog::StatementLog() : outer_(current) { current = this; }

StatementLog::~StatementLog() { current = outer_; }

void StatementLog::note(const char* database, std::string_view sql, const Params& params, bool prepared) {
  if (current) current->statements_.push_back({database ? database : "", std::string(sql), params, prepared});
}

}  // namespace db
