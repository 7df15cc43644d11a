// The presort allowance of a tenant's plan per UTC day and billing month: the check of a
// request against both limits, the recording of presorted pieces as usage, and the lock that
// makes one export's check and record a single step against the tenant's other exports.
// Safe from any thread; a connection passed in is used by the calling thread alone.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "db/app_database.hpp"
#include "db/pg_connection.hpp"

namespace presort::quota {

struct PresortQuotaCheck {
  bool allowed = false;
  std::int32_t requested_count = 0;
  std::int32_t daily_used = 0;
  std::optional<std::int32_t> daily_limit;      // empty: unlimited
  std::optional<std::int32_t> daily_remaining;  // limit - used, never below 0; empty: unlimited
  std::int32_t monthly_used = 0;
  std::optional<std::int32_t> monthly_limit;
  std::optional<std::int32_t> monthly_remaining;
  std::optional<std::string> denial_reason;  // empty exactly when allowed

  core::Json to_json() const;
};

// The decision for `requested` more pieces, daily limit before monthly; a request that
// exactly reaches a limit is allowed. Pure.
PresortQuotaCheck decide(std::int32_t requested, std::int32_t daily_used, std::optional<std::int32_t> daily_limit,
                         std::int32_t monthly_used, std::optional<std::int32_t> monthly_limit);

// The tenant's plan limits and "presort" usage against `requested`. Errors: "Tenant not
// found", or the AppDbError's display text of a failed read. A refusal is no error.
std::expected<PresortQuotaCheck, std::string> check_presort_quota(const db::AppDatabase& db, std::string_view tenant_id,
                                                                  std::int32_t requested);
// The same on a connection the caller holds (inside its transaction).
std::expected<PresortQuotaCheck, std::string> check_presort_quota(db::PgConnection& connection,
                                                                  std::string_view tenant_id, std::int32_t requested);

// One "presort" usage event of `quantity` (0 included), on a connection the caller holds
// (inside its transaction); the error is the display text.
std::expected<void, std::string> record_presort_usage(db::PgConnection& connection, std::string_view tenant_id,
                                                      const std::optional<std::string>& user_id, std::int32_t quantity);

// Waits for, then holds until the end of the connection's transaction, the tenant's presort
// lock (a database advisory lock, so it holds across processes too).
std::expected<void, std::string> lock_tenant_presorts(db::PgConnection& connection, std::string_view tenant_id);

}  // namespace presort::quota
