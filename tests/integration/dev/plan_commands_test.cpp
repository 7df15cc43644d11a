// Plans through the developer console: the seeded plans with their tenant counts, creation
// with unset limits stored as NULL, updates that tell a limit sent as null from an absent
// one, unknown ids, and assigning a plan to a tenant.
#include "dev_console.hpp"
#include "support/json_records.hpp"

namespace {

using core::Json;
using testing_support::keys_of;

// The keys every plan answer carries: the plan columns under their console names plus
// tenant_count. The console's max_ai_generations_monthly is stored as max_ai_generations_period,
// as the stored() query shows.
const std::vector<std::string> kPlanKeys = {
    "id",
    "name",
    "max_leads_daily",
    "max_leads_monthly",
    "max_enrichments_daily",
    "max_enrichments_monthly",
    "max_exports_daily",
    "max_address_validations_daily",
    "max_address_validations_monthly",
    "max_ai_generations_daily",
    "max_ai_generations_monthly",
    "max_presorts_daily",
    "max_presorts_monthly",
    "storage_enabled",
    "max_storage_mb",
    "tenant_count",
};

class DevPlans : public testing_support::DevConsole {
 protected:
  // The stored columns of a plan, as one text.
  std::string stored(const std::string& id) {
    // concat_ws skips NULL arguments, which would shift the remaining values left. COALESCE keeps
    // each of the six positions, giving text like "Trial,NULL,NULL,NULL,false,NULL".
    return app().scalar(
        "SELECT concat_ws(',', name, COALESCE(max_leads_daily::text, 'NULL'), COALESCE(max_leads_monthly::text, 'NULL'),"
        " COALESCE(max_ai_generations_period::text, 'NULL'), COALESCE(storage_enabled::text, 'NULL'),"
        " COALESCE(max_storage_mb::text, 'NULL')) FROM subscription_plans WHERE id = $1",
        {id});
  }
};

TEST_F(DevPlans, ListsTheSeededPlansByNameWithTheirTenantCounts) {
  const Json plans = ok("dev_list_plans")["plans"];
  std::vector<std::string> names;
  for (const auto& plan : plans) names.push_back(plan["name"]);
  // The list is ordered by name.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << plans;
  // Fatal here, because the next line reads plans[0].
  ASSERT_FALSE(plans.empty());
  EXPECT_EQ(keys_of(plans[0]), kPlanKeys);
  // Olive's and Dana's tenants are on "free"; the system tenant too.
  const std::string free_tenants = app().scalar("SELECT COUNT(*) FROM tenants WHERE plan_id = 'free'");
  // The free plan's count must match a direct count of tenants on "free".
  for (const auto& plan : plans) {
    if (plan["id"] == "free") { EXPECT_EQ(std::to_string(plan["tenant_count"].get<long long>()), free_tenants); }
  }
  const Json free = ok("dev_get_plan", {{"planId", "free"}});
  // Seeded limits of the free plan.
  EXPECT_EQ(free["max_leads_daily"], 10);
  EXPECT_EQ(free["max_exports_daily"], 5);
  // An unknown plan id is an error, not a null answer.
  EXPECT_EQ(err("dev_get_plan", {{"planId", "platinum"}}), "Plan not found");
}

TEST_F(DevPlans, CreatesAPlanWhoseUnsentLimitsAreUnlimitedNotTheColumnDefaults) {
  const Json bare = ok("dev_create_plan", {{"request", {{"name", "Trial"}}}});
  EXPECT_EQ(keys_of(bare), kPlanKeys);
  EXPECT_EQ(bare["name"], "Trial");
  // Every limit not sent comes back null (unlimited), not the column default.
  for (const auto& key : kPlanKeys) {
    if (key.starts_with("max_")) { EXPECT_TRUE(bare[key].is_null()) << key; }
  }
  EXPECT_EQ(bare["storage_enabled"], false);
  EXPECT_EQ(bare["tenant_count"], 0);
  // storage_enabled is stored as false, while each limit is stored as NULL.
  EXPECT_EQ(stored(bare["id"].get<std::string>()), "Trial,NULL,NULL,NULL,false,NULL");

  // Plan names need not be unique; this second "Trial" gets its own id. Zero and negative limits
  // are stored exactly as sent.
  const Json full = ok("dev_create_plan", {{"request",
                                            {{"name", "Trial"},
                                             {"max_leads_daily", 0},
                                             {"max_leads_monthly", -5},
                                             {"max_ai_generations_monthly", 500},
                                             {"storage_enabled", true},
                                             {"max_storage_mb", 2048}}}});
  EXPECT_NE(full["id"], bare["id"]);
  EXPECT_EQ(full["max_leads_daily"], 0);
  EXPECT_EQ(full["max_ai_generations_monthly"], 500);
  // The 500 sent as max_ai_generations_monthly lands in the fourth stored position, the period
  // column.
  EXPECT_EQ(stored(full["id"].get<std::string>()), "Trial,0,-5,500,true,2048");
  EXPECT_EQ(ok("dev_get_plan", {{"planId", full["id"]}}), full);
  // 2147483648 is one past the largest 32-bit value, so decoding refuses it before anything is
  // stored.
  EXPECT_EQ(err("dev_create_plan", {{"request", {{"name", "X"}, {"max_leads_daily", 2147483648LL}}}}),
            "invalid args `request` for command `dev_create_plan`: invalid value: integer `2147483648`, expected i32");
}

TEST_F(DevPlans, AnUpdateChangesOnlyWhatItCarriesAndANullLimitBecomesUnlimited) {
  const std::string id = ok("dev_create_plan", {{"request",
                                                 {{"name", "Team"},
                                                  {"max_leads_daily", 10},
                                                  {"max_leads_monthly", 100},
                                                  {"storage_enabled", true},
                                                  {"max_storage_mb", 50}}}})["id"];
  struct Case {
    const char* what;
    Json request;
    const char* stored;
  };
  // The cases run in order on one plan, each starting from the state the previous case left. A
  // null name or storage flag keeps the old value, while a null limit clears it to NULL.
  const Case cases[] = {
      {"only plan_id", {{"plan_id", id}}, "Team,10,100,NULL,true,50"},
      {"one limit", {{"plan_id", id}, {"max_leads_daily", 25}}, "Team,25,100,NULL,true,50"},
      {"null name and storage flag keep them", {{"plan_id", id}, {"name", nullptr}, {"storage_enabled", nullptr}},
       "Team,25,100,NULL,true,50"},
      {"null limits", {{"plan_id", id}, {"max_leads_monthly", nullptr}, {"max_storage_mb", nullptr}},
       "Team,25,NULL,NULL,true,NULL"},
      {"storage off, new name", {{"plan_id", id}, {"name", "Team 2"}, {"storage_enabled", false}},
       "Team 2,25,NULL,NULL,false,NULL"},
      {"AI period by its console name", {{"plan_id", id}, {"max_ai_generations_monthly", 7}},
       "Team 2,25,NULL,7,false,NULL"},
  };
  for (const auto& c : cases) {
    const Json plan = ok("dev_update_plan", {{"request", c.request}});
    EXPECT_EQ(stored(id), c.stored) << c.what;
    // An update answers with the same plan a fresh read returns.
    EXPECT_EQ(plan, ok("dev_get_plan", {{"planId", id}})) << c.what;
  }
  // The array form carries every field: null in each position changes no name but clears limits.
  Json positional = Json::array({id, nullptr});
  for (int i = 0; i < 11; ++i) positional.push_back(nullptr);
  positional.push_back(nullptr);
  positional.push_back(nullptr);
  ok("dev_update_plan", {{"request", positional}});
  EXPECT_EQ(stored(id), "Team 2,NULL,NULL,NULL,false,NULL");
  // At fourteen elements the array form is refused, because it must carry all fifteen fields,
  // unlike the object form where keys may be absent.
  positional.erase(positional.size() - 1);
  EXPECT_EQ(err("dev_update_plan", {{"request", positional}}),
            "invalid args `request` for command `dev_update_plan`: invalid length 14, expected struct "
            "DevUpdatePlanRequest with 15 elements");

  // The update of an unknown id does not fail by itself. The error comes from reading the plan
  // back afterward.
  EXPECT_EQ(err("dev_update_plan", {{"request", {{"plan_id", "nope"}, {"max_leads_daily", 1}}}}),
            "Plan not found after update");
}

TEST_F(DevPlans, AssigningAPlanNeedsAKnownPlanButNotAKnownTenant) {
  // A successful assignment answers null.
  EXPECT_EQ(ok("dev_assign_plan", {{"request", {{"tenant_id", olive_tenant}, {"plan_id", "pro"}}}}), nullptr);
  EXPECT_EQ(app().scalar("SELECT plan_id FROM tenants WHERE id = $1", {olive_tenant}), "pro");
  // The tenant's plan name now comes from the "pro" plan.
  EXPECT_EQ(ok("dev_get_tenant", {{"tenantId", olive_tenant}})["plan_name"], "Professional");

  // An unknown plan is refused by the database, and the tenant keeps "pro".
  const std::string refused = err("dev_assign_plan", {{"request", {{"tenant_id", olive_tenant}, {"plan_id", "gold"}}}});
  EXPECT_TRUE(refused.starts_with("Database error: ")) << refused;
  EXPECT_EQ(app().scalar("SELECT plan_id FROM tenants WHERE id = $1", {olive_tenant}), "pro");

  // An unknown tenant is accepted and changes nothing.
  EXPECT_EQ(ok("dev_assign_plan", {{"request", {{"tenant_id", "no-such-tenant"}, {"plan_id", "pro"}}}}), nullptr);
}

}  // namespace
