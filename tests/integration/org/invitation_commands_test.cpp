// Invitations through the command harness with two people signed in one after the other
// through the local identity provider: an admin invites, the invitee lists, accepts and
// switches; the refused answers with their texts; members and viewers refused; another
// tenant's invitations out of reach; an acceptance all or nothing.
#include <gtest/gtest.h>

#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"

namespace {

using core::Json;
using testing_support::keys_of;
using testing_support::SignedInHarness;

// These are the columns of a stored invitation in the order keys_of gives them, compared exactly
// against each answer.
const std::vector<std::string> kInvitationKeys = {"id",         "tenant_id",  "email",       "role",      "invited_by",
                                                  "token",      "expires_at", "accepted_at", "created_at"};

// Olive and Ivy each get their own tenant when they sign in. A third tenant with its own admin,
// 't-other', is written directly so the cross-tenant cases have something to reach for.
class InvitationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    signed_in = std::make_unique<SignedInHarness>();
    // signed_in's ids change with each sign_in_as, so both people's ids and tenants are copied out
    // while each is the signed-in user.
    olive_id = signed_in->user_id;
    olive_tenant = signed_in->tenant_id;
    // Ivy signs in before anyone invites her, so sign-in does not place her by an invitation.
    as_ivy();
    ivy_id = signed_in->user_id;
    ivy_tenant = signed_in->tenant_id;
    // Every test starts signed in as Olive, the admin of her tenant.
    as_olive();
    app().exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other Firm');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
        " VALUES ('u-other', 't-other', 'other@example.com', 'Otto', 'Other', 'admin')");
  }

  // Each call switches the session to that person; the subject and e-mail are fixed, so signing in
  // again reaches the same user.
  void as_olive() { signed_in->sign_in_as("auth0|signed-in-user", "owner@example.com", "Olive", "Owner"); }
  void as_ivy() { signed_in->sign_in_as("auth0|ivy", "ivy@example.com", "Ivy", "Invitee"); }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  // ok returns a successful answer and err returns a refusal's text, both through the harness.
  Json ok(const std::string& cmd, const Json& args = Json::object()) { return signed_in->ok(cmd, args); }
  std::string err(const std::string& cmd, const Json& args = Json::object()) { return signed_in->err(cmd, args); }
  // The stored invitation the answer carries; whether a message went out is said beside it
  // (none here: no invitation address is configured).
  Json invite(const std::string& email, const std::string& role) {
    // email_sent is checked and removed, so the rest compares equal to the stored row and to the
    // listings.
    Json answer = ok("send_invitation", {{"email", email}, {"role", role}});
    EXPECT_EQ(answer["email_sent"], false);
    answer.erase("email_sent");
    return answer;
  }
  // An invitation of another tenant, or of any tenant, written straight into the table.
  void insert_invitation(const std::string& id, const std::string& tenant, const std::string& email,
                         const std::string& inviter, const std::string& created_at = "2025-06-01T00:00:00+00:00",
                         const std::string& expires_at = "2999-01-01T00:00:00+00:00") {
    // The token is 'tok-' plus the id, so each inserted row gets its own token. The default expiry
    // lies far in the future, so the row counts as pending.
    app().exec(
        "INSERT INTO invitations (id, tenant_id, email, role, invited_by, token, expires_at, created_at)"
        " VALUES ($1, $2, $3, 'member', $4, 'tok-' || $1, $5, $6)",
        {id, tenant, email, inviter, expires_at, created_at});
  }
  // The stored row, or "" when there is none.
  std::string stored(const std::string& id) {
    // The whole row as JSON text lets a test compare before and after in one string; COALESCE
    // gives "" once the row is gone.
    return app().scalar("SELECT COALESCE((SELECT row_to_json(i)::text FROM invitations i WHERE id = $1), '')", {id});
  }
  std::string memberships_of(const std::string& user) {
    // Each membership reads "tenant:role:is_primary", ordered by join time and then tenant id, for
    // example "t1:admin:true,t2:viewer:false", so an added or changed membership shows as a
    // changed string.
    return app().scalar(
        "SELECT COALESCE(string_agg(tenant_id || ':' || role || ':' || is_primary, ',' ORDER BY joined_at, tenant_id), '')"
        " FROM user_tenants WHERE user_id = $1",
        {user});
  }
  // These return the raw call answer rather than going through ok or err, so a refusal's "err" can
  // be read from a single call.
  Json accept(const std::string& id) { return signed_in->harness->call("accept_org_invitation", {{"invitationId", id}}); }
  Json decline(const std::string& id) {
    return signed_in->harness->call("decline_org_invitation", {{"invitationId", id}});
  }

  std::unique_ptr<SignedInHarness> signed_in;
  std::string olive_id, olive_tenant, ivy_id, ivy_tenant;
};

