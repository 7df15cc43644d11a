/*
 * Builds the one INSERT that writes the standard plans. It puts the shared column head and the dev
 * row, both defined in shared_statements.cpp, together with the four rows defined here, then ends
 * with an upsert tail. The free, starter, pro and enterprise rows each carry id, name and
 * description, then 19 values in the column order of kInsertPlan.
 */
#include "db/app_db/scripts.hpp"
#include "db/app_db/shared_statements.hpp"

namespace db::scripts {
namespace {

// In each row the tenth number is max_storage_mb: free stores 100, which storage_limit_bytes turns
// into 104857600 bytes. Enterprise has NULL in every limit and price, which that function reports
// as no byte limit.
const std::string_view kOtherPlans[] = {
    "('free', 'Free', 'Get started with basic features', 0, 0, 1, 10, 50, 0, 0, 0, 0, 100, 0, 3, 5, 0, 1, 0, 0, "
    "false, 1)",
    "('starter', 'Starter', 'Perfect for solo practitioners', 4900, 47000, 3, 50, 500, 10, 50, 10, 50, 500, 1, 10, "
    "25, 10, 100, 500, 5000, false, 3)",
    "('pro', 'Professional', 'For growing law firms', 14900, 143000, 10, 200, 2000, 50, 250, 50, 250, 2048, 5, 50, "
    "100, 50, 500, 2500, 25000, true, 4)",
    "('enterprise', 'Enterprise', 'Unlimited access for large organizations', NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, true, 5)",
};

// Running the seed again does not fail on the primary key: the row for that id is updated instead.
// Every column except id is replaced, so editing a value here changes existing databases the next
// time the seed runs.
const std::string_view kOverwrite = R"SQL(
ON CONFLICT (id) DO UPDATE SET
name = EXCLUDED.name,
description = EXCLUDED.description,
price_monthly_cents = EXCLUDED.price_monthly_cents,
price_yearly_cents = EXCLUDED.price_yearly_cents,
max_users = EXCLUDED.max_users,
max_leads_daily = EXCLUDED.max_leads_daily,
max_leads_monthly = EXCLUDED.max_leads_monthly,
max_enrichments_daily = EXCLUDED.max_enrichments_daily,
max_enrichments_monthly = EXCLUDED.max_enrichments_monthly,
max_address_validations_daily = EXCLUDED.max_address_validations_daily,
max_address_validations_monthly = EXCLUDED.max_address_validations_monthly,
max_storage_mb = EXCLUDED.max_storage_mb,
max_webhooks = EXCLUDED.max_webhooks,
max_saved_searches = EXCLUDED.max_saved_searches,
max_exports_daily = EXCLUDED.max_exports_daily,
max_ai_generations_daily = EXCLUDED.max_ai_generations_daily,
max_ai_generations_period = EXCLUDED.max_ai_generations_period,
max_presorts_daily = EXCLUDED.max_presorts_daily,
max_presorts_monthly = EXCLUDED.max_presorts_monthly,
api_access_enabled = EXCLUDED.api_access_enabled,
sort_order = EXCLUDED.sort_order)SQL";

}  // namespace

// The five rows in the order free, dev, starter, pro, enterprise.
const std::string& seed_plans_statement() {
  // Separators go only between rows. Nothing goes after the enterprise row, because kOverwrite
  // follows it directly. The sort_order values 1 to 5 follow this same row order.
  static const std::string statement =
      join({kInsertPlan, "VALUES\n", kOtherPlans[0], ",\n", kDevPlanValues, ",\n", kOtherPlans[1], ",\n",
            kOtherPlans[2], ",\n", kOtherPlans[3], kOverwrite});
  // The string is a function-local static, so the reference stays valid for the rest of the
  // program.
  return statement;
}

}  // namespace db::scripts
