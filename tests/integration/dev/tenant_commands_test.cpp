// Tenants through the developer console: listing newest first with the count of all
// matches, the search by name with its wildcards, paging, creation (on the default plan when
// none is named), updates that leave absent fields alone, and the counts of memberships and
// claims.
#include "dev_console.hpp"
#include "support/json_records.hpp"

namespace {

using core::Json;
using testing_support::keys_of;

// The exact keys a tenant record must carry. Listed tenants and created tenants are both compared
// against this vector through keys_of.
const std::vector<std::string> kTenantKeys = {"id",         "name",       "plan_id",           "plan_name",
                                              "created_at", "user_count", "claimed_leads_count"};

// Seeds three tenants dated in 2030, with creation times falling in the order t-acme, t-group,
// t-axb. Only t-acme has a user and claims, and t-group has no plan.
class DevTenants : public testing_support::DevConsole {
 protected:
  void SetUp() override {
    DevConsole::SetUp();
    // After a fatal failure in the base setup there is no usable app, so seeding is skipped
    // instead of running against it.
    if (HasFatalFailure()) return;
    // The generate_series insert makes claims cl-1 to cl-3 for lead ids 1 to 3, all held by
    // t-acme, which gives the claims count of 3. u-acme gets no user_tenants row, so t-acme's
    // user_count stays 0 even though the user points at it.
    app().exec_script(
        "INSERT INTO tenants (id, name, plan_id, created_at) VALUES"
        " ('t-acme', 'Acme Legal', 'pro', '2030-01-03T00:00:00+00:00'),"
        " ('t-group', 'the acme group', NULL, '2030-01-02T00:00:00+00:00'),"
        " ('t-axb', 'axb', 'starter', '2030-01-01T00:00:00+00:00');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name) VALUES"
        " ('u-acme', 't-acme', 'clerk@acme.example', 'Cleo', 'Clerk');"
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number)"
        " SELECT 'cl-' || n, 't-acme', 'u-acme', n, 'D-' || n FROM generate_series(1, 3) n");
  }
  // Keeps the ids in the order returned, so comparisons check ordering as well as membership.
  std::vector<std::string> ids(const Json& tenants) {
    std::vector<std::string> out;
    for (const auto& t : tenants) out.push_back(t["id"]);
    return out;
  }
};

TEST_F(DevTenants, ListsNewestFirstAndSearchesNamesInAnyCaseWithLikeWildcards) {
  // The base database holds other tenants too, so the total is checked against a live count and
  // not against 3. scalar returns text, which is why the number is converted to a string below.
  const std::string all = app().scalar("SELECT COUNT(*) FROM tenants");
  const Json first = ok("dev_list_tenants");
  EXPECT_EQ(std::to_string(first["total"].get<long long>()), all);
  ASSERT_GE(first["tenants"].size(), 3u);
  EXPECT_EQ(keys_of(first["tenants"][0]), kTenantKeys);
  // Created in 2030, they come before the tenants that sign-in made today.
  const auto listed = ids(first["tenants"]);
  // Only the first three places are checked: the later tenants' order depends on when they were
  // made.
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
            (std::vector<std::string>{"t-acme", "t-group", "t-axb"}));

  // The total counts every match whatever the limit and offset, so paged cases keep the full total
  // while their id lists shrink.
  struct Case {
    Json args;
    std::vector<std::string> ids;
    long long total;
  };
  // "ACME" matches "Acme Legal" and "the acme group" in any case. In "a_b" the underscore matches
  // any single character, so "axb" is found. With limit 1 and offset 1 the second match, t-group,
  // comes back with total 2. Limit 0 and offset 10 give empty pages that still report 2. The
  // quoted text matches nothing, and the table survives for the later checks.
  const Case cases[] = {
      {{{"search", "ACME"}}, {"t-acme", "t-group"}, 2},
      {{{"search", "a_b"}}, {"t-axb"}, 1},
      {{{"search", "acme"}, {"limit", 1}}, {"t-acme"}, 2},
      {{{"search", "acme"}, {"limit", 1}, {"offset", 1}}, {"t-group"}, 2},
      {{{"search", "acme"}, {"limit", 0}}, {}, 2},
      {{{"search", "acme"}, {"offset", 10}}, {}, 2},
      {{{"search", "%'; DROP TABLE tenants; --"}}, {}, 0},
  };
  for (const auto& c : cases) {
    const Json page = ok("dev_list_tenants", c.args);
    // Streaming the arguments names the failing case in the message.
    EXPECT_EQ(ids(page["tenants"]), c.ids) << c.args;
    EXPECT_EQ(page["total"], c.total) << c.args;
  }
  // An empty search filters nothing and counts the same as no search.
  EXPECT_EQ(ok("dev_list_tenants", {{"search", ""}})["total"], first["total"]);
  // A negative limit reaches the database, and its refusal comes back with the "Database error: "
  // prefix.
  EXPECT_TRUE(err("dev_list_tenants", {{"limit", -1}}).starts_with("Database error: "));
}