// An invitation is followed through sending, listing by both sides, acceptance, a second
// acceptance, switching, a repeated send and finally a decline.
TEST_F(InvitationCommands, AnInviteeListsAcceptsAndSwitchesAndTheAdminSeesTheInvitedRole) {
  const std::string olive_tenant_name = ok("get_current_tenant")["name"];
  const Json sent = invite("ivy@example.com", "viewer");
  EXPECT_EQ(keys_of(sent), kInvitationKeys);
  EXPECT_EQ(sent["tenant_id"], olive_tenant);
  EXPECT_EQ(sent["email"], "ivy@example.com");
  EXPECT_EQ(sent["role"], "viewer");
  EXPECT_EQ(sent["invited_by"], olive_id);
  EXPECT_TRUE(sent["accepted_at"].is_null());
  // Both the id and the token are 36 characters long, and they must differ from each other.
  EXPECT_EQ(sent["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(sent["token"].get<std::string>().size(), 36u);
  EXPECT_NE(sent["id"], sent["token"]);
  const std::string id = sent["id"];
  EXPECT_EQ(app().scalar("SELECT expires_at::timestamptz - created_at::timestamptz FROM invitations WHERE id = $1", {id}),
            "7 days");
  // The admin's listing carries the token; members' and viewers' listings omit it.
  EXPECT_EQ(ok("get_pending_invitations"), Json::array({sent}));  // the admin sees the token

  as_ivy();
  Json expected = sent;
  // The invitee's listing adds the tenant's name and the inviter's full name to the stored fields.
  expected["tenant_name"] = olive_tenant_name;
  expected["inviter_name"] = "Olive Owner";
  EXPECT_EQ(ok("get_my_pending_invitations"), Json::array({expected}));

  EXPECT_EQ(ok("accept_org_invitation", {{"invitationId", id}}), true);
  EXPECT_EQ(ok("get_my_pending_invitations"), Json::array());
  EXPECT_EQ(ok("get_current_tenant")["id"], ivy_tenant);  // accepting does not switch
  const Json memberships = ok("get_user_tenants");
  // The invitee's own tenant stays first and primary; the joined tenant is added with the invited
  // role and is not primary.
  ASSERT_EQ(memberships.size(), 2u);
  EXPECT_EQ(memberships[0]["tenant_id"], ivy_tenant);
  EXPECT_EQ(memberships[1]["tenant_id"], olive_tenant);
  EXPECT_EQ(memberships[1]["role"], "viewer");
  EXPECT_EQ(memberships[1]["is_primary"], false);
  EXPECT_FALSE(app().scalar("SELECT accepted_at FROM invitations WHERE id = $1", {id}).empty());

  const std::string accepted_row = stored(id);
  // A second acceptance is refused and leaves the row exactly as it was.
  EXPECT_EQ(err("accept_org_invitation", {{"invitationId", id}}), "This invitation has already been accepted");
  EXPECT_EQ(stored(id), accepted_row);

  EXPECT_EQ(ok("switch_tenant", {{"tenantId", olive_tenant}})["id"], olive_tenant);
  EXPECT_EQ(ok("get_current_user")["role"], "viewer");
  // After the switch, exactly one of Ivy's memberships is primary.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM user_tenants WHERE user_id = $1 AND is_primary", {ivy_id}), "1");

  as_olive();
  bool listed = false;
  for (const Json& member : ok("get_team_members"))
    if (member["id"] == ivy_id) {
      listed = true;
      EXPECT_EQ(member["role"], "viewer");
      EXPECT_EQ(member["tenant_id"], olive_tenant);
    }
  EXPECT_TRUE(listed);
  EXPECT_EQ(ok("get_pending_invitations"), Json::array());

  // The accepted row still holds the tenant and e-mail pair.
  const std::string repeated = err("send_invitation", {{"email", "ivy@example.com"}, {"role", "admin"}});
  // The repeated send reaches the unique tenant and e-mail constraint, and the database's text is
  // passed through after its prefix.
  EXPECT_TRUE(repeated.starts_with("Database error: ")) << repeated;
  EXPECT_NE(repeated.find("duplicate key"), std::string::npos) << repeated;
  EXPECT_EQ(stored(id), accepted_row);

  // Declining an accepted invitation deletes it; the membership stays.
  as_ivy();
  // Declining works even after acceptance: the row is deleted while the membership it created
  // remains.
  EXPECT_EQ(ok("decline_org_invitation", {{"invitationId", id}}), true);
  EXPECT_EQ(stored(id), "");
  EXPECT_NE(memberships_of(ivy_id).find(olive_tenant + ":viewer:"), std::string::npos) << memberships_of(ivy_id);
}

TEST_F(InvitationCommands, RefusedAnswersHaveTheirTextsAndChangeNothing) {
  const std::string expired = invite("ivy@example.com", "member")["id"];
  // Moving expires_at into the past makes this invitation expired without waiting.
  app().exec("UPDATE invitations SET expires_at = '2000-01-01T00:00:00+00:00' WHERE id = $1", {expired});
  const std::string foreign = invite("someone@example.com", "member")["id"];
  insert_invitation("i-cased", "t-other", "IVY@Example.COM", "u-other");
  insert_invitation("i-older", "t-other", "ivy@example.com", "u-other", "2025-01-01T00:00:00+00:00");
  // An invitation to the tenant Ivy already belongs to, where her membership is primary.
  insert_invitation("i-own", ivy_tenant, "ivy@example.com", "u-other", "2025-02-01T00:00:00+00:00");
  // This runs while Ivy has only her own membership, so the scalar is that membership's id, kept
  // to show later that it is rewritten in place.
  const std::string own_membership = app().scalar("SELECT id FROM user_tenants WHERE user_id = $1", {ivy_id});

  as_ivy();
  // Newest first across tenants; not the expired one, not the one in other letter case.
  std::vector<std::string> listed;
  // i-own (created 2025-02-01) comes before i-older (2025-01-01). The expired invitation, the one
  // for someone else and the one in other letter case are all left out.
  for (const Json& entry : ok("get_my_pending_invitations")) listed.push_back(entry["id"]);
  EXPECT_EQ(listed, (std::vector<std::string>{"i-own", "i-older"}));

  const std::string before = memberships_of(ivy_id);
  const struct {
    std::string id, text;
  } refusals[] = {
      {expired, "This invitation has expired"},
      {foreign, "This invitation is not for you"},
      {"no-such-invitation", "Invitation not found"},
  };
  // Each refusal must leave the row and Ivy's memberships unchanged. Decline is skipped for the
  // expired invitation because declining it succeeds below.
  for (const auto& r : refusals) {
    const std::string row = stored(r.id);
    EXPECT_EQ(accept(r.id)["err"], r.text) << r.id;
    if (r.text != "This invitation has expired") {
      EXPECT_EQ(decline(r.id)["err"], r.text) << r.id;
    }
    EXPECT_EQ(stored(r.id), row) << r.id;
  }
  EXPECT_EQ(memberships_of(ivy_id), before);

  // An expired invitation can still be declined; one in other letter case can be answered by id.
  EXPECT_EQ(ok("decline_org_invitation", {{"invitationId", expired}}), true);
  EXPECT_EQ(stored(expired), "");
  // Matching by letter case only governs the listing: accepting by id works and adds a non-primary
  // member row.
  EXPECT_EQ(ok("accept_org_invitation", {{"invitationId", "i-cased"}}), true);
  EXPECT_EQ(memberships_of(ivy_id), before + ",t-other:member:false");

  // The own tenant's membership is rewritten in place: its id stays, its flag goes, no switch.
  EXPECT_EQ(ok("accept_org_invitation", {{"invitationId", "i-own"}}), true);
  EXPECT_EQ(app().scalar("SELECT id || ':' || role || ':' || is_primary FROM user_tenants"
                         " WHERE user_id = $1 AND tenant_id = $2",
                         {ivy_id, ivy_tenant}),
            own_membership + ":member:false");
  // The count stays at 2, showing the own-tenant acceptance updated the existing membership
  // instead of adding one.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM user_tenants WHERE user_id = $1", {ivy_id}), "2");
  EXPECT_EQ(ok("get_current_tenant")["id"], ivy_tenant);
}

// Each refused command must give the admin-only text, and the listing must still work but without
// the token.
TEST_F(InvitationCommands, MembersAndViewersMayListWithoutTokensButNotInviteOrCancel) {
  const Json sent = invite("new@example.com", "member");
  const std::string id = sent["id"];
  Json without_token = sent;
  without_token.erase("token");
  for (const char* role : {"member", "viewer"}) {
    // set_role changes the signed-in user's role before each round of commands.
    signed_in->set_role(role);
    EXPECT_EQ(err("send_invitation", {{"email", "x@example.com"}, {"role", "member"}}), "Only admins can invite users");
    EXPECT_EQ(err("create_invitation",
                  {{"tenantId", olive_tenant}, {"email", "x@example.com"}, {"role", "member"}, {"invitedBy", olive_id}}),
              "Only admins can invite users");
    EXPECT_EQ(err("get_tenant_invitations", {{"tenantId", olive_tenant}}), "Only admins can invite users");
    EXPECT_EQ(err("cancel_invitation", {{"invitationId", id}}), "Only admins can cancel invitations");
    EXPECT_EQ(err("delete_invitation", {{"invitationId", id}}), "Only admins can cancel invitations");
    EXPECT_EQ(ok("get_pending_invitations"), Json::array({without_token})) << role;
  }
  // The count confirms the refused sends and creates stored nothing.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM invitations"), "1");
  // "Admin" in another letter case is still treated as admin, so the token reappears.
  signed_in->set_role("Admin");  // stored in any case, read as admin
  EXPECT_EQ(ok("get_pending_invitations"), Json::array({sent}));
}

TEST_F(InvitationCommands, AdminsActOnlyOnTheirCurrentTenant) {
  insert_invitation("i-theirs", "t-other", "x@example.com", "u-other");
  const std::string theirs = stored("i-theirs");
  for (const char* cmd : {"cancel_invitation", "delete_invitation"}) {
    // For another tenant's invitation and for an unknown id the answer is false, not an error, and
    // the foreign row stays untouched.
    EXPECT_EQ(ok(cmd, {{"invitationId", "i-theirs"}}), false) << cmd;
    EXPECT_EQ(ok(cmd, {{"invitationId", "no-such-invitation"}}), false) << cmd;
  }
  EXPECT_EQ(stored("i-theirs"), theirs);

  // The ids in the arguments are not used: the tenant and the inviter are the session's.
  const Json created = ok("create_invitation", {{"tenantId", "t-other"},
                                                {"email", " Mixed@Case.com "},
                                                {"role", "paralegal"},
                                                {"invitedBy", "u-other"}});
  // The tenant and the inviter come from the session, whatever the arguments name.
  EXPECT_EQ(created["tenant_id"], olive_tenant);
  EXPECT_EQ(created["invited_by"], olive_id);
  // The e-mail is stored untrimmed and in its case, so the lowercase invite below is a different
  // tenant and e-mail pair and raises no duplicate key.
  EXPECT_EQ(created["email"], " Mixed@Case.com ");  // as received
  EXPECT_EQ(created["role"], "paralegal");
  const Json same_address_other_case = invite("mixed@case.com", "member");
  // The "t-other" argument is ignored here too, and Olive's tenant is listed with the later
  // invitation first.
  EXPECT_EQ(ok("get_tenant_invitations", {{"tenantId", "t-other"}}), Json::array({same_address_other_case, created}));

  // Cancelled whatever the state: an expired one too, which is no longer listed.
  app().exec("UPDATE invitations SET expires_at = '2000-01-01T00:00:00+00:00' WHERE id = $1", {created["id"].get<std::string>()});
  // Once its expiry is past, the invitation drops out of the pending list.
  EXPECT_EQ(ok("get_pending_invitations"), Json::array({same_address_other_case}));
  EXPECT_EQ(ok("cancel_invitation", {{"invitationId", created["id"]}}), true);
  // A second cancel finds no row and answers false.
  EXPECT_EQ(ok("cancel_invitation", {{"invitationId", created["id"]}}), false);
  EXPECT_EQ(ok("delete_invitation", {{"invitationId", same_address_other_case["id"]}}), true);
  // Only the other tenant's invitation is left.
  EXPECT_EQ(app().scalar("SELECT string_agg(id, ',') FROM invitations"), "i-theirs");
}

// The trigger makes stamping accepted_at fail, so the membership written during acceptance must be
// undone with it.
TEST_F(InvitationCommands, AnAcceptanceThatCannotBeStampedLeavesNoMembership) {
  const std::string id = invite("ivy@example.com", "member")["id"];
  app().exec_script(
      "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused by test'; END $$"
      " LANGUAGE plpgsql;"
      "CREATE TRIGGER no_stamp BEFORE UPDATE ON invitations FOR EACH ROW EXECUTE FUNCTION refuse();");
  as_ivy();
  const std::string before = memberships_of(ivy_id);
  // The trigger's message comes back after the database-error prefix.
  EXPECT_EQ(err("accept_org_invitation", {{"invitationId", id}}), "Database error: refused by test");
  EXPECT_EQ(memberships_of(ivy_id), before);
  // The invitation stays pending, so the acceptance can be tried again once the trigger is gone.
  EXPECT_EQ(ok("get_my_pending_invitations").size(), 1u);  // still pending

  app().exec("DROP TRIGGER no_stamp ON invitations");
  EXPECT_EQ(ok("accept_org_invitation", {{"invitationId", id}}), true);
  // With the trigger dropped, the same acceptance succeeds and adds exactly one non-primary member
  // row.
  EXPECT_EQ(memberships_of(ivy_id), before + "," + olive_tenant + ":member:false");
}

}  // namespace
