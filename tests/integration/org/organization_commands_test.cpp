// The organization commands through the command harness, signed in through the local
// identity provider: creating organizations, the membership list, switching the current
// tenant (all or nothing, one primary membership), and the team with each member's role in
// the listed tenant, across two tenants and the three roles.
#include <gtest/gtest.h>

#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"

namespace {

using core::Json;
using testing_support::json;
using testing_support::keys_of;
using testing_support::SignedInHarness;

// The keys of a tenant as create_organization answers it, in this order, since keys_of is compared
// as a vector. There is no plan_name here, while the switch_tenant answer carries one.
const std::vector<std::string> kTenantKeys = {"id",          "name",       "address",    "usps_mailer_id",
                                              "plan_id",     "plan_period_start", "plan_period_end",
                                              "stripe_customer_id", "created_at", "updated_at"};

// Each test gets a new signed-in harness and new seed rows. SetUp gives the signed-in tenant three
// more members whose own users rows point at t-other, with a role that differs from their
// membership role. u-vic is also the primary admin member of t-other, which the team test reads
// once it lists t-other.
class OrganizationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    // The harness must exist before the seeding below, because app() and tenant_id() dereference
    // signed_in.
    signed_in = std::make_unique<SignedInHarness>();
    // A tenant the signed-in admin is no member of, and three more members of its tenant:
    // their own rows say "admin", their memberships here say otherwise.
    app().exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other Firm');"
        "INSERT INTO users (id, tenant_id, email, phone, password_hash, first_name, last_name, role, avatar_url,"
        " is_active, created_at, updated_at) VALUES"
        " ('u-vic', 't-other', 'vic@example.com', '555-0100', 'secret-hash', 'Vic', 'Viewer', 'admin',"
        "  'https://img.example/v.png', false, '2025-01-01T00:00:00+00:00', '2025-01-02T00:00:00+00:00'),"
        " ('u-mia', 't-other', 'mia@example.com', NULL, 'secret-hash', 'Mia', 'Member', 'admin', NULL, NULL,"
        "  '2025-01-03T00:00:00+00:00', '2025-01-04T00:00:00+00:00'),"
        " ('u-max', 't-other', 'max@example.com', NULL, NULL, 'Max', 'Manager', 'viewer', NULL, true,"
        "  '2025-01-05T00:00:00+00:00', '2025-01-06T00:00:00+00:00')");
    // The membership roles are 'viewer', 'Admin' and 'manager'. The team test expects "viewer",
    // "admin" and "member" for them, so the answer lowercases the role and shows 'manager' as
    // member. The joined_at values are all later than u-vic's own membership in t-other.
    app().exec(
        "INSERT INTO user_tenants (id, user_id, tenant_id, role, is_primary, joined_at) VALUES"
        " ('m-vic', 'u-vic', $1, 'viewer', false, '2025-02-01T00:00:00+00:00'),"
        " ('m-mia', 'u-mia', $1, 'Admin', false, '2025-02-02T00:00:00+00:00'),"
        " ('m-max', 'u-max', $1, 'manager', false, '2025-02-03T00:00:00+00:00'),"
        " ('m-vic-own', 'u-vic', 't-other', 'admin', true, '2025-01-01T00:00:00+00:00')",
        {tenant_id()});
  }

  // Thin forwarders to the harness, so that test bodies read as plain command calls.
  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  const std::string& tenant_id() { return signed_in->tenant_id; }
  const std::string& user_id() { return signed_in->user_id; }
  Json ok(const std::string& cmd, const Json& args = Json::object()) { return signed_in->ok(cmd, args); }
  std::string err(const std::string& cmd, const Json& args = Json::object()) { return signed_in->err(cmd, args); }

  // The signed-in user's memberships and own row, as stored.
  std::string stored_state() {
    // json_agg is ordered by id so that two snapshots of an unchanged state give identical text.
    // The user row is included so that a moved users.tenant_id or a refreshed updated_at also
    // shows as a difference.
    return app().scalar(
        "SELECT json_build_object('memberships', (SELECT json_agg(ut ORDER BY ut.id) FROM user_tenants ut"
        " WHERE ut.user_id = $1), 'user', (SELECT row_to_json(u) FROM users u WHERE u.id = $1))::text",
        {user_id()});
  }
  // string_agg would join several primary tenants with commas, so comparing the result with one
  // tenant id also checks that exactly one membership is primary.
  std::string primary_tenants() {
    return app().scalar("SELECT string_agg(tenant_id, ',') FROM user_tenants WHERE user_id = $1 AND is_primary",
                        {user_id()});
  }
  // users.tenant_id is the column switch_tenant moves, which get_current_tenant and
  // get_team_members then follow.
  std::string current_tenant_column() {
    return app().scalar("SELECT tenant_id FROM users WHERE id = $1", {user_id()});
  }

  std::unique_ptr<SignedInHarness> signed_in;
};