TEST_F(DevTenants, ShowsPlanNameMembershipsAndClaims) {
  const Json acme = ok("dev_get_tenant", {{"tenantId", "t-acme"}});
  // plan_name comes from the plan table. user_count is 0 because it counts memberships, not users
  // whose tenant_id points here.
  EXPECT_EQ(acme, Json({{"id", "t-acme"},
                        {"name", "Acme Legal"},
                        {"plan_id", "pro"},
                        {"plan_name", "Professional"},
                        {"created_at", "2030-01-03T00:00:00+00:00"},
                        {"user_count", 0},
                        {"claimed_leads_count", 3}}));
  const Json group = ok("dev_get_tenant", {{"tenantId", "t-group"}});
  // A tenant without a plan answers null for both plan fields instead of failing.
  EXPECT_TRUE(group["plan_id"].is_null());
  EXPECT_TRUE(group["plan_name"].is_null());
  // olive_tenant comes from the console fixture and has exactly one membership.
  EXPECT_EQ(ok("dev_get_tenant", {{"tenantId", olive_tenant}})["user_count"], 1);
  EXPECT_EQ(ok("dev_get_tenant", {{"tenantId", "global"}})["name"], "Global System Tenant");
  EXPECT_EQ(err("dev_get_tenant", {{"tenantId", "t-none"}}), "Tenant not found");
}

TEST_F(DevTenants, ATenantCreatedWithoutAPlanIsOnTheDefaultPlanAndLimitedByIt) {
  // An explicit null plan_id is treated like an absent one, so the tenant gets "free". The name is
  // stored untrimmed, spaces included.
  const Json created = ok("dev_create_tenant", {{"request", {{"name", "  Fresh Firm "}, {"plan_id", nullptr}}}});
  EXPECT_EQ(keys_of(created), kTenantKeys);
  EXPECT_EQ(created["name"], "  Fresh Firm ");
  EXPECT_EQ(created["plan_id"], "free");
  EXPECT_EQ(created["plan_name"], "Free");
  EXPECT_EQ(created["user_count"], 0);
  EXPECT_EQ(created["claimed_leads_count"], 0);
  // The creation time equals the row's updated_at, so both are set from the same moment on insert.
  EXPECT_EQ(created["created_at"], app().scalar("SELECT updated_at FROM tenants WHERE id = $1", {created["id"].get<std::string>()}));
  // Its quota view shows the limits its claims meet.
  EXPECT_EQ(ok("dev_get_quota_usage", {{"tenantId", created["id"]}})["quotas"][0]["daily_limit"], 10);

  // Names need not be unique: an identical request makes a second tenant with its own id.
  const Json twin = ok("dev_create_tenant", {{"request", {{"name", "  Fresh Firm "}}}});
  EXPECT_NE(twin["id"], created["id"]);
  EXPECT_EQ(ok("dev_create_tenant", {{"request", {{"name", "Pro Firm"}, {"plan_id", "pro"}}}})["plan_name"],
            "Professional");
  const std::string count = app().scalar("SELECT COUNT(*) FROM tenants");
  // An unknown plan is refused by the database. The count check after it shows that no tenant row
  // is left behind.
  EXPECT_TRUE(err("dev_create_tenant", {{"request", {{"name", "Gold Firm"}, {"plan_id", "gold"}}}})
                  .starts_with("Database error: "));
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM tenants"), count);
}

TEST_F(DevTenants, AnUpdateLeavesAbsentAndNullFieldsAndWritesTheNameBeforeAFailingPlan) {
  const Json same = ok("dev_get_tenant", {{"tenantId", "t-axb"}});
  // With no fields to change, the answer equals the record read before.
  EXPECT_EQ(ok("dev_update_tenant", {{"request", {{"tenant_id", "t-axb"}}}}), same);
  // Null fields are skipped just like absent ones.
  EXPECT_EQ(ok("dev_update_tenant", {{"request", {{"tenant_id", "t-axb"}, {"name", nullptr}, {"plan_id", nullptr}}}}),
            same);
  const Json renamed = ok("dev_update_tenant", {{"request", {{"tenant_id", "t-axb"}, {"name", "AXB"}, {"plan_id", "pro"}}}});
  EXPECT_EQ(renamed["name"], "AXB");
  EXPECT_EQ(renamed["plan_name"], "Professional");
  // The name is written before the plan fails. The row afterwards shows an empty name next to the
  // old plan "pro", so the failed plan does not undo the rename.
  EXPECT_TRUE(err("dev_update_tenant", {{"request", {{"tenant_id", "t-axb"}, {"name", ""}, {"plan_id", "gold"}}}})
                  .starts_with("Database error: "));
  // The empty text before "|" is the name that was written, and "pro" is the plan left in place.
  EXPECT_EQ(app().scalar("SELECT name || '|' || plan_id FROM tenants WHERE id = 't-axb'"), "|pro");
  // The message shows that the update runs first and the missing row is only noticed when the
  // record is read back.
  EXPECT_EQ(err("dev_update_tenant", {{"request", {{"tenant_id", "t-none"}, {"name", "X"}}}}),
            "Tenant not found after update");
}

}  // namespace
