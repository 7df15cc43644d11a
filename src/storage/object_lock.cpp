/*
 * Takes a per-object lease in the database under a fresh holder id. It inserts a row, or
 * overwrites one whose expiry has passed, and the statement returns a row only when this holder
 * got the lease. acquire retries with growing pauses until the lease is taken or kLease has
 * passed. The destructor deletes the row, but only while the row still names this holder.
 */
#include "storage/object_lock.hpp"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/uuid.hpp"
#include "storage/paths.hpp"

namespace storage {
namespace {

// Taken when free or when its holder's lease has lapsed.
constexpr std::string_view kTake =
    "INSERT INTO storage_object_locks (tenant_id, object_key, holder, expires_at)\n"
    "VALUES ($1, $2, $3, now() + CAST($4 AS DOUBLE PRECISION) * INTERVAL '1 second')\n"
    "ON CONFLICT (tenant_id, object_key) DO UPDATE SET holder = EXCLUDED.holder, expires_at = EXCLUDED.expires_at\n"
    "WHERE storage_object_locks.expires_at < now()\n"
    "RETURNING holder";
constexpr std::string_view kGiveBack =
    "DELETE FROM storage_object_locks WHERE tenant_id = $1 AND object_key = $2 AND holder = $3";

}  // namespace

std::expected<ObjectLock, std::string> ObjectLock::acquire(const db::AppDatabase& db, std::string_view tenant_id,
                                                           std::string_view path) {
  // Each acquire gets a new holder id, so a second acquire of the same path from the same thread
  // waits like any other.
  auto holder = core::new_uuid_v4();
  if (!holder) return std::unexpected(holder.error());
  const std::string key(trim_slashes(path));
  const auto lease_secs = static_cast<double>(std::chrono::seconds(kLease).count());
  const auto give_up = std::chrono::steady_clock::now() + kLease;
  // The other holder's change is one upload or delete: look again soon, then less often.
  std::chrono::milliseconds pause{5};
  for (;;) {
    auto taken = db.query(kTake, {tenant_id, key, *holder, lease_secs});
    if (!taken) return std::unexpected(taken.error().text());
    if (taken->rows() > 0) return ObjectLock(db, std::string(tenant_id), key, std::move(*holder));
    if (std::chrono::steady_clock::now() > give_up)
      return std::unexpected("Another change of " + key + " is still running");
    std::this_thread::sleep_for(pause);
    // The pauses run 5, 10, 20, 40, 80 and 160 ms, then stay at 200 ms.
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
}

ObjectLock::ObjectLock(ObjectLock&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      tenant_id_(std::move(other.tenant_id_)),
      key_(std::move(other.key_)),
      holder_(std::move(other.holder_)) {}

ObjectLock::~ObjectLock() {
  // The holder condition means a lease that lapsed and was then taken by another is not deleted
  // here.
  if (db_) (void)db_->query(kGiveBack, {tenant_id_, key_, holder_});
}

}  // namespace storage
