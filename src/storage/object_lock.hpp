// Serialises the changes of one stored object of a tenant (uploads, overwrites, deletes)
// across threads and processes, so the usage counters see each change once: a lease row in
// `storage_object_locks`, taken before the object is looked at and given back when the
// change is recorded. A lease left by a program that ended lapses after kLease. No
// connection is held while the lease is; any thread may take one.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "db/app_database.hpp"

namespace storage {

class ObjectLock {
 public:
  static constexpr std::chrono::minutes kLease{15};

  // Waits until no other holder has the tenant's object at `path` (slashes at either end do
  // not count), then holds it. Fails with "Database error: ..." or, after kLease of waiting,
  // "Another change of <path> is still running".
  static std::expected<ObjectLock, std::string> acquire(const db::AppDatabase& db, std::string_view tenant_id,
                                                        std::string_view path);

  ObjectLock(ObjectLock&& other) noexcept;
  ObjectLock& operator=(ObjectLock&&) = delete;
  ObjectLock(const ObjectLock&) = delete;
  ObjectLock& operator=(const ObjectLock&) = delete;
  // Gives the lease back (a failure to do so leaves it to lapse).
  ~ObjectLock();

 private:
  ObjectLock(const db::AppDatabase& db, std::string tenant_id, std::string key, std::string holder)
      : db_(&db), tenant_id_(std::move(tenant_id)), key_(std::move(key)), holder_(std::move(holder)) {}

  const db::AppDatabase* db_;
  std::string tenant_id_, key_, holder_;
};

}  // namespace storage
