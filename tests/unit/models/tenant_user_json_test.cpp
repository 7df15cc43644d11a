// The JSON forms of the tenant, plan, user and membership records, and role parsing.
#include <gtest/gtest.h>

#include "models/tenant.hpp"
#include "models/user.hpp"
#include "models/user_tenant.hpp"

using core::Json;
using models::UserRole;

namespace {

// The name holds quotes, so the expected text shows them escaped.
models::Tenant tenant() {
  return {.id = "t-1",
          .name = "Firm \"A\"",
          .address = "1 Main St",
          .plan_id = "pro",
          .stripe_customer_id = "cus_1",
          .created_at = "2025-01-01T00:00:00+00:00",
          .updated_at = "2025-01-02T00:00:00+00:00"};
}

// Holds the ten tenant keys with no closing brace, so each test appends either the plan's keys or
// just the brace.
const std::string kTenantKeys =
    R"({"id":"t-1","name":"Firm \"A\"","address":"1 Main St","usps_mailer_id":null,"plan_id":"pro",)"
    R"("plan_period_start":null,"plan_period_end":null,"stripe_customer_id":"cus_1",)"
    R"("created_at":"2025-01-01T00:00:00+00:00","updated_at":"2025-01-02T00:00:00+00:00")";

// The plan's seventeen keys follow updated_at in the same object. A -1 limit is written as -1,
// while unset limits and storage_enabled are written as null.
TEST(TenantJson, WritesThePlanKeysFlattenedAfterUpdatedAt) {
  models::Tenant t = tenant();
  t.plan = models::SubscriptionPlan{.plan_name = "Professional", .max_users = 10, .max_leads_daily = -1,
                                    .max_presorts_monthly = 25000, .api_access_enabled = true,
                                    .third_party_storage_enabled = false};
  EXPECT_EQ(core::to_text(Json(t)),
            kTenantKeys +
                R"(,"plan_name":"Professional","max_users":10,"max_leads_daily":-1,"max_leads_monthly":null,)"
                R"("max_enrichments_daily":null,"max_enrichments_monthly":null,"max_address_validations_daily":null,)"
                R"("max_address_validations_monthly":null,"max_storage_mb":null,"max_saved_searches":null,)"
                R"("max_webhooks":null,"max_exports_daily":null,"max_presorts_daily":null,"max_presorts_monthly":25000,)"
                R"("api_access_enabled":true,"storage_enabled":null,"third_party_storage_enabled":false})");
}

TEST(TenantJson, AnEmptyPlanWritesSeventeenNullsAndNoPlanWritesTenKeys) {
  models::Tenant t = tenant();
  t.plan = models::SubscriptionPlan{};
  Json with_empty_plan(t);
  // Ten tenant keys plus seventeen plan keys. For an empty plan, every key from the eleventh on is
  // null.
  EXPECT_EQ(with_empty_plan.size(), 27u);
  for (auto it = std::next(with_empty_plan.begin(), 10); it != with_empty_plan.end(); ++it)
    EXPECT_TRUE(it->is_null()) << it.key();
  // With no plan at all, the plan keys are left out rather than written as null.
  t.plan.reset();
  EXPECT_EQ(core::to_text(Json(t)), kTenantKeys + "}");
}

TEST(UserJson, WritesElevenKeysAndNeverThePasswordHash) {
  models::User u{.id = "u-1", .tenant_id = "t-1", .email = "a@b.c", .password_hash = "$argon2$secret",
                 .first_name = "Ann", .last_name = "Lee", .role = UserRole::Viewer, .is_active = false,
                 .created_at = "c", .updated_at = "u"};
  // The role is written in lower case, is_active false stays false, and no key for the password
  // hash appears.
  EXPECT_EQ(core::to_text(Json(u)),
            R"({"id":"u-1","tenant_id":"t-1","email":"a@b.c","phone":null,"first_name":"Ann","last_name":"Lee",)"
            R"("role":"viewer","avatar_url":null,"is_active":false,"created_at":"c","updated_at":"u"})");
}

TEST(UserTenantJson, WritesItsSevenKeysInOrder) {
  models::UserTenant m{.id = "m", .user_id = "u", .tenant_id = "t", .tenant_name = "Firm", .role = UserRole::Admin,
                       .is_primary = true, .joined_at = "j"};
  EXPECT_EQ(core::to_text(Json(m)),
            R"({"id":"m","user_id":"u","tenant_id":"t","tenant_name":"Firm","role":"admin","is_primary":true,"joined_at":"j"})");
}

TEST(UserRole, ParsesAdminAndViewerInAnyCaseAndEverythingElseAsMember) {
  struct Case {
    std::string text;
    UserRole expected;
  } cases[] = {
      {"admin", UserRole::Admin},   {"ADMIN", UserRole::Admin},    {"aDmIn", UserRole::Admin},
      {"viewer", UserRole::Viewer}, {"VIEWER", UserRole::Viewer},  {"member", UserRole::Member},
      {"", UserRole::Member},       {" admin", UserRole::Member},  {"admin ", UserRole::Member},
      {"owner", UserRole::Member},  {"admın", UserRole::Member},   {"ADMİN", UserRole::Member},
  };
  for (const auto& c : cases) EXPECT_EQ(UserRole::from_str(c.text), c.expected) << c.text;
  // Whatever case was read, the role writes back in lower case.
  EXPECT_EQ(Json(UserRole::from_str("VIEWER")), "viewer");
}

}  // namespace
