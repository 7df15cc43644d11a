// Tenant, user and identity-provider lookups on a real application database.
#include <gtest/gtest.h>

#include "support/fresh_app_database.hpp"

using core::Json;
using models::UserRole;
using testing_support::FreshAppDatabase;

namespace {

// Each test gets its own fresh application database. sql writes rows directly, and app is the
// accessor under test. Both references bind into fresh, which is declared before them and so is
// built first.
class Lookups : public ::testing::Test {
 protected:
  FreshAppDatabase fresh;
  testing_support::TestDatabase& sql = fresh.database;
  db::AppDatabase& app = fresh.app;
};

TEST_F(Lookups, TenantIsWrittenWithExactlyItsKeysAndItsPlansLimits) {
  // Only the tenant row is inserted. The 'pro' plan row that supplies the limits below is already
  // in the fresh database.
  sql.exec("INSERT INTO tenants (id, name, address, plan_id, stripe_customer_id, created_at, updated_at) VALUES "
           "('t-1', 'Firm', '1 Main St', 'pro', 'cus_1', '2025-01-01T00:00:00+00:00', '2025-01-02T00:00:00+00:00')");
  auto tenant = app.get_tenant_by_id("t-1");
  ASSERT_TRUE(tenant) << tenant.error().text();
  ASSERT_TRUE(*tenant);
  // The tenant serialises its own columns, then the plan's name, limits and flags as flat keys of
  // the same object. Columns that were not inserted, such as the mailer id and the period dates,
  // come out as null.
  EXPECT_EQ(core::to_text(Json(**tenant)),
            R"({"id":"t-1","name":"Firm","address":"1 Main St","usps_mailer_id":null,"plan_id":"pro",)"
            R"("plan_period_start":null,"plan_period_end":null,"stripe_customer_id":"cus_1",)"
            R"("created_at":"2025-01-01T00:00:00+00:00","updated_at":"2025-01-02T00:00:00+00:00",)"
            R"("plan_name":"Professional","max_users":10,"max_leads_daily":200,"max_leads_monthly":2000,)"
            R"("max_enrichments_daily":50,"max_enrichments_monthly":250,"max_address_validations_daily":50,)"
            R"("max_address_validations_monthly":250,"max_storage_mb":2048,"max_saved_searches":50,"max_webhooks":5,)"
            R"("max_exports_daily":100,"max_presorts_daily":2500,"max_presorts_monthly":25000,)"
            R"("api_access_enabled":true,"storage_enabled":false,"third_party_storage_enabled":false})");
}

TEST_F(Lookups, UnlimitedPlanLimitsReadAsNull) {
  // The enterprise plan's limit columns are NULL, and they read as std::nullopt: no limit.
  sql.exec("INSERT INTO tenants (id, name, plan_id) VALUES ('t-e', 'Big Firm', 'enterprise')");
  auto tenant = app.get_tenant_by_id("t-e");
  ASSERT_TRUE(tenant && *tenant);
  const auto& plan = *(*tenant)->plan;
  EXPECT_EQ(plan.plan_name, "Enterprise");
  EXPECT_EQ(plan.max_leads_daily, std::nullopt);
  EXPECT_EQ(plan.max_presorts_monthly, std::nullopt);
  EXPECT_EQ(plan.api_access_enabled, true);
}

TEST_F(Lookups, ATenantWithoutAStoredPlanIsReadWithTheFreePlan) {
  // A NULL plan_id is read as "free", with that plan's limits. For example, 10 leads a day and 0
  // enrichments.
  sql.exec("INSERT INTO tenants (id, name, plan_id) VALUES ('t-0', 'No Plan', NULL)");
  auto tenant = app.get_tenant_by_id("t-0");
  ASSERT_TRUE(tenant && *tenant);
  EXPECT_EQ((*tenant)->plan_id, "free");
  EXPECT_EQ((*tenant)->plan->plan_name, "Free");
  EXPECT_EQ((*tenant)->plan->max_leads_daily, 10);
  EXPECT_EQ((*tenant)->plan->max_enrichments_daily, 0);
}

TEST_F(Lookups, MissingRowsAreEmptyAndARequiredNullIsADatabaseError) {
  // Lookups return an expected holding an optional. A missing row is a success holding
  // std::nullopt, not an error.
  EXPECT_EQ(app.get_tenant_by_id("nope").value(), std::nullopt);
  EXPECT_EQ(app.get_user_by_id("nope").value(), std::nullopt);
  EXPECT_EQ(app.get_local_id_by_auth_provider_id("nope", "user").value(), std::nullopt);
  // created_at is read as a required column. A NULL there fails the whole lookup with a decode
  // error for column 8, prefixed "Database error: ", instead of giving back a partial tenant.
  sql.exec("INSERT INTO tenants (id, name, created_at) VALUES ('t-n', 'Broken', NULL)");
  auto broken = app.get_tenant_by_id("t-n");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().text().starts_with("Database error: error occurred while decoding column 8")) << broken.error().text();
}

