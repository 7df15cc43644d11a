// Several statements of one operation as one transaction on one pooled connection, so that a
// failure half-way leaves nothing behind. The connection is used by the calling thread alone.
#pragma once

#include <expected>
#include <string>
#include <type_traits>
#include <utility>

#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"

namespace db {

// Runs `work(PgConnection&) -> std::expected<T, E>` between BEGIN and COMMIT and gives its
// result; a failed `work` is rolled back. E is AppDbError or std::string (then a failure of
// the database itself arrives as its display text).
template <class Work>
auto in_transaction(const AppDatabase& db, Work work) -> decltype(work(std::declval<PgConnection&>())) {
  using Result = decltype(work(std::declval<PgConnection&>()));
  const auto failed = [](const AppDbError& error) -> Result {
    if constexpr (std::is_same_v<typename Result::error_type, std::string>)
      return std::unexpected(error.text());
    else
      return std::unexpected(error);
  };
  auto connection = db.acquire();
  if (!connection) return failed(connection.error());
  PgConnection& c = **connection;
  if (auto begun = exec_on(c, "BEGIN"); !begun) return failed(begun.error());
  Result result = work(c);
  // A connection left inside a transaction is closed by the pool, which undoes it even when
  // this ROLLBACK cannot be sent.
  if (!result) {
    (void)exec_on(c, "ROLLBACK");
    return result;
  }
  if (auto committed = exec_on(c, "COMMIT"); !committed) return failed(committed.error());
  return result;
}

}  // namespace db
