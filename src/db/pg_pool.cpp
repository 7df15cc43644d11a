/*
 * Hands out pooled connections to callers in ticket order and takes them back when the handle
 * dies. A fixed slot count `open_` covers idle, handed-out and opening connections, all guarded by
 * `mutex_`. Waiters sleep on `changed_`, which every slot or idle change signals. A reaper thread
 * closes idle connections that are stale, and closes every idle one when the pool is torn down.
 * The read paths skip the liveness check and retry once when the connection proves dead.
 */
#include "db/pg_pool.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/env_var.hpp"

namespace db {

using Clock = std::chrono::steady_clock;

// Only a handle that still owns a pool reference returns its connection: a moved-from handle has a
// null `pool_`, so each connection is given back once.
PooledConnection::~PooledConnection() {
  if (pool_ && connection_) pool_->give_back(std::move(*connection_), opened_);
}

// The Private tag keeps the public constructor out of callers' reach while make_shared can still
// use it, so every pool lives in a shared_ptr and shared_from_this works.
std::shared_ptr<PgPool> PgPool::create(ConnectOptions options, PoolSettings settings) {
  return std::make_shared<PgPool>(Private{}, std::move(options), settings);
}

PgPool::PgPool(Private, ConnectOptions options, PoolSettings settings)
    : options_(std::move(options)), settings_(settings) {
  // The reaper starts at once and uses `this`; it runs until the destructor sets `stopping_` and
  // joins it.
  reaper_ = std::thread([this] { reap(); });
}

// Handles hold shared_ptrs to the pool, so this runs only after every handed-out connection has
// come back.
PgPool::~PgPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  reaper_wake_.notify_all();
  reaper_.join();
}

std::expected<PooledConnection, PgError> PgPool::acquire() { return acquire(true); }

// Waiters join a FIFO of tickets, and only the front ticket may take a connection, so later
// callers cannot overtake earlier ones. After the deadline passes, the loop still makes one more
// attempt before giving up.
std::expected<PooledConnection, PgError> PgPool::acquire(bool check) {
  const auto deadline = Clock::now() + settings_.acquire_timeout;
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = next_ticket_++;
  waiting_.push_back(ticket);
  bool timed_out = false;
  for (;;) {
    if (waiting_.front() == ticket) {
      const auto now = Clock::now();
      // Idle connections are taken from the back, so the most recently returned one is used first.
      // Expired ones free their slot and are dropped.
      while (!idle_.empty()) {
        Idle idle = std::move(idle_.back());
        idle_.pop_back();
        if (expired(idle, now)) {
          --open_;
          continue;
        }
        waiting_.pop_front();
        // The next ticket is now at the front; waking all waiters lets it proceed.
        changed_.notify_all();
        lock.unlock();
        if (!check) {
          PooledConnection handed(shared_from_this(), std::move(idle.connection), idle.opened);
          handed.unchecked_ = true;
          return handed;
        }
        // A connection that fails the ping keeps its slot, and a fresh connection is opened in
        // that slot instead.
        if (idle.connection.ping()) return PooledConnection(shared_from_this(), std::move(idle.connection), idle.opened);
        return open_in_slot(deadline);  // the dead one's slot
      }
      // No usable idle connection exists: a slot is reserved before the lock is released, so
      // concurrent callers cannot exceed max_connections while this one connects.
      if (open_ < settings_.max_connections) {
        ++open_;
        waiting_.pop_front();
        changed_.notify_all();
        lock.unlock();
        return open_in_slot(deadline);
      }
    }
    if (timed_out) {
      // A timed-out caller removes only its own ticket, wherever it sits, and wakes the others so
      // a new front ticket can proceed.
      waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
      changed_.notify_all();
      return std::unexpected(PgError{"pool timed out while waiting for an open connection"});
    }
    timed_out = changed_.wait_until(lock, deadline) == std::cv_status::timeout;
  }
}

// The slot is already counted, so on failure it must be released and waiters woken. Otherwise a
// failed open would shrink the pool for good.
std::expected<PooledConnection, PgError> PgPool::open_in_slot(Clock::time_point deadline) {
  auto connection = PgConnection::open(options_, deadline);
  // A connection that opened but could not take the statement limit counts as a failure, and its
  // slot is freed too.
  if (connection && settings_.statement_timeout.count() > 0)
    if (auto limited = connection->limit_statements(settings_.statement_timeout); !limited)
      connection = std::unexpected(limited.error());
  if (!connection) {
    std::lock_guard lock(mutex_);
    --open_;
    changed_.notify_all();
    return std::unexpected(connection.error());
  }
  // The lifetime clock starts when the connection is opened, not when the slot was reserved.
  return PooledConnection(shared_from_this(), std::move(*connection), Clock::now());
}

// For example, "45" gives 45 seconds and "0" gives no limit, while "45s", "-5" or an empty value
// keep the 30-second default.
PoolSettings PoolSettings::from_env() {
  PoolSettings settings;
  settings.statement_timeout = std::chrono::seconds(30);
  if (auto text = core::env_text("DATABASE_STATEMENT_TIMEOUT_SECS")) {
    long seconds = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seconds);
    if (error == std::errc{} && end == text->data() + text->size() && seconds >= 0)
      settings.statement_timeout = std::chrono::seconds(seconds);
  }
  return settings;
}

