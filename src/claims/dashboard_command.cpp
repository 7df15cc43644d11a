/*
 * Gathers the dashboard counters for the session's tenant: the total of its claimed leads from the
 * claim store, its usage counts for today and this month, and the limits of the plan that was read
 * with the tenant. Each read must succeed; the first that fails ends the command with its error
 * text. The answer is one DashboardStats turned into JSON.
 */
#include "claims/dashboard_command.hpp"

#include "auth/current_user.hpp"
#include "claims/store.hpp"
#include "command/app_state.hpp"
#include "db/usage_stats.hpp"
#include "models/dashboard_stats.hpp"

namespace claims {

app::CommandResult get_dashboard_stats_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  // The session's tenant comes read with its plan: the limits are taken from it.
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const models::Tenant& tenant = current->second;
  // The total of all the tenant's claims; no list filter applies here.
  auto total = get_claimed_leads_total(db, tenant.id);
  if (!total) return std::unexpected(total.error().text());
  auto used = db::get_usage_stats(db, tenant.id);
  if (!used) return std::unexpected(used.error().text());

  // No plan row: every limit is empty, that is unlimited, and is passed on as such.
  const models::SubscriptionPlan plan = tenant.plan.value_or(models::SubscriptionPlan{});
  // Exports have only a daily count and a daily limit. Every other metered action pairs its counts
  // for today and this month with its daily and monthly limits.
  const models::DashboardStats stats{
      .total_claimed = *total,
      .claimed_today = used->claims_today,
      .claimed_this_month = used->claims_this_month,
      .daily_limit = plan.max_leads_daily,
      .monthly_limit = plan.max_leads_monthly,
      .enrichments_today = used->enrichments_today,
      .enrichments_this_month = used->enrichments_this_month,
      .enrichments_daily_limit = plan.max_enrichments_daily,
      .enrichments_monthly_limit = plan.max_enrichments_monthly,
      .validations_today = used->validations_today,
      .validations_this_month = used->validations_this_month,
      .validations_daily_limit = plan.max_address_validations_daily,
      .validations_monthly_limit = plan.max_address_validations_monthly,
      .exports_today = used->exports_today,
      .exports_daily_limit = plan.max_exports_daily,
      .presorts_today = used->presorts_today,
      .presorts_this_month = used->presorts_this_month,
      .presorts_daily_limit = plan.max_presorts_daily,
      .presorts_monthly_limit = plan.max_presorts_monthly,
  };
  return stats.to_json();
}

}  // namespace claims