// Expected order is Max, Mia, Olive, Vic, which is sorted by first name. Each member's role comes
// from their membership in the listed tenant, not from their users row, and a NULL is_active is
// answered as true. tenant_id stays the member's own users.tenant_id (t-other), not the tenant
// being listed.
TEST_F(OrganizationCommands, TheTeamListsEveryMemberByNameWithTheRoleOfThisTenant) {
  // The signed-in user's own record has the same shape as a team entry, so it is placed among the
  // expected rows as is.
  Json olive = ok("get_current_user");
  ASSERT_EQ(olive["role"], "admin");
  const Json expected = Json::array({
      json(R"({"id":"u-max","tenant_id":"t-other","email":"max@example.com","phone":null,"first_name":"Max",)"
           R"("last_name":"Manager","role":"member","avatar_url":null,"is_active":true,)"
           R"("created_at":"2025-01-05T00:00:00+00:00","updated_at":"2025-01-06T00:00:00+00:00"})"),
      json(R"({"id":"u-mia","tenant_id":"t-other","email":"mia@example.com","phone":null,"first_name":"Mia",)"
           R"("last_name":"Member","role":"admin","avatar_url":null,"is_active":true,)"
           R"("created_at":"2025-01-03T00:00:00+00:00","updated_at":"2025-01-04T00:00:00+00:00"})"),
      olive,
      json(R"({"id":"u-vic","tenant_id":"t-other","email":"vic@example.com","phone":"555-0100","first_name":"Vic",)"
           R"("last_name":"Viewer","role":"viewer","avatar_url":"https://img.example/v.png","is_active":false,)"
           R"("created_at":"2025-01-01T00:00:00+00:00","updated_at":"2025-01-02T00:00:00+00:00"})"),
  });
  const Json team = ok("get_team_members");
  EXPECT_EQ(team, expected);
  // Checks that no key or value anywhere in the answer contains "password", which is stronger than
  // checking for a password_hash key.
  EXPECT_EQ(core::to_text(team).find("password"), std::string::npos);

  // The other tenant's team: only its own member, as admin there.
  app().exec("UPDATE users SET tenant_id = 't-other' WHERE id = $1", {user_id()});
  app().exec("INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES ('m-olive', $1, 't-other', 'member')",
             {user_id()});
  const Json other = ok("get_team_members");
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[0]["first_name"], "Olive");
  EXPECT_EQ(other[0]["role"], "member");
  EXPECT_EQ(other[1]["id"], "u-vic");
  EXPECT_EQ(other[1]["role"], "admin");

  // This also removes Olive's own membership. An empty team comes back as an empty array, not as
  // an error, even though users.tenant_id still says t-other.
  app().exec("DELETE FROM user_tenants WHERE tenant_id = 't-other'");
  EXPECT_EQ(ok("get_team_members"), Json::array());  // no membership rows: nobody listed
}

