/*
 * Builds the developer console's quota lines from three reads: the plan limits (kLimits), the
 * usage event sums for today and this month (kUsage) and the AI quota record (kAiUsage).
 * tenant_quotas merges these line by line through the kLines table. all_claim_quotas builds the
 * lead-claim line for a page of tenants in one query. reset_quota deletes usage events and clears
 * the AI period count. Days are UTC "YYYY-MM-DD" text from current_day, compared with the first
 * ten characters of created_at.
 */
#include "dev/quota_store.hpp"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/utc_time.hpp"

namespace dev {
namespace {

// The plan columns of the lines, in the order the limits query selects them.
constexpr std::string_view kLimits =
    "SELECT t.name, p.max_leads_daily, p.max_leads_monthly, p.max_enrichments_daily, p.max_enrichments_monthly,\n"
    "p.max_exports_daily, p.max_address_validations_daily, p.max_address_validations_monthly,\n"
    "p.max_presorts_daily, p.max_presorts_monthly, p.max_ai_generations_daily, p.max_ai_generations_period\n"
    "FROM tenants t\n"
    "LEFT JOIN subscription_plans p ON COALESCE(t.plan_id, 'free') = p.id\n"
    "WHERE t.id = $1";

// $2 is today and $3 the first of the month, both as "YYYY-MM-DD" text; as plain text that prefix
// sorts in date order. For example, an event from earlier this month adds only to monthly, while
// one from today adds to both.
constexpr std::string_view kUsage =
    "SELECT event_type,\n"
    "COALESCE(SUM(CASE WHEN LEFT(created_at, 10) = $2 THEN quantity ELSE 0 END), 0) as daily,\n"
    "COALESCE(SUM(CASE WHEN LEFT(created_at, 10) >= $3 THEN quantity ELSE 0 END), 0) as monthly\n"
    "FROM usage_events\n"
    "WHERE tenant_id = $1 AND event_type IN ('lead_claim', 'enrichment', 'export', 'address_validation', 'presort')\n"
    "GROUP BY event_type";

// The AI period's count (0 once the period is due for its reset) and the generations
// completed since the start of today (UTC).
constexpr std::string_view kAiUsage =
    "SELECT CASE WHEN q.next_reset_at IS NOT NULL AND q.next_reset_at <= $2 THEN 0\n"
    "ELSE COALESCE(q.generations_used, 0) END,\n"
    "(SELECT COUNT(*) FROM ai_generation_history h WHERE h.tenant_id = $1 AND h.status = 'completed'\n"
    " AND CAST(h.created_at AS timestamptz) >= CAST($3 AS timestamptz))\n"
    "FROM ai_generation_quota q WHERE q.tenant_id = $1";

// Uses the same day and month-start tests as kUsage, but only for lead claims and through
// per-tenant subqueries. A tenant with no claims therefore still appears, with 0 for both sums. $3
// and $4 page the result.
constexpr std::string_view kAllClaims =
    "SELECT t.id, t.name, p.max_leads_daily, p.max_leads_monthly,\n"
    "COALESCE((SELECT SUM(quantity) FROM usage_events WHERE tenant_id = t.id AND event_type = 'lead_claim'\n"
    " AND LEFT(created_at, 10) = $1), 0) as daily_claims,\n"
    "COALESCE((SELECT SUM(quantity) FROM usage_events WHERE tenant_id = t.id AND event_type = 'lead_claim'\n"
    " AND LEFT(created_at, 10) >= $2), 0) as monthly_claims\n"
    "FROM tenants t\n"
    "LEFT JOIN subscription_plans p ON COALESCE(t.plan_id, 'free') = p.id\n"
    "ORDER BY monthly_claims DESC LIMIT $3 OFFSET $4";

// A reset works by deleting the events themselves, since kUsage recomputes the sums from whatever
// rows remain.
constexpr std::string_view kDeleteToday =
    "DELETE FROM usage_events WHERE tenant_id = $1 AND event_type = $2 AND LEFT(created_at, 10) = $3";
// The month-start bound includes today, so a monthly reset also clears the daily figure.
constexpr std::string_view kDeleteMonth =
    "DELETE FROM usage_events WHERE tenant_id = $1 AND event_type = $2 AND LEFT(created_at, 10) >= $3";
// Only the period count is zeroed and ai_generation_history is kept, which is why ai_usage caps
// the daily figure by the period count.
constexpr std::string_view kResetAi =
    "UPDATE ai_generation_quota SET generations_used = 0, updated_at = CURRENT_TIMESTAMP WHERE tenant_id = $1";

// A line: its type and the positions of its limits in kLimits (0: none).
struct Line {
  std::string_view type;
  // Index into Plan::limits. Position 0 is never filled, so pointing at it yields an empty limit.
  int daily_limit;
  int monthly_limit;
};
// This table's order is the order of the answer's lines. Export has no monthly column, so its
// monthly position is 0.
constexpr Line kLines[] = {
    {"lead_claim", 1, 2}, {"enrichment", 3, 4}, {"export", 5, 0},
    {"address_validation", 6, 7}, {"presort", 8, 9}, {kAiGenerationQuota, 10, 11},
};

struct Day {
  std::string today;        // "%Y-%m-%d"
  std::string month_start;  // "%Y-%m-01"
};
// Both strings come from one clock reading, so today and the month start always belong to the same
// month.
Day current_day() {
  const auto now = std::chrono::system_clock::now();
  return {core::utc_date(now), core::utc_month(now) + "-01"};
}

struct Usage {
  std::int64_t daily = 0;
  std::int64_t monthly = 0;
};

struct Plan {
  std::string name;
  // Sized 12 to mirror the positions of kLimits' select list, where position 0 is the tenant name
  // rather than a limit.
  std::optional<std::int32_t> limits[12];  // by position in kLimits; [0] unused
};

DbResult<std::vector<std::pair<std::string, Usage>>> event_usage(const db::AppDatabase& db, std::string_view tenant_id,
                                                                 const Day& day) {
  // Only event types that have rows come back. tenant_quotas reads a missing type as zero usage.
  return db::AppDatabase::all_rows(db.query(kUsage, {tenant_id, day.today, day.month_start}), [](db::Row& r) {
    return std::pair{r.text(0), Usage{r.i64(1), r.i64(2)}};
  });
}

DbResult<Usage> ai_usage(const db::AppDatabase& db, std::string_view tenant_id, const Day& day) {
  // $2 (today's date) decides whether the period is due for reset. $3 is midnight UTC today for
  // the timestamptz comparison. The lambda swaps the columns: daily becomes the completed-history
  // count and monthly the period count.
  auto row = db.query_one(kAiUsage, {tenant_id, day.today, day.today + "T00:00:00+00:00"},
                          [](db::Row& r) { return Usage{r.i64(1), r.i64(0)}; });
  if (!row) return std::unexpected(row.error());
  // With no quota row for the tenant, both counts are 0. After the cap below, 5 completions today
  // against a period count of 2 shows daily 2.
  Usage usage = row->value_or(Usage{});
  // A reset clears the period's count, not the history: today's generations count only as
  // far as the period still counts them.
  usage.daily = std::min(usage.daily, usage.monthly);
  return usage;
}

}  // namespace

DbResult<std::vector<DevQuotaInfo>> tenant_quotas(const db::AppDatabase& db, std::string_view tenant_id) {
  // The plan is left-joined, so a tenant whose plan id (or 'free' when it is null) names no plan
  // still gives a row, with every limit empty. Only a missing tenant gives no row at all.
  auto plan = db.query_one(kLimits, {tenant_id}, [](db::Row& r) {
    Plan p{.name = r.text(0)};
    for (int i = 1; i < 12; ++i) p.limits[i] = r.opt_i32(i);
    return p;
  });
  if (!plan) return std::unexpected(plan.error());
  // The absent row is the unknown-tenant case, reported before any usage is read.
  if (!*plan) return std::unexpected(db::AppDbError::not_found());
  const Day day = current_day();
  auto events = event_usage(db, tenant_id, day);
  if (!events) return std::unexpected(events.error());
  auto ai = ai_usage(db, tenant_id, day);
  if (!ai) return std::unexpected(ai.error());

  std::vector<DevQuotaInfo> lines;
  for (const Line& line : kLines) {
    Usage usage;
    // The AI line starts from the quota record. The loop below overrides a line only when its type
    // appears in kUsage's result, and kUsage does not query ai_generation.
    if (line.type == kAiGenerationQuota) usage = *ai;
    for (const auto& [type, sums] : *events)
      if (type == line.type) usage = sums;
    if (line.monthly_limit == 0) usage.monthly = 0;  // exports have no monthly quota
    // Daily positions are all non-zero, so every daily limit reads a real column. A monthly
    // position of 0 yields no limit.
    lines.push_back({.tenant_id = std::string(tenant_id),
                     .tenant_name = (*plan)->name,
                     .quota_type = std::string(line.type),
                     .daily_usage = usage.daily,
                     .daily_limit = (*plan)->limits[line.daily_limit],
                     .monthly_usage = usage.monthly,
                     .monthly_limit = line.monthly_limit ? (*plan)->limits[line.monthly_limit] : std::nullopt});
  }
  return lines;
}

DbResult<std::vector<DevQuotaInfo>> all_claim_quotas(const db::AppDatabase& db, std::int32_t limit,
                                                     std::int32_t offset) {
  const Day day = current_day();
  // limit and offset reach SQL as given. Columns 2 and 3 are the plan's lead limits, and 4 and 5
  // are the claim sums.
  return db::AppDatabase::all_rows(
      db.query(kAllClaims, {day.today, day.month_start, limit, offset}), [](db::Row& r) {
        return DevQuotaInfo{.tenant_id = r.text(0),
                            .tenant_name = r.text(1),
                            .quota_type = "lead_claim",
                            .daily_usage = r.i64(4),
                            .daily_limit = r.opt_i32(2),
                            .monthly_usage = r.i64(5),
                            .monthly_limit = r.opt_i32(3)};
      });
}

// Runs the daily delete, then the monthly delete, then the AI reset, each committing alone. The
// first failure returns at once and leaves the earlier statements applied. With neither flag set,
// nothing runs.
DbResult<void> reset_quota(const db::AppDatabase& db, const DevResetQuotaRequest& request) {
  const Day day = current_day();
  if (request.reset_daily)
    if (auto done = execute(db, kDeleteToday, {request.tenant_id, request.quota_type, day.today}); !done) return done;
  if (request.reset_monthly)
    if (auto done = execute(db, kDeleteMonth, {request.tenant_id, request.quota_type, day.month_start}); !done)
      return done;
  // Either flag clears the whole AI period count, since that record holds no separate daily
  // figure.
  if (request.quota_type == kAiGenerationQuota && (request.reset_daily || request.reset_monthly))
    return execute(db, kResetAi, {request.tenant_id});
  return {};
}

}  // namespace dev