TEST_F(Lookups, TheRoleThatCountsIsTheMembershipInTheCurrentTenant) {
  sql.exec_script(
      "INSERT INTO tenants (id, name) VALUES ('t-a', 'A'), ('t-b', 'B');"
      "INSERT INTO users (id, tenant_id, email, first_name, last_name, role, password_hash) VALUES"
      " ('u1', 't-a', 'u1@x', 'U', 'One', 'viewer', 'hash-1'),"
      " ('u2', 't-a', 'u2@x', 'U', 'Two', 'Viewer', NULL),"
      " ('u3', 't-a', 'u3@x', 'U', 'Three', 'superuser', NULL),"
      " ('u4', 't-b', 'u4@x', 'U', 'Four', 'VIEWER', NULL),"
      " ('u5', 't-a', 'u5@x', 'U', 'Five', 'admin', NULL);"
      "INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES"
      " ('m1', 'u1', 't-a', 'ADMIN'),"      // membership in the current tenant wins
      " ('m4', 'u4', 't-a', 'admin'),"      // a membership elsewhere does not count
      " ('m5', 'u5', 't-a', ' admin')");    // not admin: a blank is not trimmed
  // The cases show the rules. Roles match without regard to letter case ('Viewer' and 'VIEWER'
  // give Viewer), and an unknown name ('superuser') gives Member. A membership in the user's own
  // tenant replaces users.role, even when that membership is not recognised: u5's ' admin' gives
  // Member, not the 'admin' of its user row. u4's membership in t-a does not count, because u4's
  // tenant is t-b.
  struct Case {
    std::string user;
    UserRole expected;
  } cases[] = {{"u1", UserRole::Admin}, {"u2", UserRole::Viewer}, {"u3", UserRole::Member},
               {"u4", UserRole::Viewer}, {"u5", UserRole::Member}};
  for (const auto& c : cases) {
    auto user = app.get_user_by_id(c.user);
    ASSERT_TRUE(user && *user) << c.user;
    EXPECT_EQ((*user)->role, c.expected) << c.user;
  }
  // The first value() throws on a database error and the second on a missing row, so u1 must
  // exist.
  auto u1 = app.get_user_by_id("u1").value().value();
  EXPECT_EQ(u1.password_hash, "hash-1");
  Json json(u1);
  // The struct holds password_hash, but its JSON has 11 keys and leaves the hash out entirely.
  EXPECT_EQ(json.size(), 11u);
  EXPECT_FALSE(json.contains("password_hash"));
  EXPECT_EQ(core::to_text(json).find("hash-1"), std::string::npos);
  // The role is written in lower case, although the membership row stores 'ADMIN'.
  EXPECT_EQ(json["role"], "admin");
}

TEST_F(Lookups, LocalIdsAreFoundOnlyForTheirEntityType) {
  // The lookup matches on both the provider id and the entity type, so 'org-1' asked for as a user
  // is not found.
  sql.exec("INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES "
           "('auth0|user-1', 'user', 'u-local'), ('org-1', 'org', 't-local')");
  EXPECT_EQ(app.get_local_id_by_auth_provider_id("auth0|user-1", "user").value(), "u-local");
  EXPECT_EQ(app.get_local_id_by_auth_provider_id("org-1", "user").value(), std::nullopt);
  EXPECT_EQ(app.get_local_id_by_auth_provider_id("org-1", "org").value(), "t-local");
}

}  // namespace