TEST_F(OrganizationCommands, ANewOrganizationIsANonPrimaryAdminMembershipAndTheCurrentTenantStays) {
  const Json before = ok("get_current_tenant");
  // The name is stored and answered with its spaces intact. Contrast update_tenant_details, which
  // trims.
  const Json created = ok("create_organization", {{"name", "  Second Firm  "}});
  EXPECT_EQ(keys_of(created), kTenantKeys);  // no plan attached
  EXPECT_EQ(created["name"], "  Second Firm  ");
  EXPECT_EQ(created["plan_id"], "free");
  EXPECT_EQ(created["created_at"], created["updated_at"]);
  // 36 characters is the length of a UUID in its textual form.
  EXPECT_EQ(created["id"].get<std::string>().size(), 36u);
  for (const char* key : {"address", "usps_mailer_id", "plan_period_start", "plan_period_end", "stripe_customer_id"})
    EXPECT_TRUE(created[key].is_null()) << key;
  EXPECT_EQ(app().scalar("SELECT name || '|' || plan_id FROM tenants WHERE id = $1", {created["id"].get<std::string>()}),
            "  Second Firm  |free");

  // Creating a tenant neither moves the current tenant nor takes the primary flag from the
  // original membership.
  EXPECT_EQ(ok("get_current_tenant"), before);
  EXPECT_EQ(primary_tenants(), tenant_id());

  // Names need not be unique: the same name yields a second tenant with its own id.
  const Json again = ok("create_organization", {{"name", "  Second Firm  "}});  // same name, another tenant
  EXPECT_NE(again["id"], created["id"]);
  // The capitalised role stored here is answered as "admin" below, which shows that
  // get_user_tenants lowercases roles.
  app().exec("UPDATE user_tenants SET role = 'Admin' WHERE tenant_id = $1", {again["id"].get<std::string>()});

  // Three memberships: the primary one first, then the other two in joined_at order, each with its
  // tenant's name joined in.
  const Json memberships = ok("get_user_tenants");
  ASSERT_EQ(memberships.size(), 3u);
  const std::vector<std::string> keys = {"id", "user_id", "tenant_id", "tenant_name", "role", "is_primary", "joined_at"};
  EXPECT_EQ(keys_of(memberships[0]), keys);
  EXPECT_EQ(memberships[0]["tenant_id"], tenant_id());
  EXPECT_EQ(memberships[0]["tenant_name"], before["name"]);
  EXPECT_EQ(memberships[0]["is_primary"], true);
  for (int i : {1, 2}) {
    const Json& m = memberships[i];
    EXPECT_EQ(m["tenant_id"], (i == 1 ? created : again)["id"]) << i;  // oldest join first
    EXPECT_EQ(m["tenant_name"], "  Second Firm  ");
    EXPECT_EQ(m["role"], "admin");
    EXPECT_EQ(m["is_primary"], false);
    EXPECT_EQ(m["user_id"], user_id());
    // The membership id in the answer is the stored user_tenants.id, not the tenant id.
    EXPECT_EQ(m["id"], app().scalar("SELECT id FROM user_tenants WHERE user_id = $1 AND tenant_id = $2",
                                    {user_id(), m["tenant_id"].get<std::string>()}));
  }
  EXPECT_LE(memberships[1]["joined_at"].get<std::string>(), memberships[2]["joined_at"].get<std::string>());
}

TEST_F(OrganizationCommands, SwitchingMovesTheCurrentTenantAndLeavesOnePrimaryMembership) {
  const std::string first = tenant_id();
  // The new tenant's id is read from the answer and converted to a string.
  const std::string second = ok("create_organization", {{"name", "Second Firm"}})["id"];

  const Json switched = ok("switch_tenant", {{"tenantId", second}});
  EXPECT_EQ(switched["id"], second);
  // Unlike create_organization, switch_tenant answers the tenant joined with its plan, so
  // plan_name appears and the answer equals get_current_tenant.
  EXPECT_EQ(switched["plan_name"], "Free");  // read back with its plan
  EXPECT_EQ(switched, ok("get_current_tenant"));
  EXPECT_EQ(current_tenant_column(), second);
  EXPECT_EQ(primary_tenants(), second);
  // get_user_tenants puts the primary membership first, so the switch shows up at index 0.
  EXPECT_EQ(ok("get_user_tenants")[0]["tenant_id"], second);
  // The new tenant has only the creator as a member, so the team of the current tenant shrinks to
  // one.
  const Json team = ok("get_team_members");
  ASSERT_EQ(team.size(), 1u);
  EXPECT_EQ(team[0]["id"], user_id());
  EXPECT_EQ(team[0]["tenant_id"], second);

  // Switching to the tenant already current clears and sets the flag and refreshes updated_at.
  app().exec("UPDATE users SET updated_at = '2000-01-01T00:00:00+00:00' WHERE id = $1", {user_id()});
  EXPECT_EQ(ok("switch_tenant", {{"tenantId", second}})["id"], second);
  EXPECT_EQ(primary_tenants(), second);
  EXPECT_GT(app().scalar("SELECT updated_at FROM users WHERE id = $1", {user_id()}), "2000-01-01T00:00:00+00:00");

  EXPECT_EQ(ok("switch_tenant", {{"tenantId", first}})["id"], first);
  EXPECT_EQ(primary_tenants(), first);
  // Back in the first tenant, the team again holds the signed-in user and the three seeded
  // members.
  EXPECT_EQ(ok("get_team_members").size(), 4u);
}

