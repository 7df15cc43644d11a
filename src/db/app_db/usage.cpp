/*
 * Records usage events and sums them per tenant and event type, for the current day or the current
 * billing period, and checks a plan's quota against that sum. Each operation is written once
 * against Exec, so the AppDatabase members run it on the pool and the _internal functions on a
 * connection the caller holds. check_quota loads the tenant with its plan, picks the plan's limit
 * for the event type, sums usage and passes both to evaluate_quota.
 */
#include <algorithm>
#include <functional>

#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"

namespace db {
namespace {

constexpr std::string_view kRecord =
    "INSERT INTO usage_events (id, tenant_id, user_id, event_type, quantity, billing_period, created_at)\n"
    "VALUES ($1, $2, $3, $4, $5, $6, $7)";
// Matches the first ten characters of the created_at text, the date part of an RFC 3339 stamp, so
// usage_day must give the same YYYY-MM-DD form.
constexpr std::string_view kSumToday =
    "SELECT SUM(quantity) FROM usage_events\n"
    "WHERE tenant_id = $1 AND event_type = $2 AND LEFT(created_at, 10) = $3";
// Filters on the billing_period stored at recording time, so an event counts in the period that
// was current when it was recorded.
constexpr std::string_view kSumPeriod =
    "SELECT SUM(quantity) FROM usage_events\n"
    "WHERE tenant_id = $1 AND event_type = $2 AND billing_period = $3";

// Runs one statement: on the pool, or on a connection the caller holds.
using Exec = std::function<std::expected<PgResult, AppDbError>(std::string_view, const Params&)>;

// Both capture by reference: the returned Exec must not outlive the database or the connection.
Exec on_pool(const AppDatabase& db) {
  return [&db](std::string_view sql, const Params& params) { return db.query(sql, params); };
}
Exec on_connection(PgConnection& connection) {
  return [&connection](std::string_view sql, const Params& params) { return exec_on(connection, sql, params); };
}

// Reads one nullable bigint sum. A total of 3000000000 comes back as 2147483647, and a negative
// total below INT32_MIN comes back as INT32_MIN.
std::expected<std::int32_t, AppDbError> sum(const Exec& exec, std::string_view statement, std::string_view tenant_id,
                                            std::string_view event_type, const std::string& period) {
  auto sum = AppDatabase::first_row(exec(statement, {tenant_id, event_type, period}), [](Row& r) { return r.opt_i64(0); });
  if (!sum) return std::unexpected(sum.error());
  std::int64_t total = sum->value_or(std::nullopt).value_or(0);  // no row or NULL: nothing used
  // Held at the ends of the 32-bit range rather than wrapped into a wrong sign.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

std::expected<std::int32_t, AppDbError> used(const Exec& exec, std::string_view tenant_id, std::string_view event_type,
                                             bool monthly) {
  // monthly selects the billing-period sum, otherwise today's; either key comes from this one
  // clock reading.
  const auto now = std::chrono::system_clock::now();
  return monthly ? sum(exec, kSumPeriod, tenant_id, event_type, billing_period(now))
                 : sum(exec, kSumToday, tenant_id, event_type, usage_day(now));
}

std::expected<std::string, AppDbError> record(const Exec& exec, std::string_view tenant_id,
                                              const std::optional<std::string>& user_id, std::string_view event_type,
                                              std::int32_t quantity) {
  // A new random id per event; a failure to make one is reported as a database error before
  // anything is written.
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  // Stored with the event, which kSumPeriod then filters on.
  std::string period = billing_period(std::chrono::system_clock::now());
  std::string created_at = core::now_rfc3339();
  auto result = exec(kRecord, {*id, tenant_id, user_id, event_type, quantity, period, created_at});
  if (!result) return std::unexpected(result.error());
  return *id;
}

std::expected<QuotaCheckResult, AppDbError> check(const Exec& exec, std::string_view tenant_id,
                                                  std::expected<std::optional<models::Tenant>, AppDbError> tenant,
                                                  std::string_view event_type, bool monthly) {
  // A failed tenant lookup passes its error through; a missing tenant or a missing plan becomes
  // NotFound.
  if (!tenant) return std::unexpected(tenant.error());
  if (!*tenant || !(*tenant)->plan) return std::unexpected(AppDbError::not_found());
  QuotaColumn column = quota_column(*(*tenant)->plan, event_type, monthly);
  // No limit column for this event type and period gives a fixed result with all counts zero and
  // false, and usage is not summed.
  if (!column.found) return QuotaCheckResult{0, 0, 0, false};
  auto amount = used(exec, tenant_id, event_type, monthly);
  if (!amount) return std::unexpected(amount.error());
  return evaluate_quota(*amount, column.limit);
}

}  // namespace

std::expected<std::string, AppDbError> AppDatabase::record_usage_event(std::string_view tenant_id,
                                                                       const std::optional<std::string>& user_id,
                                                                       std::string_view event_type,
                                                                       std::int32_t quantity) const {
  return record(on_pool(*this), tenant_id, user_id, event_type, quantity);
}

std::expected<std::int32_t, AppDbError> AppDatabase::get_usage_today(std::string_view tenant_id,
                                                                     std::string_view event_type) const {
  return used(on_pool(*this), tenant_id, event_type, false);
}

std::expected<std::int32_t, AppDbError> AppDatabase::get_usage_this_month(std::string_view tenant_id,
                                                                          std::string_view event_type) const {
  return used(on_pool(*this), tenant_id, event_type, true);
}

std::expected<QuotaCheckResult, AppDbError> AppDatabase::check_quota(std::string_view tenant_id,
                                                                     std::string_view event_type, bool monthly) const {
  // get_tenant_by_id runs first, as the argument, so the tenant read and the usage sum are two
  // separate pool queries.
  return check(on_pool(*this), tenant_id, get_tenant_by_id(tenant_id), event_type, monthly);
}

std::expected<std::int32_t, AppDbError> get_usage_internal(PgConnection& connection, std::string_view tenant_id,
                                                          std::string_view event_type, bool monthly) {
  // Same as the members, on the caller's connection; monthly chooses the billing period over
  // today.
  return used(on_connection(connection), tenant_id, event_type, monthly);
}

std::expected<std::string, AppDbError> record_usage_event_internal(PgConnection& connection,
                                                                  std::string_view tenant_id,
                                                                  const std::optional<std::string>& user_id,
                                                                  std::string_view event_type, std::int32_t quantity) {
  return record(on_connection(connection), tenant_id, user_id, event_type, quantity);
}

}  // namespace db
