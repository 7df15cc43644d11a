// One open connection to a PostgreSQL server. Owns its libpq connection (closed by the
// destructor); movable, not copyable. One thread at a time may use a connection.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/connect_options.hpp"
#include "db/pg_error.hpp"
#include "db/pg_param.hpp"
#include "db/pg_result.hpp"

struct pg_conn;

namespace db {

class PgConnection {
 public:
  // Connects with `options`; gives up at `deadline`. Server notices are not printed. The
  // error text is scrubbed of the options' host, user and password.
  static std::expected<PgConnection, PgError> open(const ConnectOptions& options,
                                                   std::chrono::steady_clock::time_point deadline);

  // Runs one statement with its parameters bound in order to $1, $2, ..
  std::expected<PgResult, PgError> exec(std::string_view sql, const Params& params = {});
  // The same, prepared on this connection the first time its text runs here: the server
  // then plans it once instead of on every run. For a statement that every command runs.
  std::expected<PgResult, PgError> exec_prepared(std::string_view sql, const Params& params = {});
  // Runs a text of several statements without parameters, as one implicit transaction.
  std::expected<void, PgError> exec_script(std::string_view sql);

  // Ends every later statement that runs longer than `limit` on the server; such a
  // statement fails with "query took longer than <limit> s and was stopped".
  std::expected<void, PgError> limit_statements(std::chrono::seconds limit);

  // Whether the connection is still usable (a round trip to the server).
  bool ping();
  // Whether libpq still considers the connection open and outside a transaction, without a
  // round trip: such a connection may be handed to the next user.
  bool is_open() const;

 private:
  struct Finish {
    void operator()(pg_conn* c) const;
  };
  explicit PgConnection(pg_conn* conn) : conn_(conn) {}

  PgError failure(const struct pg_result* result) const;
  // The rows of a finished statement, or its error.
  std::expected<PgResult, PgError> outcome(struct pg_result* raw) const;

  std::unique_ptr<pg_conn, Finish> conn_;
  std::chrono::seconds statement_limit_{0};
  std::unordered_map<std::string, std::string> prepared_;  // statement text -> its name here
};

}  // namespace db