TEST_F(OrganizationCommands, SwitchingToATenantWithoutMembershipIsRefusedAndChangesNothing) {
  const std::string before = stored_state();
  // t-other exists but the user has no membership there. It gets the same text as a missing id and
  // an empty id.
  for (const char* target : {"t-other", "no-such-tenant", ""})
    EXPECT_EQ(err("switch_tenant", {{"tenantId", target}}), "Tenant not found") << target;
  // The snapshot covers memberships and the user row, so this proves the refused switches wrote
  // nothing.
  EXPECT_EQ(stored_state(), before);
  EXPECT_EQ(ok("get_current_tenant")["id"], tenant_id());
}

TEST_F(OrganizationCommands, AFailedSecondStepUndoesTheFirst) {
  const std::string second = ok("create_organization", {{"name", "Second Firm"}})["id"];
  // The function raises an error whenever a trigger calls it. Its message comes back behind the
  // "Database error: " prefix.
  app().exec_script(
      "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused by test'; END $$"
      " LANGUAGE plpgsql;");
  // The current tenant cannot move: the flags cleared before it stay as they were.
  app().exec("CREATE TRIGGER no_switch BEFORE UPDATE OF tenant_id ON users FOR EACH ROW"
             " WHEN (NEW.tenant_id = '" + second + "') EXECUTE FUNCTION refuse()");
  // The trigger fires only for the move to second, after switch_tenant has cleared the primary
  // flags. An unchanged snapshot therefore shows that the cleared flags were restored with the
  // failed move.
  const std::string before = stored_state();
  EXPECT_EQ(err("switch_tenant", {{"tenantId", second}}), "Database error: refused by test");
  EXPECT_EQ(stored_state(), before);
  EXPECT_EQ(primary_tenants(), tenant_id());

  // No membership can be written: no tenant without members is left behind.
  app().exec("CREATE TRIGGER no_membership BEFORE INSERT ON user_tenants FOR EACH ROW EXECUTE FUNCTION refuse()");
  const std::string tenants = app().scalar("SELECT COUNT(*) FROM tenants");
  EXPECT_EQ(err("create_organization", {{"name", "Third Firm"}}), "Database error: refused by test");
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM tenants"), tenants);
  // Two memberships remain: the original tenant and the one created at the start of the test.
  EXPECT_EQ(ok("get_user_tenants").size(), 2u);
}

TEST_F(OrganizationCommands, WithoutASessionEveryOrganizationCommandIsRefused) {
  // Counts of tenants, memberships and invitations, plus every user's updated_at. Any write by a
  // refused command would change this text.
  const auto counts = [&] {
    return app().scalar(
        "SELECT (SELECT COUNT(*) FROM tenants) || '/' || (SELECT COUNT(*) FROM user_tenants) || '/' ||"
        " (SELECT COUNT(*) FROM invitations) || '/' || (SELECT string_agg(updated_at, ',' ORDER BY id) FROM users)");
  };
  const std::string before = counts();
  // tenant_id() still returns the id captured at sign-in, so the calls below can name a real
  // tenant after logout.
  ok("auth_logout");
  const std::pair<const char*, Json> calls[] = {
      {"create_organization", {{"name", "Firm"}}},
      {"get_user_tenants", Json::object()},
      {"switch_tenant", {{"tenantId", tenant_id()}}},
      {"get_team_members", Json::object()},
      {"send_invitation", {{"email", "a@example.com"}, {"role", "member"}}},
      {"create_invitation", {{"tenantId", tenant_id()}, {"email", "a@example.com"}, {"role", "member"}, {"invitedBy", "x"}}},
      {"get_pending_invitations", Json::object()},
      {"get_tenant_invitations", {{"tenantId", tenant_id()}}},
      {"cancel_invitation", {{"invitationId", "i-1"}}},
      {"delete_invitation", {{"invitationId", "i-1"}}},
      {"get_my_pending_invitations", Json::object()},
      {"accept_org_invitation", {{"invitationId", "i-1"}}},
      {"decline_org_invitation", {{"invitationId", "i-1"}}},
      {"update_tenant_details", {{"name", "Firm"}}},
      {"update_tenant_mailer_id", {{"uspsMailerId", "123456"}}},
      {"update_user_profile", {{"firstName", "A"}, {"lastName", "B"}}},
  };
  // Every command, including the invitation and profile ones, answers "Not authenticated" while
  // signed out, and the counts afterwards show that none of them wrote anything.
  for (const auto& [cmd, args] : calls) EXPECT_EQ(err(cmd, args), "Not authenticated") << cmd;
  EXPECT_EQ(counts(), before);
}

}  // namespace