std::expected<PgResult, PgError> PgPool::query(std::string_view sql, const Params& params) {
  if (settings_.reads_only) return read(sql, params);
  return checked_exec(sql, params);
}

std::expected<PgResult, PgError> PgPool::checked_exec(std::string_view sql, const Params& params) {
  auto connection = acquire();
  if (!connection) return std::unexpected(connection.error());
  return (*connection)->exec(sql, params);
}

std::expected<PgResult, PgError> PgPool::read(std::string_view sql, const Params& params) {
  return read_with([&](PgConnection& c) { return c.exec(sql, params); });
}

std::expected<PgResult, PgError> PgPool::read_prepared(std::string_view sql, const Params& params) {
  return read_with([&](PgConnection& c) { return c.exec_prepared(sql, params); });
}

// The first attempt runs inside its own scope, so the handle returns its connection before the
// retry acquires another. A failure is final if the connection was checked or freshly opened, or
// if it is still open, since then the statement itself failed. Only a dead, unchecked idle
// connection leads to the single retry.
std::expected<PgResult, PgError> PgPool::read_with(
    const std::function<std::expected<PgResult, PgError>(PgConnection&)>& reading) {
  {
    auto connection = acquire(false);
    if (!connection) return std::unexpected(connection.error());
    auto result = reading(**connection);
    if (result || !connection->unchecked_ || (*connection)->is_open()) return result;
  }  // the dead one gives back its slot
  auto connection = acquire();
  if (!connection) return std::unexpected(connection.error());
  return reading(**connection);
}

// With workers = 4, the prefix becomes "BEGIN READ ONLY;SET LOCAL parallel_setup_cost =
// 100;...;SET LOCAL max_parallel_workers_per_gather = 4;" and is sent as one script.
std::expected<PgResult, PgError> PgPool::read_in_parallel(std::string_view sql, const Params& params, int workers) {
  std::string begin;
  for (const auto& statement : parallel_read_start(workers)) begin += statement + ";";
  return read_with([&](PgConnection& c) -> std::expected<PgResult, PgError> {
    if (auto began = c.exec_script(begin); !began) return std::unexpected(began.error());
    auto result = c.exec(sql, params);
    // A connection whose transaction could not end is closed when it goes back, not reused.
    auto ended = c.exec_script(result ? "COMMIT" : "ROLLBACK");
    // A failed read returns its own error even when ROLLBACK also fails. A successful read whose
    // COMMIT fails returns the COMMIT error instead.
    if (result && !ended) return std::unexpected(ended.error());
    return result;
  });
}

std::vector<std::string> PgPool::parallel_read_start(int workers) {
  return {"BEGIN READ ONLY", "SET LOCAL parallel_setup_cost = 100", "SET LOCAL parallel_tuple_cost = 0.01",
          "SET LOCAL work_mem = '16MB'",
          "SET LOCAL max_parallel_workers_per_gather = " + std::to_string(std::max(workers, 0))};
}

std::size_t PgPool::open_connections() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::size_t PgPool::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

// A connection is kept only if it is still open, younger than max_lifetime and the pool is not
// stopping. Otherwise its slot is released; either way waiters are woken after the lock is
// dropped.
void PgPool::give_back(PgConnection connection, Clock::time_point opened) {
  const auto now = Clock::now();
  bool keep = connection.is_open() && now - opened < settings_.max_lifetime;
  {
    std::lock_guard lock(mutex_);
    if (keep && !stopping_) idle_.push_back({std::move(connection), opened, now});
    else --open_;
  }
  changed_.notify_all();
}

// An idle connection expires either after idle_timeout since its return or after max_lifetime
// since it was opened, whichever comes first.
bool PgPool::expired(const Idle& idle, Clock::time_point now) const {
  return now - idle.since >= settings_.idle_timeout || now - idle.opened >= settings_.max_lifetime;
}

void PgPool::reap() {
  // The sweep runs every quarter of idle_timeout, bounded to 1..30 s; the default of 600 s gives
  // 150 s, which is clamped to 30 s.
  const auto interval = std::clamp<Clock::duration>(settings_.idle_timeout / 4, std::chrono::seconds(1),
                                                    std::chrono::seconds(30));
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    reaper_wake_.wait_for(lock, interval, [this] { return stopping_; });
    std::vector<Idle> closing;
    const auto now = Clock::now();
    for (auto it = idle_.begin(); it != idle_.end();) {
      // During shutdown, every idle connection is closed, not just the expired ones.
      if (stopping_ || expired(*it, now)) {
        closing.push_back(std::move(*it));
        it = idle_.erase(it);
        --open_;
      } else {
        ++it;
      }
    }
    // Slots were freed, so waiters are woken before the connections are actually closed.
    if (closing.empty()) continue;
    changed_.notify_all();
    lock.unlock();
    closing.clear();  // closes them outside the lock
    lock.lock();
  }
}

}  // namespace db
