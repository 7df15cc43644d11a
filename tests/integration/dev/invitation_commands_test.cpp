// Invitations sent by a developer into any tenant: the address trimmed and lower-cased, the
// role checked, the checks in their order, the open duplicate refused in any letter case,
// expired invitations out of the list, and cancelling any invitation once.
#include "dev_console.hpp"
#include "support/json_records.hpp"

namespace {

using core::Json;
using testing_support::keys_of;

using DevInvitations = testing_support::DevConsole;

TEST_F(DevInvitations, InvitesANormalisedAddressIntoAnyTenantAsTheDeveloper) {
  // The address carries a leading space, a non-breaking space and a trailing tab, plus upper case
  // in both ASCII and "Ä". The role is padded and capitalised. All of it is trimmed and
  // lower-cased, as the next lines check.
  const Json sent = ok("dev_send_invitation", {{"tenantId", olive_tenant}, {"email", " \u00a0Ivy.ÄRZTIN@Example.COM\t"},
                                               {"role", " Admin "}});
  EXPECT_EQ(keys_of(sent), (std::vector<std::string>{"invitation", "tenant_name"}));
  // tenant_name is the same name dev_get_tenant reports for the target tenant.
  EXPECT_EQ(sent["tenant_name"], ok("dev_get_tenant", {{"tenantId", olive_tenant}})["name"]);
  const Json& invitation = sent["invitation"];
  EXPECT_EQ(invitation["email"], "ivy.ärztin@example.com");
  EXPECT_EQ(invitation["role"], "admin");
  EXPECT_EQ(invitation["tenant_id"], olive_tenant);
  EXPECT_EQ(invitation["invited_by"], dana_id);  // Dana is no member of Olive's tenant
  EXPECT_TRUE(invitation["accepted_at"].is_null());
  // The database subtracts the two stored timestamps, so the seven days are checked independently
  // of their text format.
  EXPECT_EQ(app().scalar("SELECT (expires_at::timestamptz - created_at::timestamptz)::text FROM invitations WHERE id = $1",
                         {invitation["id"].get<std::string>()}),
            "7 days");
  // The list holds exactly this invitation, equal in every field to what the send returned.
  EXPECT_EQ(ok("dev_list_tenant_invitations", {{"tenantId", olive_tenant}}), Json::array({invitation}));

  // The duplicate is found in a different letter case within the same tenant, and the message
  // quotes the stored lower-case form.
  EXPECT_EQ(err("dev_send_invitation", {{"tenantId", olive_tenant}, {"email", "IVY.ärztin@example.com"}, {"role", "member"}}),
            "An invitation for ivy.ärztin@example.com is already pending");
  // Another tenant may invite the same address.
  EXPECT_EQ(ok("dev_send_invitation", {{"tenantId", dana_tenant}, {"email", "ivy.ärztin@example.com"}, {"role", "member"}})
                ["invitation"]["role"],
            "member");
  // One invitation per tenant; the refused duplicate added no row.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM invitations"), "2");
}

TEST_F(DevInvitations, ChecksTheAddressThenTheRoleThenTheTenant) {
  struct Case {
    const char* tenant;
    const char* email;
    const char* role;
    const char* text;
  };
  // Every case targets the unknown tenant "t-none", so only a case passing both earlier checks
  // reaches "Tenant not found". A blank address wins over the invalid role "viewer", and an empty
  // role fails like an unknown one.
  const Case cases[] = {
      {"t-none", "   ", "viewer", "Email is required"},
      {"t-none", "a@example.com", "viewer", "Role must be 'admin' or 'member'"},
      {"t-none", "a@example.com", "", "Role must be 'admin' or 'member'"},
      {"t-none", "a@example.com", "member", "Tenant not found"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(err("dev_send_invitation", {{"tenantId", c.tenant}, {"email", c.email}, {"role", c.role}}), c.text)
        << c.email << " " << c.role;
  // No refused case wrote a row.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM invitations"), "0");
}

TEST_F(DevInvitations, AnExpiredInvitationIsNotListedAndStillBlocksTheAddressUntilCancelled) {
  // This invitation expired seven days after it was created, long before now.
  app().exec("INSERT INTO invitations (id, tenant_id, email, role, invited_by, token, expires_at, created_at)"
             " VALUES ('inv-old', $1, 'old@example.com', 'member', $2, 'tok-old', '2020-01-08T00:00:00+00:00',"
             " '2020-01-01T00:00:00+00:00')",
             {olive_tenant, olive_id});
  // Expired invitations are filtered out of the list.
  EXPECT_EQ(ok("dev_list_tenant_invitations", {{"tenantId", olive_tenant}}), Json::array());
  // The expired row still stands in the way. The send gets past the "already pending" check, which
  // would give that message otherwise, and fails in the database instead.
  EXPECT_TRUE(err("dev_send_invitation", {{"tenantId", olive_tenant}, {"email", "old@example.com"}, {"role", "member"}})
                  .starts_with("Database error: "));
  // The first cancel answers true and the repeat false. After it the address can be invited again.
  EXPECT_EQ(ok("dev_cancel_invitation", {{"invitationId", "inv-old"}}), true);
  EXPECT_EQ(ok("dev_cancel_invitation", {{"invitationId", "inv-old"}}), false);
  EXPECT_EQ(ok("dev_send_invitation", {{"tenantId", olive_tenant}, {"email", "old@example.com"}, {"role", "member"}})
                ["invitation"]["email"],
            "old@example.com");
  // An unknown tenant lists as empty rather than failing.
  EXPECT_EQ(ok("dev_list_tenant_invitations", {{"tenantId", "t-none"}}), Json::array());
}

}  // namespace
