// A pool of PostgreSQL connections: at most `max_connections` open, opened on demand,
// handed out in the order they were asked for, each checked before it is handed out, and
// closed when idle or old. Thread-safe: any number of threads may acquire at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "db/connect_options.hpp"
#include "db/pg_connection.hpp"

namespace db {

struct PoolSettings {
  std::size_t max_connections = 5;
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(3);
  std::chrono::seconds idle_timeout = std::chrono::seconds(600);
  std::chrono::seconds max_lifetime = std::chrono::seconds(1800);
  // Each connection ends statements that run longer; 0 sets no limit.
  std::chrono::seconds statement_timeout = std::chrono::seconds(0);
  // Every statement on the pool only reads: query() runs as read() does.
  bool reads_only = false;

  // The defaults with the statement time limit of DATABASE_STATEMENT_TIMEOUT_SECS (whole
  // seconds, 0 for none; 30 when unset or not a number).
  static PoolSettings from_env();
};

class PgPool;

// A borrowed connection; going out of scope gives it back to its pool. Move-only.
class PooledConnection {
 public:
  PooledConnection(PooledConnection&&) noexcept = default;
  PooledConnection& operator=(PooledConnection&&) noexcept = default;
  ~PooledConnection();

  PgConnection& operator*() { return *connection_; }
  PgConnection* operator->() { return &*connection_; }

 private:
  friend class PgPool;
  PooledConnection(std::shared_ptr<PgPool> pool, PgConnection connection,
                   std::chrono::steady_clock::time_point opened)
      : pool_(std::move(pool)), connection_(std::move(connection)), opened_(opened) {}

  std::shared_ptr<PgPool> pool_;
  std::optional<PgConnection> connection_;
  std::chrono::steady_clock::time_point opened_;
  bool unchecked_ = false;  // an idle one handed out without the check
};

class PgPool : public std::enable_shared_from_this<PgPool> {
 public:
  // Opens nothing yet.
  static std::shared_ptr<PgPool> create(ConnectOptions options, PoolSettings settings = {});
  ~PgPool();
  PgPool(const PgPool&) = delete;
  PgPool& operator=(const PgPool&) = delete;

  // A connection, once one is free or can be opened; fails when none can be had within the
  // acquire time-out, or when opening one fails.
  std::expected<PooledConnection, PgError> acquire();

  // acquire() and PgConnection::exec() for one statement (read() on a reads-only pool).
  std::expected<PgResult, PgError> query(std::string_view sql, const Params& params = {});

  // One statement that only reads, without the check's round trip: an idle connection is
  // handed out as it is, and when it turns out to have died while idle the statement runs
  // once more on a checked or fresh one. Never for a statement that writes: one that died
  // while running may have written.
  std::expected<PgResult, PgError> read(std::string_view sql, const Params& params = {});
  // The same, run as a prepared statement of the connection (PgConnection::exec_prepared).
  std::expected<PgResult, PgError> read_prepared(std::string_view sql, const Params& params = {});

  // One statement that only reads and walks much of a table: allowed up to `workers`
  // parallel workers where the server's default allows fewer, and costing their start and
  // the rows they hand on at a tenth of the default, so the planner takes them for it; with
  // room to sort 100,000 ids in memory (the default spills them to disk). SET LOCAL in a read-only
  // transaction of its own, ended before the connection goes back; handed out as read() is.
  std::expected<PgResult, PgError> read_in_parallel(std::string_view sql, const Params& params, int workers);
  // The statements that open read_in_parallel's transaction, in order.
  static std::vector<std::string> parallel_read_start(int workers);

  // Connections open now, handed out or idle.
  std::size_t open_connections() const;
  // Callers waiting for a connection now.
  std::size_t waiting() const;
  const PoolSettings& settings() const { return settings_; }

 private:
  struct Idle {
    PgConnection connection;
    std::chrono::steady_clock::time_point opened, since;
  };
  struct Private {};

 public:
  PgPool(Private, ConnectOptions options, PoolSettings settings);

 private:
  friend class PooledConnection;
  std::expected<PooledConnection, PgError> acquire(bool check);
  std::expected<PgResult, PgError> checked_exec(std::string_view sql, const Params& params);
  // `reading` on an idle connection as it is, once more on a checked or fresh one when the
  // idle one turns out to have died.
  std::expected<PgResult, PgError> read_with(
      const std::function<std::expected<PgResult, PgError>(PgConnection&)>& reading);
  void give_back(PgConnection connection, std::chrono::steady_clock::time_point opened);
  // Opens a connection in a slot already counted in open_.
  std::expected<PooledConnection, PgError> open_in_slot(std::chrono::steady_clock::time_point deadline);
  bool expired(const Idle& idle, std::chrono::steady_clock::time_point now) const;
  void reap();

  const ConnectOptions options_;
  const PoolSettings settings_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable reaper_wake_;
  std::deque<Idle> idle_;
  std::deque<std::uint64_t> waiting_;  // tickets, in arrival order
  std::uint64_t next_ticket_ = 0;
  std::size_t open_ = 0;  // handed out + idle + being opened
  bool stopping_ = false;
  std::thread reaper_;
};

}  // namespace db
