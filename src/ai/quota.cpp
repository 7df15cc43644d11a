/*
 * Keeps each tenant's AI generation quota row in step with its subscription plan and charges
 * generations against it. get_quota runs a fixed sequence: read the plan's limit, insert the row
 * if it is missing, read the limit again and copy it onto the row, start a new period when the
 * reset date has passed, then read the status back. consume_quota calls get_quota first and
 * refuses early when nothing is left. It then charges through one conditional UPDATE, and when
 * that UPDATE finds no room it reads the status again to report the numbers. Dates are UTC
 * calendar dates held as text.
 */
#include "ai/quota.hpp"

#include <chrono>

#include "ai/statements.hpp"
#include "core/utc_time.hpp"

namespace ai {
namespace {

using std::chrono::days;

// Used when a row's reset_period_days is NULL; kInit writes the same 180 as a literal, so the two
// change together.
constexpr std::int32_t kPeriodDays = 180;

// The LEFT JOIN still gives a row for a tenant without a plan, with p.id NULL, which
// get_plan_ai_limit reads as an unknown plan; column 0 is not read.
constexpr std::string_view kPlanLimit =
    "SELECT t.id, p.id, p.max_ai_generations_period FROM tenants t "
    "LEFT JOIN subscription_plans p ON p.id = t.plan_id WHERE t.id = $1";
// ON CONFLICT DO NOTHING leaves an existing row's count, limit and dates as they are, so only a
// tenant's first call sets them here.
constexpr std::string_view kInit =
    "INSERT INTO ai_generation_quota (tenant_id, generations_used, generations_limit, reset_period_days, "
    "last_reset_at, next_reset_at, created_at, updated_at) "
    "VALUES ($1, 0, $2, 180, NULL, $3, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP) ON CONFLICT (tenant_id) DO NOTHING";
constexpr std::string_view kSync =
    "UPDATE ai_generation_quota SET generations_limit = $2, updated_at = CURRENT_TIMESTAMP WHERE tenant_id = $1";
// A row comes back only when the period is due; a row whose next_reset_at is NULL is never reset.
constexpr std::string_view kDue =
    "SELECT next_reset_at, reset_period_days FROM ai_generation_quota "
    "WHERE tenant_id = $1 AND next_reset_at IS NOT NULL AND next_reset_at <= $2";
constexpr std::string_view kReset =
    "UPDATE ai_generation_quota SET generations_used = 0, last_reset_at = $2, next_reset_at = $3, "
    "updated_at = CURRENT_TIMESTAMP WHERE tenant_id = $1";
constexpr std::string_view kStatus =
    "SELECT generations_used, generations_limit, next_reset_at FROM ai_generation_quota WHERE tenant_id = $1";
// A NULL limit means unlimited, so the count always rises; otherwise a count of 5 against a limit
// of 5 matches no row and nothing is returned.
constexpr std::string_view kCharge =
    "UPDATE ai_generation_quota SET generations_used = COALESCE(generations_used, 0) + 1, "
    "updated_at = CURRENT_TIMESTAMP WHERE tenant_id = $1 "
    "AND (generations_limit IS NULL OR COALESCE(generations_used, 0) < generations_limit) "
    "RETURNING generations_used, generations_limit";

// The UTC calendar date `count` days from now; days(0) is today.
std::string date_in(days count) { return core::utc_date(std::chrono::system_clock::now() + count); }

// Never negative: a used count of 7 against a limit of 5 gives 0, not -2; no limit gives none.
std::optional<std::int32_t> remaining_of(std::int32_t used, std::optional<std::int32_t> limit) {
  if (!limit) return std::nullopt;
  return std::max(*limit - used, 0);
}

// The outer optional is empty when no row is due; the inner one is the row's period, NULL giving
// 180. The next reset is counted from today, not from the missed date, so a period overdue by 10
// days still runs 180 days from now.
std::expected<void, AiError> reset_quota_if_needed(const db::AppDatabase& db, std::string_view tenant_id) {
  const std::string today = date_in(days(0));
  auto due = db.query_one(kDue, {tenant_id, today}, [](db::Row& r) { return r.opt_i32(1); });
  if (!due) return std::unexpected(database_error(due.error()));
  if (!*due) return {};
  const std::int32_t period = (**due).value_or(kPeriodDays);
  return run_statement(db, kReset, {tenant_id, today, date_in(days(period))});
}

}  // namespace

// Absent optionals are written as JSON null.
core::Json QuotaStatus::to_json() const {
  return core::Json{{"generations_used", generations_used},
                    {"generations_limit", core::nullable(generations_limit)},
                    {"remaining", core::nullable(remaining)},
                    {"can_generate", can_generate},
                    {"next_reset_at", core::nullable(next_reset_at)}};
}

// No tenant row, or a tenant whose plan id is NULL, gives a limit of 1; a known plan with a NULL
// limit gives none, meaning unlimited.
std::expected<std::optional<std::int32_t>, AiError> get_plan_ai_limit(const db::AppDatabase& db,
                                                                      std::string_view tenant_id) {
  struct Row {
    std::optional<std::string> plan;
    std::optional<std::int32_t> limit;
  };
  auto row = db.query_one(kPlanLimit, {tenant_id}, [](db::Row& r) { return Row{r.opt_text(1), r.opt_i32(2)}; });
  if (!row) return std::unexpected(database_error(row.error()));
  if (!*row || !(*row)->plan) return std::optional<std::int32_t>(1);
  return (*row)->limit;
}

std::expected<QuotaStatus, AiError> get_quota(const db::AppDatabase& db, std::string_view tenant_id) {
  auto limit = get_plan_ai_limit(db, tenant_id);
  if (!limit) return std::unexpected(limit.error());
  // The first limit only seeds a new row, since the insert does nothing when the row exists.
  if (auto done = run_statement(db, kInit, {tenant_id, *limit, date_in(days(kPeriodDays))}); !done)
    return std::unexpected(done.error());
  limit = get_plan_ai_limit(db, tenant_id);
  if (!limit) return std::unexpected(limit.error());
  // kSync overwrites the limit of an existing row, so a plan change takes effect on the next read.
  if (auto done = run_statement(db, kSync, {tenant_id, *limit}); !done) return std::unexpected(done.error());
  // The reset runs before the status is read, so a due period reports 0 used rather than the old
  // count.
  if (auto done = reset_quota_if_needed(db, tenant_id); !done) return std::unexpected(done.error());

  auto row = db.query_one(kStatus, {tenant_id}, [](db::Row& r) {
    const std::int32_t used = r.opt_i32(0).value_or(0);
    const std::optional<std::int32_t> lim = r.opt_i32(1);
    // can_generate needs room for one more: used 3 of a limit of 3 gives false, and no limit
    // always gives true.
    return QuotaStatus{used, lim, remaining_of(used, lim), !lim || *lim - used > 0, r.opt_text(2)};
  });
  if (!row) return std::unexpected(database_error(row.error()));
  // When no quota row reads back, the status is 0 used of a limit of 1.
  if (!*row) return QuotaStatus{0, 1, 1, true, std::nullopt};
  return **row;
}

std::expected<std::optional<std::int32_t>, AiError> consume_quota(const db::AppDatabase& db,
                                                                  std::string_view tenant_id) {
  auto status = get_quota(db, tenant_id);
  if (!status) return std::unexpected(status.error());
  auto exhausted = [&] {
    // The limit falls back to 0 only for the message; an unlimited status never reaches this
    // check.
    return AiError::quota_exceeded(status->generations_used, status->generations_limit.value_or(0));
  };
  // Refusing here spares the UPDATE when the status already shows no room.
  if (!status->can_generate) return std::unexpected(exhausted());
  // The check and the count are one statement: no row comes back when the limit is reached.
  auto charged = db.query_one(kCharge, {tenant_id}, [](db::Row& r) {
    const std::int32_t used = r.i32(0);
    return remaining_of(used, r.opt_i32(1));
  });
  if (!charged) return std::unexpected(database_error(charged.error()));
  // No row means another generation took the last unit after get_quota; the quota is read again so
  // the error carries the current numbers.
  if (!*charged) {
    auto now = get_quota(db, tenant_id);
    if (!now) return std::unexpected(now.error());
    return std::unexpected(AiError::quota_exceeded(now->generations_used, now->generations_limit.value_or(0)));
  }
  // Generations left after this one, e.g. a limit of 10 with the count now at 4 gives 6; none when
  // unlimited.
  return **charged;
}

}  // namespace ai
