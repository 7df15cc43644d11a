/*
 * Checks and records a tenant's presort usage against its plan. The check template runs the tenant
 * read and the daily and monthly usage reads through callables, so the pooled-database overload
 * and the held-connection overload share one path into decide. To check and then record one export
 * without another export slipping in between, a caller takes lock_tenant_presorts, then calls the
 * connection overload of check_presort_quota, then record_presort_usage, all in one transaction.
 * The two overloads of check_presort_quota differ only in where their reads run.
 */
#include "presort/quota.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "db/app_db/connection_reads.hpp"
#include "db/usage.hpp"

namespace presort::quota {
namespace {

using Check = std::expected<PresortQuotaCheck, std::string>;

// The 'presort-quota:' prefix keeps this key apart from the 'imb-serial:' lock of the same tenant,
// so holding one does not block the other.
constexpr std::string_view kLockTenant =
    "SELECT pg_advisory_xact_lock(hashtextextended('presort-quota:' || $1, 0))";

std::optional<std::int32_t> remaining(std::optional<std::int32_t> limit, std::int32_t used) {
  if (!limit) return std::nullopt;
  // The subtraction is done in 64 bits and clamped, so with a limit of 100 and 130 used the result
  // is 0, not negative.
  return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{*limit} - used, 0));
}

bool exceeds(std::optional<std::int32_t> limit, std::int32_t used, std::int32_t requested) {
  // The sum is widened to 64 bits so it cannot overflow. With 90 used, 10 requested and a limit of
  // 100, the total of 100 is not over the limit, so the request is allowed.
  return limit && std::int64_t{used} + requested > *limit;
}

// The check from the three reads, wherever they run.
template <class Tenant, class Used>
Check check(Tenant read_tenant, Used read_used, std::int32_t requested) {
  auto tenant = read_tenant();
  if (!tenant) return std::unexpected(tenant.error().text());
  // A read that succeeds but finds no tenant is reported as an error, not as a refusal.
  if (!*tenant) return std::unexpected(std::string("Tenant not found"));
  auto daily = read_used(false);
  if (!daily) return std::unexpected(daily.error().text());
  auto monthly = read_used(true);
  if (!monthly) return std::unexpected(monthly.error().text());
  // A tenant without a plan is judged by the limits of a default-constructed SubscriptionPlan.
  const models::SubscriptionPlan plan = (*tenant)->plan.value_or(models::SubscriptionPlan{});
  return decide(requested, *daily, plan.max_presorts_daily, *monthly, plan.max_presorts_monthly);
}

}  // namespace

core::Json PresortQuotaCheck::to_json() const {
  return {{"allowed", allowed},
          {"requested_count", requested_count},
          {"daily_used", daily_used},
          {"daily_limit", core::nullable(daily_limit)},
          {"daily_remaining", core::nullable(daily_remaining)},
          {"monthly_used", monthly_used},
          {"monthly_limit", core::nullable(monthly_limit)},
          {"monthly_remaining", core::nullable(monthly_remaining)},
          {"denial_reason", core::nullable(denial_reason)}};
}

PresortQuotaCheck decide(std::int32_t requested, std::int32_t daily_used, std::optional<std::int32_t> daily_limit,
                         std::int32_t monthly_used, std::optional<std::int32_t> monthly_limit) {
  PresortQuotaCheck result{.allowed = true,
                           .requested_count = requested,
                           .daily_used = daily_used,
                           .daily_limit = daily_limit,
                           .daily_remaining = remaining(daily_limit, daily_used),
                           .monthly_used = monthly_used,
                           .monthly_limit = monthly_limit,
                           .monthly_remaining = remaining(monthly_limit, monthly_used)};
  // When both limits are exceeded, only the daily reason is reported.
  if (exceeds(daily_limit, daily_used, requested))
    result.denial_reason = fmt::format("Daily presort limit exceeded. Used: {}, Limit: {}, Requested: {}", daily_used,
                                       *daily_limit, requested);
  else if (exceeds(monthly_limit, monthly_used, requested))
    result.denial_reason = fmt::format("Monthly presort limit exceeded. Used: {}, Limit: {}, Requested: {}",
                                       monthly_used, *monthly_limit, requested);
  // allowed is derived from the reason, which keeps the two consistent.
  result.allowed = !result.denial_reason;
  return result;
}

Check check_presort_quota(const db::AppDatabase& db, std::string_view tenant_id, std::int32_t requested) {
  return check([&] { return db.get_tenant_by_id(tenant_id); },
               [&](bool monthly) {
                 // The flag picks the monthly read; check asks for the daily one first.
                 return monthly ? db.get_usage_this_month(tenant_id, db::usage_event::kPresort)
                                : db.get_usage_today(tenant_id, db::usage_event::kPresort);
               },
               requested);
}

Check check_presort_quota(db::PgConnection& connection, std::string_view tenant_id, std::int32_t requested) {
  return check([&] { return db::get_tenant_by_id_internal(connection, tenant_id); },
               [&](bool monthly) {
                 return db::get_usage_internal(connection, tenant_id, db::usage_event::kPresort, monthly);
               },
               requested);
}

std::expected<void, std::string> record_presort_usage(db::PgConnection& connection, std::string_view tenant_id,
                                                      const std::optional<std::string>& user_id,
                                                      std::int32_t quantity) {
  // The usage event is written on the caller's connection, so it commits or rolls back with the
  // caller's transaction.
  auto recorded = db::record_usage_event_internal(connection, tenant_id, user_id, db::usage_event::kPresort, quantity);
  if (!recorded) return std::unexpected(recorded.error().text());
  return {};
}

std::expected<void, std::string> lock_tenant_presorts(db::PgConnection& connection, std::string_view tenant_id) {
  // The lock is transaction-scoped, so it has no effect unless the connection is inside a
  // transaction.
  if (auto locked = db::exec_on(connection, kLockTenant, {tenant_id}); !locked)
    return std::unexpected(locked.error().text());
  return {};
}

}  // namespace presort::quota
