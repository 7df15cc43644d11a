/*
 * Wraps one libpq connection: opens it without blocking against a deadline, runs statements with
 * text parameters (plain or prepared once per statement text), and turns failed results into
 * PgError. Each statement is passed to StatementLog::note before it runs, and outcome and failure
 * convert its result. failure reports a cancellation as the limit set by limit_statements.
 * prepared_ maps statement text to the name it was prepared under on this connection.
 */
#include "db/pg_connection.hpp"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <string>
#include <vector>

#include "db/statement_log.hpp"

namespace db {
namespace {

void ignore_notice(void*, const char*) {}

std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The server's primary message when it sent one, else libpq's own text.
PgError result_error(const PGresult* result, pg_conn* conn) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string sqlstate = state ? state : "";
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  // The server's own text is returned as is; only the client's fallback text below is scrubbed,
  // because it can quote hosts.
  if (primary) return {primary, sqlstate};
  std::string text = result ? trimmed(PQresultErrorMessage(result)) : "";
  if (text.empty()) text = trimmed(PQerrorMessage(conn));
  if (text.empty()) text = "unknown client error";
  return {scrub_quoted(text), sqlstate};
}

bool wait_socket(pg_conn* conn, bool for_write, std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Less than 1 ms left truncates to 0 and counts as timed out.
  if (left.count() <= 0) return false;
  pollfd fd{PQsocket(conn), static_cast<short>(for_write ? POLLOUT : POLLIN), 0};
  int r = ::poll(&fd, 1, static_cast<int>(left.count()));
  // EINTR counts as ready, so the caller polls the connection again; a timeout or any other poll
  // error returns false.
  return r > 0 || (r < 0 && errno == EINTR);
}

// The parameters as libpq takes them, pointing into `params`, which must outlive them.
struct Bound {
  explicit Bound(const Params& params) {
    types.reserve(params.size());
    values.reserve(params.size());
    for (const auto& p : params) {
      types.push_back(p.type());
      values.push_back(p.value() ? p.value()->c_str() : nullptr);
    }
  }
  int count() const { return static_cast<int>(values.size()); }
  std::vector<unsigned> types;
  std::vector<const char*> values;
};

}  // namespace

void PgConnection::Finish::operator()(pg_conn* c) const { PQfinish(c); }

std::expected<PgConnection, PgError> PgConnection::open(const ConnectOptions& options,
                                                        std::chrono::steady_clock::time_point deadline) {
  std::vector<const char*> keys, values;
  for (const auto& [k, v] : options.values()) {
    keys.push_back(k.c_str());
    values.push_back(v.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PgConnection connection(PQconnectStartParams(keys.data(), values.data(), 0));
  pg_conn* conn = connection.conn_.get();
  if (!conn) return std::unexpected(PgError{"out of memory"});
  if (PQstatus(conn) == CONNECTION_BAD) return std::unexpected(PgError{options.scrub(PQerrorMessage(conn))});
  // libpq's polling starts by waiting for the socket to be writable.
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK) {
    if (state == PGRES_POLLING_FAILED) return std::unexpected(PgError{options.scrub(PQerrorMessage(conn))});
    if (!wait_socket(conn, state == PGRES_POLLING_WRITING, deadline))
      return std::unexpected(PgError{"timed out while connecting to the database server"});
    state = PQconnectPoll(conn);
  }
  // Installed once connected, so server notices are dropped.
  PQsetNoticeProcessor(conn, ignore_notice, nullptr);
  return connection;
}

std::expected<PgResult, PgError> PgConnection::exec(std::string_view sql, const Params& params) {
  StatementLog::note(PQdb(conn_.get()), sql, params);
  const Bound bound(params);
  // The std::string temporary lives until the end of this full expression, so the pointer stays
  // valid through the call.
  return outcome(PQexecParams(conn_.get(), std::string(sql).c_str(), bound.count(), bound.types.data(),
                              bound.values.data(), nullptr, nullptr, 0));
}

std::expected<PgResult, PgError> PgConnection::exec_prepared(std::string_view sql, const Params& params) {
  StatementLog::note(PQdb(conn_.get()), sql, params, true);
  const Bound bound(params);
  std::string text(sql);
  auto name = prepared_.find(text);
  if (name == prepared_.end()) {
    // Names are never removed, so size + 1 is unused: the first statement gets zz_prepared_1.
    std::string fresh = fmt::format("zz_prepared_{}", prepared_.size() + 1);
    auto made = outcome(PQprepare(conn_.get(), fresh.c_str(), text.c_str(), bound.count(), bound.types.data()));
    // A failed prepare leaves prepared_ unchanged, so the next call prepares again.
    if (!made) return std::unexpected(made.error());
    name = prepared_.emplace(std::move(text), std::move(fresh)).first;
  }
  return outcome(PQexecPrepared(conn_.get(), name->second.c_str(), bound.count(), bound.values.data(), nullptr,
                                nullptr, 0));
}

std::expected<PgResult, PgError> PgConnection::outcome(PGresult* raw) const {
  PgResult result(raw);
  // A null result counts as a fatal error; an empty query counts as a failure here, unlike in
  // exec_script.
  ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return std::unexpected(failure(raw));
  return result;
}

std::expected<void, PgError> PgConnection::exec_script(std::string_view sql) {
  StatementLog::note(PQdb(conn_.get()), sql, {});
  std::string text(sql);
  PGresult* raw = PQexec(conn_.get(), text.c_str());
  PgResult result(raw);
  // PQexec keeps the last result; a failing statement ends the script and is that result.
  ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
    return std::unexpected(failure(raw));
  return {};
}

PgError PgConnection::failure(const PGresult* result) const {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // 57014: cancelled, which only the statement time limit does here.
  if (statement_limit_.count() > 0 && state && std::string_view(state) == "57014")
    return {fmt::format("query took longer than {} s and was stopped", statement_limit_.count())};
  return result_error(result, conn_.get());
}

std::expected<void, PgError> PgConnection::limit_statements(std::chrono::seconds limit) {
  // 30 s becomes SET statement_timeout = 30000, in milliseconds.
  auto set = exec(fmt::format("SET statement_timeout = {}", std::chrono::milliseconds(limit).count()));
  if (!set) return std::unexpected(set.error());
  // Stored only once the server accepted it, so failure names the limit in force. With 0,
  // cancellations are reported as plain server errors.
  statement_limit_ = limit;
  return {};
}

bool PgConnection::ping() {
  if (!is_open()) return false;
  // An empty query serves as the round trip and its result is discarded; a broken link shows in
  // the status that is_open reads afterwards.
  PgResult result(PQexec(conn_.get(), ""));
  return is_open();
}

bool PgConnection::is_open() const {
  // A connection inside a transaction, or one whose transaction failed, does not count as open.
  return conn_ && PQstatus(conn_.get()) == CONNECTION_OK && PQtransactionStatus(conn_.get()) == PQTRANS_IDLE;
}


}  // namespace db
