// A bounded pool of SQLite connections over one file, each with foreign keys on, a busy
// timeout and its own cache of prepared statements. Callers are served in arrival order;
// idle and old connections are closed when the pool is next used. Every method may be
// called from any thread; a connection serves one caller at a time.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <expected>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace gender {

struct SqlitePoolOptions {
  std::filesystem::path file;
  std::size_t max_connections = 5;
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
  std::chrono::milliseconds idle_timeout = std::chrono::minutes(10);
  std::chrono::milliseconds max_lifetime = std::chrono::minutes(30);
  std::chrono::milliseconds busy_timeout = std::chrono::seconds(5);
  std::size_t statement_cache = 100;
};

class SqliteConnection {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SqliteConnection(const SqlitePoolOptions& options);  // throws SQLite::Exception
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SQLite::Database& database() { return database_; }
  // The prepared statement for `sql`, reset and with no bindings; prepared once per
  // connection while it stays among the most recently used. Throws SQLite::Exception.
  SQLite::Statement& statement(const std::string& sql);
  // Resets the cached statements still stopped at a row, ending their read transaction.
  void reset_statements();

 private:
  friend class SqlitePool;

  SQLite::Database database_;
  std::size_t cache_limit_;
  std::list<std::string> recent_;  // most recently used first
  std::unordered_map<std::string, std::pair<std::unique_ptr<SQLite::Statement>, std::list<std::string>::iterator>> cache_;
  Clock::time_point opened_ = Clock::now();
  Clock::time_point idle_since_ = Clock::now();
};

class SqlitePool {
 public:
  // Opens the first connection at once, so a file that cannot be used fails here.
  // The error is the driver's message.
  static std::expected<std::shared_ptr<SqlitePool>, std::string> open(SqlitePoolOptions options);

  SqlitePool(const SqlitePool&) = delete;
  SqlitePool& operator=(const SqlitePool&) = delete;

  // Runs `work(SqliteConnection&)` on a connection of its own and gives its result, or
  // the driver's message when no connection frees up in time or `work` throws.
  template <class Work>
  auto run(Work&& work) -> std::expected<std::invoke_result_t<Work, SqliteConnection&>, std::string> {
    auto connection = acquire();
    if (!connection) return std::unexpected(connection.error());
    Lease lease{*this, std::move(*connection)};
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Work, SqliteConnection&>>) {
        work(*lease.connection);
        return {};
      } else {
        return work(*lease.connection);
      }
    } catch (const std::exception& e) {
      return std::unexpected(std::string(e.what()));
    }
  }

 private:
  struct Lease {
    SqlitePool& pool;
    std::unique_ptr<SqliteConnection> connection;
    ~Lease() { pool.release(std::move(connection)); }
  };

  explicit SqlitePool(SqlitePoolOptions options) : options_(std::move(options)) {}

  std::expected<std::unique_ptr<SqliteConnection>, std::string> acquire();
  void release(std::unique_ptr<SqliteConnection> connection);
  // Closes idle connections past their idle time or lifetime; needs the mutex.
  void close_expired_idle();
  bool expired(const SqliteConnection& connection, SqliteConnection::Clock::time_point now) const;

  const SqlitePoolOptions options_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;
  std::size_t open_ = 0;  // idle, leased and being opened
  std::deque<std::uint64_t> waiting_;
  std::uint64_t next_ticket_ = 0;
};

}  // namespace gender
