// Who may use the developer console: nobody without a session, no user whose address is
// not listed (with every table left as it was), the listed developer in any letter case;
// argument errors come before the check, and signing out takes effect at the next command.
#include "dev_console.hpp"

namespace {

using core::Json;

// Every developer command but dev_check_access, with arguments that decode.
std::vector<std::pair<std::string, Json>> every_command(const std::string& tenant, const std::string& user) {
  // Each entry names a command and arguments that decode cleanly. Ids point at the caller's own
  // tenant and user, so the error a command returns comes from the access check and not from an
  // argument or a missing record.
  return {
      {"dev_list_plans", Json::object()},
      {"dev_get_plan", {{"planId", "free"}}},
      {"dev_create_plan", {{"request", {{"name", "Gold"}}}}},
      {"dev_update_plan", {{"request", {{"plan_id", "free"}, {"max_leads_daily", nullptr}}}}},
      {"dev_assign_plan", {{"request", {{"tenant_id", tenant}, {"plan_id", "pro"}}}}},
      {"dev_list_all_quotas", Json::object()},
      {"dev_get_quota_usage", {{"tenantId", tenant}}},
      {"dev_reset_quota",
       {{"request", {{"tenant_id", tenant}, {"quota_type", "lead_claim"}, {"reset_daily", true}, {"reset_monthly", true}}}}},
      {"dev_send_invitation", {{"tenantId", tenant}, {"email", "new@example.com"}, {"role", "member"}}},
      {"dev_list_tenant_invitations", {{"tenantId", tenant}}},
      {"dev_cancel_invitation", {{"invitationId", "inv-1"}}},
      {"dev_list_tenants", Json::object()},
      {"dev_get_tenant", {{"tenantId", tenant}}},
      {"dev_create_tenant", {{"request", {{"name", "New Firm"}}}}},
      {"dev_update_tenant", {{"request", {{"tenant_id", tenant}, {"name", "Renamed"}}}}},
      {"dev_list_users", Json::object()},
      {"dev_get_user", {{"userId", user}}},
      {"dev_create_user",
       {{"request",
         {{"email", "x@example.com"}, {"first_name", "X"}, {"last_name", "Y"}, {"role", "admin"}, {"tenant_id", tenant}}}}},
      {"dev_update_user", {{"request", {{"user_id", user}, {"role", "viewer"}}}}},
      {"dev_get_tenant_users", {{"tenantId", tenant}}},
  };
}

using DevAccess = testing_support::DevConsole;

// Everything the console could change, as one text.
std::string all_tables(testing_support::TestDatabase& db) {
  // Each row of seven tables becomes its table word plus the row as JSON, sorted and joined by
  // newlines. Sorting makes the text independent of physical row order, so any insert, update or
  // delete changes it.
  return db.scalar(
      "SELECT string_agg(x, E'\\n' ORDER BY x) FROM ("
      " SELECT 'plan ' || row_to_json(p)::text x FROM subscription_plans p"
      " UNION ALL SELECT 'tenant ' || row_to_json(t)::text FROM tenants t"
      " UNION ALL SELECT 'user ' || row_to_json(u)::text FROM users u"
      " UNION ALL SELECT 'member ' || row_to_json(m)::text FROM user_tenants m"
      " UNION ALL SELECT 'usage ' || row_to_json(e)::text FROM usage_events e"
      " UNION ALL SELECT 'invitation ' || row_to_json(i)::text FROM invitations i"
      " UNION ALL SELECT 'ai ' || row_to_json(q)::text FROM ai_generation_quota q) s");
}

TEST_F(DevAccess, AUserWhoIsNoDeveloperIsRefusedEverythingAndNothingChanges) {
  // SetUp ends signed in as Dana, the listed developer. Switching to Olive, an admin whose address
  // is not listed, is what makes every command refuse.
  as_olive();
  // This usage event and the invitation 'inv-1' below give dev_reset_quota and
  // dev_cancel_invitation rows they could delete. An unchanged snapshot then shows those commands
  // were stopped, not merely idle.
  app().exec("INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at)"
             " VALUES ('ev-1', $1, 'lead_claim', 3, to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM'),"
             " to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS+00:00'))",
             {olive_tenant});
  // The expiry lies far ahead, so the invitation is still open and a cancel would have something
  // to remove.
  app().exec("INSERT INTO invitations (id, tenant_id, email, role, invited_by, token, expires_at, created_at)"
             " VALUES ('inv-1', $1, 'ivy@example.com', 'member', $2, 'tok-1', '2999-01-01T00:00:00+00:00',"
             " '2025-01-01T00:00:00+00:00')",
             {olive_tenant, olive_id});
  const std::string before = all_tables(app());
  // A signed-in non-developer gets false here, not an error.
  EXPECT_EQ(ok("dev_check_access"), false);
  // The streamed command name tells which of the twenty commands failed.
  for (const auto& [cmd, args] : every_command(olive_tenant, olive_id))
    EXPECT_EQ(err(cmd, args), "Access denied: Dev account required") << cmd;
  EXPECT_EQ(all_tables(app()), before);
}

TEST_F(DevAccess, WithoutASessionEveryCommandAnswersNotAuthenticatedAfterTheArgumentsDecode) {
  EXPECT_EQ(ok("dev_check_access"), true);
  EXPECT_TRUE(ok("dev_list_tenants").contains("tenants"));
  // No re-sign-in follows, so the next command runs without a session.
  ok("auth_logout");
  EXPECT_EQ(ok("dev_check_access"), false);
  // Without a session the refusal reads "Not authenticated", not the developer message.
  for (const auto& [cmd, args] : every_command(olive_tenant, olive_id)) EXPECT_EQ(err(cmd, args), "Not authenticated") << cmd;
  // A missing argument or field is the argument error, before the access check.
  EXPECT_EQ(err("dev_get_tenant"), "invalid args `tenantId` for command `dev_get_tenant`: command dev_get_tenant missing required key tenantId");
  // A required field missing inside the request object is reported with the field's name.
  EXPECT_EQ(err("dev_create_plan", {{"request", {{"max_leads_daily", 5}}}}),
            "invalid args `request` for command `dev_create_plan`: missing field `name`");
  // A wrong type is a decode error even without a session.
  EXPECT_EQ(err("dev_list_users", {{"limit", "ten"}}),
            "invalid args `limit` for command `dev_list_users`: invalid type: string \"ten\", expected i32");
}

TEST_F(DevAccess, RequestsAreReadAsObjectsWithExtraKeysOrAsArraysOfTheirFields) {
  // The unknown key "colour" is ignored rather than refused.
  const Json by_key = ok("dev_create_tenant", {{"request", {{"name", "Keyed"}, {"colour", "red"}}}});
  EXPECT_EQ(by_key["name"], "Keyed");
  // In array form the positions follow the request's fields: name first, then plan_id.
  const Json by_position = ok("dev_create_tenant", {{"request", Json::array({"Positional", "pro"})}});
  EXPECT_EQ(by_position["name"], "Positional");
  EXPECT_EQ(by_position["plan_id"], "pro");
  // One element where the request has two fields is refused with the expected count.
  EXPECT_EQ(err("dev_create_tenant", {{"request", Json::array({"Short"})}}),
            "invalid args `request` for command `dev_create_tenant`: invalid length 1, expected struct "
            "DevCreateTenantRequest with 2 elements");
  // Four positions are accepted for this request; a fifth is refused with a message that gives no
  // count.
  EXPECT_EQ(err("dev_update_user", {{"request", Json::array({"u", nullptr, nullptr, nullptr, "extra"})}}),
            "invalid args `request` for command `dev_update_user`: invalid length 5, expected fewer elements in array");
}

}  // namespace
