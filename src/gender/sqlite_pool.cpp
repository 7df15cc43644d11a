#include "gender/sqlite_pool.hpp"

#include <algorithm>

namespace gender {

SqliteConnection::SqliteConnection(const SqlitePoolOptions& options)
    : database_(options.file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                static_cast<int>(options.busy_timeout.count())),
      cache_limit_(options.statement_cache) {
  database_.exec("PRAGMA foreign_keys = ON");
}

SQLite::Statement& SqliteConnection::statement(const std::string& sql) {
  if (auto found = cache_.find(sql); found != cache_.end()) {
    recent_.splice(recent_.begin(), recent_, found->second.second);
    auto& statement = *found->second.first;
    statement.reset();
    statement.clearBindings();
    return statement;
  }
  auto prepared = std::make_unique<SQLite::Statement>(database_, sql);
  if (cache_.size() >= cache_limit_ && !recent_.empty()) {
    cache_.erase(recent_.back());
    recent_.pop_back();
  }
  recent_.push_front(sql);
  auto& entry = cache_[sql];
  entry = {std::move(prepared), recent_.begin()};
  return *entry.first;
}

std::expected<std::shared_ptr<SqlitePool>, std::string> SqlitePool::open(SqlitePoolOptions options) {
  std::shared_ptr<SqlitePool> pool(new SqlitePool(std::move(options)));
  auto first = pool->acquire();
  if (!first) return std::unexpected(first.error());
  pool->release(std::move(*first));
  return pool;
}

bool SqlitePool::expired(const SqliteConnection& connection, SqliteConnection::Clock::time_point now) const {
  return now - connection.opened_ > options_.max_lifetime;
}

void SqlitePool::close_expired_idle() {
  const auto now = SqliteConnection::Clock::now();
  auto stale = [&](const std::unique_ptr<SqliteConnection>& c) {
    return expired(*c, now) || now - c->idle_since_ > options_.idle_timeout;
  };
  auto first_stale = std::remove_if(idle_.begin(), idle_.end(), stale);
  open_ -= static_cast<std::size_t>(idle_.end() - first_stale);
  idle_.erase(first_stale, idle_.end());
}

std::expected<std::unique_ptr<SqliteConnection>, std::string> SqlitePool::acquire() {
  std::unique_ptr<SqliteConnection> connection;
  {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    waiting_.push_back(ticket);
    // Only the caller at the head of the queue takes a connection, so waiters are
    // served in the order in which they arrived.
    auto take = [&] {
      if (waiting_.front() != ticket) return false;
      close_expired_idle();
      if (!idle_.empty()) {
        connection = std::move(idle_.back());
        idle_.pop_back();
        return true;
      }
      if (open_ < options_.max_connections) {
        ++open_;  // holds the place of the connection opened below
        return true;
      }
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
    while (!take()) {
      if (changed_.wait_until(lock, deadline) != std::cv_status::timeout) continue;
      if (take()) break;
      waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
      changed_.notify_all();
      return std::unexpected(std::string("timed out waiting for a free database connection"));
    }
    waiting_.pop_front();
    changed_.notify_all();
  }
  if (connection) {
    // An idle connection is checked before it is handed out again; a broken one is
    // replaced by a new one in the same place.
    try {
      connection->database().exec("SELECT 1");
      return connection;
    } catch (const std::exception&) {
      connection.reset();
    }
  }
  try {
    return std::make_unique<SqliteConnection>(options_);
  } catch (const std::exception& e) {
    std::lock_guard lock(mutex_);
    --open_;
    changed_.notify_all();
    return std::unexpected(std::string(e.what()));
  }
}

void SqliteConnection::reset_statements() {
  // A statement stopped at a row keeps its read transaction, and with it a lock on the
  // file that would hold off every writer of another connection.
  for (auto& [sql, entry] : cache_) (void)entry.first->tryReset();  // a failed step reports again here
}

void SqlitePool::release(std::unique_ptr<SqliteConnection> connection) {
  connection->reset_statements();
  std::lock_guard lock(mutex_);
  const auto now = SqliteConnection::Clock::now();
  if (expired(*connection, now)) {
    --open_;
  } else {
    connection->idle_since_ = now;
    idle_.push_back(std::move(connection));
  }
  changed_.notify_all();
}

}  // namespace gender
