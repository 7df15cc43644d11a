// What the developer console's statements share: their result type and one statement whose
// rows nobody reads. Safe from any thread.
#pragma once

#include <expected>
#include <string_view>

#include "db/app_database.hpp"

namespace dev {

template <class T>
using DbResult = std::expected<T, db::AppDbError>;

// Runs one statement on the pool and drops its rows.
inline DbResult<void> execute(const db::AppDatabase& db, std::string_view sql, const db::Params& params) {
  auto done = db.query(sql, params);
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace dev
