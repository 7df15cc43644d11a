// Application-database statements of AI letter generation, with database failures as
// AiError::Database. Safe from any thread.
#pragma once

#include <expected>
#include <string_view>

#include "ai/errors.hpp"
#include "db/app_database.hpp"

namespace ai {

inline AiError database_error(const db::AppDbError& e) { return AiError::database(e.detail()); }

// Runs one statement whose rows are not read.
inline std::expected<void, AiError> run_statement(const db::AppDatabase& db, std::string_view sql,
                                                  const db::Params& params) {
  auto done = db.query(sql, params);
  if (!done) return std::unexpected(database_error(done.error()));
  return {};
}

}  // namespace ai
