// Sign-in provisioning on a real application database: new and known users, invitations,
// organization mappings, failures that must leave nothing behind, concurrent first sign-ins.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "support/fresh_app_database.hpp"

using models::UserRole;
using testing_support::FreshAppDatabase;

namespace {

// The defaults describe a verified, self-registered sign-in of Jane Doe with no organization and
// no company. Tests change single fields with designated initializers.
struct SignIn {
  std::string subject = "sub-jane";
  std::string email = "jane@example.com";
  std::string first = "Jane", last = "Doe";
  std::string role = "member";
  std::optional<std::string> org_id, company;
  bool self_registered = true, email_verified = true;
};

// An expiry date that invitations created with it never reach during the tests.
constexpr const char* kFuture = "2999-01-01T00:00:00+00:00";

class Provisioning : public ::testing::Test {
 protected:
  // Each firm has a user, so every invitation has an inviter. invite() picks boss-a or boss-b by
  // tenant.
  void SetUp() override {
    // Two firms with an inviting member each.
    sql.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-a', 'Firm A'), ('t-b', 'Firm B');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name) VALUES"
        " ('boss-a', 't-a', 'boss@a.example', 'Boss', 'A'), ('boss-b', 't-b', 'boss@b.example', 'Boss', 'B')");
  }

  // Passes the SignIn fields in the order sync_user_from_auth_provider takes them.
  std::expected<std::pair<models::User, models::Tenant>, db::AppDbError> sync(const SignIn& s) {
    return app.sync_user_from_auth_provider(s.subject, s.email, s.first, s.last, s.role, s.org_id, s.company,
                                            s.self_registered, s.email_verified);
  }
  std::string q(const std::string& query) { return sql.scalar(query); }
  // Every row of the tables provisioning touches, in a fixed order.
  std::string snapshot() {
    // Each table's rows become text, sorted and joined, one table per line. COALESCE gives an
    // empty line for an empty table. Two equal snapshots mean no row was added, removed or
    // changed.
    std::string all;
    for (const char* table : {"tenants", "users", "user_tenants", "zitadel_mappings", "invitations"})
      all += q(std::string("SELECT COALESCE(string_agg(x::text, ';' ORDER BY x::text), '') FROM ") + table + " x") +
             "\n";
    return all;
  }
  void invite(const std::string& id, const std::string& tenant, const std::string& email, const std::string& role,
              const std::string& created, const std::string& expires = kFuture,
              const std::string& accepted = "NULL") {
    // accepted is pasted into the SQL text rather than sent as a parameter. Callers pass NULL or a
    // quoted literal such as "'2025-03-02'". The token is built from the id, so each invitation's
    // token differs.
    sql.exec(
        "INSERT INTO invitations (id, tenant_id, email, role, invited_by, token, expires_at, accepted_at, created_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, " + accepted + ", $8)",
        {id, tenant, email, role, tenant == "t-a" ? "boss-a" : "boss-b", "tok-" + id, expires, created});
  }
  // A user known through its subject, with a current tenant and no membership.
  void known(const std::string& id, const std::string& tenant, const std::string& first, const std::string& last,
             const std::string& role = "viewer") {
    // The user gets an address @old.example and a user mapping from "sub-" plus its id. A sync
    // with that subject then takes the known-user path.
    sql.exec("INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES ($1, $2, $3, $4, $5, $6)",
             {id, tenant, id + "@old.example", first, last, role});
    sql.exec("INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ($1, 'user', $2)",
             {"sub-" + id, id});
  }

  FreshAppDatabase fresh;
  testing_support::TestDatabase& sql = fresh.database;
  db::AppDatabase& app = fresh.app;
};

// With no invitation and no company, the new tenant is named "<first> <last>'s Organization" on
// the free plan. The user is its admin with a primary membership. Both the organization and the
// subject are mapped.
TEST_F(Provisioning, ANewSelfRegisteredUserGetsItsOwnTenantAsAdmin) {
  auto made = sync({.org_id = "org-1"});
  ASSERT_TRUE(made) << made.error().text();
  const auto& [user, tenant] = *made;
  EXPECT_EQ(tenant.name, "Jane Doe's Organization");
  EXPECT_EQ(tenant.plan_id, "free");
  EXPECT_EQ(tenant.plan->plan_name, "Free");
  EXPECT_EQ(user.tenant_id, tenant.id);
  EXPECT_EQ(user.role, UserRole::Admin);
  EXPECT_EQ(user.email, "jane@example.com");
  // created_at equals updated_at on a freshly made tenant.
  EXPECT_EQ(q("SELECT name || '/' || plan_id || '/' || (created_at = updated_at) FROM tenants WHERE id = '" +
              tenant.id + "'"),
            "Jane Doe's Organization/free/true");
  EXPECT_EQ(q("SELECT string_agg(role || '/' || is_primary || '/' || tenant_id, ';') FROM user_tenants WHERE user_id = '" +
              user.id + "'"),
            "admin/true/" + tenant.id);
  EXPECT_EQ(q("SELECT string_agg(zitadel_id || '>' || entity_type || '>' || local_id, ';' ORDER BY zitadel_id) "
              "FROM zitadel_mappings"),
            "org-1>org>" + tenant.id + ";sub-jane>user>" + user.id);

  // The next sign-in of the subject finds the same user and writes no second anything.
  auto again = sync({.org_id = "org-1"});
  // The second sign-in of the same subject returns the stored user. The counts below show that no
  // second tenant or membership was written.
  ASSERT_TRUE(again) << again.error().text();
  EXPECT_EQ(again->first.id, user.id);
  EXPECT_EQ(q("SELECT COUNT(*) FROM tenants"), "4");  // global, t-a, t-b and Jane's
  EXPECT_EQ(q("SELECT COUNT(*) FROM user_tenants"), "1");

  // With a company and no invitation, the new tenant takes the company's name instead of the
  // person's.
  auto company = sync({.subject = "sub-max", .email = "max@example.com", .company = "Max & Co"});
  ASSERT_TRUE(company) << company.error().text();
  EXPECT_EQ(company->second.name, "Max & Co");
}

TEST_F(Provisioning, TheOneOpenInvitationIsJoinedAndAccepted) {
  // One invitation per tenant and address: the accepted and the expired one in firms of their own.
  sql.exec("INSERT INTO tenants (id, name) VALUES ('t-c', 'Firm C')");
  // Of Jane's three invitations, only inv-open is unaccepted and unexpired, so only it counts.
  invite("inv-used", "t-a", "jane@example.com", "admin", "2025-03-01T00:00:00+00:00", kFuture, "'2025-03-02'");
  invite("inv-gone", "t-c", "jane@example.com", "admin", "2025-03-01T00:00:00+00:00", "2025-03-05T00:00:00+00:00");
  invite("inv-open", "t-b", "jane@example.com", "viewer", "2025-02-01T00:00:00+00:00");
  const std::string tenants_before = q("SELECT COUNT(*) FROM tenants");
  // The joined tenant and role come from the invitation, not from the sign-in. No tenant is
  // created, and the organization is not mapped.
  auto made = sync({.org_id = "org-1"});  // self-registered with an organization: the invitation still wins
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(made->second.id, "t-b");
  EXPECT_EQ(made->first.role, UserRole::Viewer);
  EXPECT_EQ(q("SELECT role FROM users WHERE id = '" + made->first.id + "'"), "viewer");
  EXPECT_EQ(q("SELECT role || '/' || is_primary FROM user_tenants WHERE user_id = '" + made->first.id +
              "' AND tenant_id = 't-b'"),
            "viewer/true");
  // accepted_at is the same timestamp as the new user's created_at.
  EXPECT_EQ(q("SELECT accepted_at = (SELECT created_at FROM users WHERE email = 'jane@example.com') "
              "FROM invitations WHERE id = 'inv-open'"),
            "t");
  EXPECT_EQ(q("SELECT COUNT(*) FROM tenants"), tenants_before);
  EXPECT_EQ(q("SELECT COUNT(*) FROM zitadel_mappings WHERE entity_type = 'org'"), "0");
}

// A look-alike organization's invitation must not decide where the person lands: with more
// than one open, the person starts in an organization of their own and chooses later.
TEST_F(Provisioning, WithSeveralOpenInvitationsNoneIsAcceptedAndThePersonGetsItsOwnTenant) {
  // Both values of self_registered give the same outcome. Two open invitations send the person to
  // a new free tenant as admin, and both invitations stay open.
  for (const bool self_registered : {true, false}) {
    const std::string who = self_registered ? "jane" : "joe";
    const std::string address = who + "@example.com";
    invite("inv-a-" + who, "t-a", address, "member", "2025-01-01T00:00:00+00:00");
    invite("inv-b-" + who, "t-b", address, "admin", "2025-02-01T00:00:00+00:00");
    auto made = sync({.subject = "sub-" + who, .email = address, .self_registered = self_registered});
    ASSERT_TRUE(made) << made.error().text();
    const auto& [user, tenant] = *made;
    EXPECT_NE(tenant.id, "t-a");
    EXPECT_NE(tenant.id, "t-b");
    EXPECT_EQ(tenant.plan_id, "free");
    EXPECT_EQ(user.role, UserRole::Admin);
    EXPECT_EQ(q("SELECT string_agg(tenant_id, ',') FROM user_tenants WHERE user_id = '" + user.id + "'"), tenant.id);
    EXPECT_EQ(q("SELECT COUNT(*) FROM invitations WHERE email = '" + address + "' AND accepted_at IS NULL"), "2")
        << "both wait for the person to choose";
  }
}

// Each case fails one condition for joining: expiry, exact letter case of the address, being
// unaccepted, or a verified sign-in address. The sign-in then goes down the self-registered path
// to a tenant of its own.
TEST_F(Provisioning, InvitationsThatDoNotMatchAreIgnored) {
  struct Case {
    const char* what;
    std::string email;         // of the sign-in
    std::string invited;       // address of the invitation
    std::string expires = kFuture;
    std::string accepted = "NULL";
    bool verified = true;
  } cases[] = {
      {"expired", "exp@example.com", "exp@example.com", "2000-01-01T00:00:00+00:00"},
      {"other letter case", "case@example.com", "Case@example.com"},
      {"already accepted", "acc@example.com", "acc@example.com", kFuture, "'2025-01-01T00:00:00+00:00'"},
      {"address not verified", "unv@example.com", "unv@example.com", kFuture, "NULL", false},
  };
  for (const auto& c : cases) {
    invite("inv-" + c.email, "t-a", c.invited, "viewer", "2025-01-01T00:00:00+00:00", c.expires, c.accepted);
    auto made = sync({.subject = "sub-" + c.email, .email = c.email, .email_verified = c.verified});
    ASSERT_TRUE(made) << c.what << ": " << made.error().text();
    EXPECT_NE(made->second.id, "t-a") << c.what;
    EXPECT_EQ(made->second.name, "Jane Doe's Organization") << c.what;
    EXPECT_EQ(made->first.role, UserRole::Admin) << c.what;
    // The ignored invitation's accepted_at stays as it was: NULL shows here as 'open'.
    EXPECT_EQ(q("SELECT COALESCE(accepted_at, 'open') FROM invitations WHERE id = 'inv-" + c.email + "'"),
              c.accepted == "NULL" ? "open" : "2025-01-01T00:00:00+00:00")
        << c.what;
  }
}

TEST_F(Provisioning, ANewUserNeitherInvitedNorSelfRegisteredNeedsAMappedOrganization) {
  // Only a mapping of entity type 'org' leads to a tenant. 'sub-org' points at t-b, but as a user
  // mapping, so it does not count.
  sql.exec("INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('org-a', 'org', 't-a'), "
           "('sub-org', 'user', 't-b')");
  const std::string before = snapshot();
  struct Case {
    const char* what;
    std::optional<std::string> org;
  } refused[] = {{"no organization", std::nullopt}, {"empty organization", ""},
                 {"unmapped organization", "org-x"}, {"a user mapping is no organization", "sub-org"}};
  // Every refusal gives "Record not found", and the unchanged snapshot shows that nothing was
  // written before the refusal.
  for (const auto& c : refused) {
    auto made = sync({.org_id = c.org, .self_registered = false});
    ASSERT_FALSE(made) << c.what;
    EXPECT_EQ(made.error().text(), "Record not found") << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }

  // Joining through the mapped organization takes the sign-in's role into both the user row and
  // its primary membership.
  auto joined = sync({.role = "viewer", .org_id = "org-a", .self_registered = false});
  ASSERT_TRUE(joined) << joined.error().text();
  EXPECT_EQ(joined->second.id, "t-a");
  EXPECT_EQ(joined->first.role, UserRole::Viewer);
  EXPECT_EQ(q("SELECT u.role || '/' || m.role || '/' || m.is_primary FROM users u JOIN user_tenants m "
              "ON m.user_id = u.id WHERE u.email = 'jane@example.com'"),
            "viewer/viewer/true");
}

TEST_F(Provisioning, AnOrganizationKeepsItsFirstTenantAndAnEmptyOneIsNotMapped) {
  // A second self-registered sign-in with an organization that is already mapped still gets a new
  // tenant. The mapping keeps pointing at the first tenant, and an empty organization id is never
  // mapped.
  auto first = sync({.subject = "sub-1", .email = "one@example.com", .org_id = "org-1"});
  auto second = sync({.subject = "sub-2", .email = "two@example.com", .org_id = "org-1"});
  auto empty = sync({.subject = "sub-3", .email = "three@example.com", .org_id = ""});
  ASSERT_TRUE(first && second && empty);
  EXPECT_NE(first->second.id, second->second.id);
  EXPECT_EQ(q("SELECT local_id FROM zitadel_mappings WHERE zitadel_id = 'org-1'"), first->second.id);
  EXPECT_EQ(q("SELECT COUNT(*) FROM zitadel_mappings WHERE entity_type = 'org'"), "1");
}

TEST_F(Provisioning, AKnownUsersPlaceholderNamesGiveWayToRealOnesAndRealOnesStay) {
  // A stored pair with a placeholder or empty part (k2 to k5) is replaced whole by the incoming
  // pair: k3's real last name Doe becomes Roe. A fully real stored pair (k1, k6) stays. An
  // incoming empty last name (k8) leaves the placeholders. Only "Unknown" with that exact case
  // counts as a placeholder (k7). The email is replaced in every case.
  struct Case {
    std::string id, stored_first, stored_last, first, last, expected;
  } cases[] = {
      {"k1", "Jane", "Doe", "Unknown", "User", "Jane Doe"},
      {"k2", "Unknown", "User", "Jane", "Doe", "Jane Doe"},
      {"k3", "Unknown", "Doe", "Jane", "Roe", "Jane Roe"},
      {"k4", "Jane", "User", "Jo", "Doe", "Jo Doe"},
      {"k5", "", "", "Jane", "Doe", "Jane Doe"},
      {"k6", "Jane", "Doe", "John", "Roe", "Jane Doe"},
      {"k7", "Unknown", "User", "unknown", "Roe", "unknown Roe"},  // lower case is a name
      {"k8", "Unknown", "User", "Jane", "", "Unknown User"},
  };
  for (const auto& c : cases) {
    known(c.id, "t-a", c.stored_first, c.stored_last);
    auto synced = sync({.subject = "sub-" + c.id, .email = c.id + "@new.example", .first = c.first, .last = c.last});
    ASSERT_TRUE(synced) << c.id << ": " << synced.error().text();
    EXPECT_EQ(synced->first.first_name + " " + synced->first.last_name, c.expected) << c.id;
    EXPECT_EQ(q("SELECT first_name || ' ' || last_name || '/' || email FROM users WHERE id = '" + c.id + "'"),
              c.expected + "/" + c.id + "@new.example")
        << c.id;
    EXPECT_EQ(synced->second.id, "t-a") << c.id;  // known users keep their tenant
  }
}

TEST_F(Provisioning, TheStoredEmailChangesOnlyForAnEmailAndTheNewUserWithoutOneGetsThePlaceholder) {
  // An empty address leaves the stored one as it is. A non-empty one replaces it with its letter
  // case kept.
  known("k1", "t-a", "Jane", "Doe");
  auto kept = sync({.subject = "sub-k1", .email = ""});
  ASSERT_TRUE(kept) << kept.error().text();
  EXPECT_EQ(kept->first.email, "k1@old.example");
  auto replaced = sync({.subject = "sub-k1", .email = "K1@New.example"});
  ASSERT_TRUE(replaced) << replaced.error().text();
  EXPECT_EQ(q("SELECT email FROM users WHERE id = 'k1'"), "K1@New.example");

  // A new user without an address gets placeholder_email of its own id. The placeholder names also
  // name its tenant "Unknown User's Organization".
  auto nameless = sync({.subject = "sub-new", .email = "", .first = "Unknown", .last = "User"});
  ASSERT_TRUE(nameless) << nameless.error().text();
  EXPECT_EQ(nameless->first.email, "no-email+" + nameless->first.id + "@example.com");
  EXPECT_EQ(nameless->second.name, "Unknown User's Organization");
  // Placeholders are the users' own: a second user without an address is no clash.
  auto second = sync({.subject = "sub-new-2", .email = "", .first = "Unknown", .last = "User"});
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_EQ(second->first.email, db::AppDatabase::placeholder_email(second->first.id));
}

TEST_F(Provisioning, OnlyAVerifiedAddressIsStoredAndItsOwnerTakesItFromAnyOtherUser) {
  const auto email_of = [&](const std::string& id) { return q("SELECT email FROM users WHERE id = '" + id + "'"); };

  // An unverified first sign-in with someone's address stores a placeholder instead.
  auto squatter = sync({.subject = "sub-squatter", .email = "jane@example.com", .email_verified = false});
  ASSERT_TRUE(squatter) << squatter.error().text();
  const std::string squatter_id = squatter->first.id;
  EXPECT_EQ(squatter->first.email, db::AppDatabase::placeholder_email(squatter_id));
  // ... and does not take the address of a user who holds it.
  auto boss_address = sync({.subject = "sub-x", .email = "boss@a.example", .email_verified = false});
  ASSERT_TRUE(boss_address) << boss_address.error().text();
  EXPECT_EQ(email_of("boss-a"), "boss@a.example");

  // The owner's verified first sign-in gets the address.
  auto jane = sync({});
  ASSERT_TRUE(jane) << jane.error().text();
  EXPECT_EQ(jane->first.email, "jane@example.com");
  EXPECT_EQ(q("SELECT COUNT(*) FROM users WHERE email = 'jane@example.com'"), "1");

  // A known user's unverified address changes nothing of its stored one.
  auto known_unverified = sync({.subject = "sub-squatter", .email = "other@example.com", .email_verified = false});
  ASSERT_TRUE(known_unverified) << known_unverified.error().text();
  EXPECT_EQ(email_of(squatter_id), db::AppDatabase::placeholder_email(squatter_id));
  auto jane_unverified = sync({.email = "jane@new.example", .email_verified = false});
  ASSERT_TRUE(jane_unverified) << jane_unverified.error().text();
  EXPECT_EQ(email_of(jane->first.id), "jane@example.com");

  // An address stored for another user (before it was verified, or for another identity of
  // the same person) moves to the user whose provider vouches for it, new or known.
  sql.exec("UPDATE users SET email = 'max@example.com' WHERE id = $1", {squatter_id});
  auto max = sync({.subject = "sub-max", .email = "max@example.com"});
  ASSERT_TRUE(max) << max.error().text();
  EXPECT_EQ(max->first.email, "max@example.com");
  EXPECT_EQ(email_of(squatter_id), db::AppDatabase::placeholder_email(squatter_id));
  EXPECT_EQ(q("SELECT updated_at = (SELECT created_at FROM users WHERE email = 'max@example.com') FROM users "
              "WHERE id = '" + squatter_id + "'"),
            "t");
  // A known user with a verified address takes it from boss-a in the same way.
  auto jane_takes = sync({.email = "boss@a.example"});
  ASSERT_TRUE(jane_takes) << jane_takes.error().text();
  EXPECT_EQ(jane_takes->first.email, "boss@a.example");
  EXPECT_EQ(email_of("boss-a"), db::AppDatabase::placeholder_email("boss-a"));
}

TEST_F(Provisioning, TheCompanyNameRenamesOnlyAnAutomaticallyNamedTenant) {
  // The stored tenant names cover an automatic name for Jane Doe, an empty name, a chosen name,
  // and another person's automatic name.
  sql.exec("INSERT INTO tenants (id, name) VALUES ('t-auto', 'Jane Doe''s Organization'), ('t-empty', ''), "
           "('t-own', 'Doe & Partners'), ('t-keep', 'Ann Roe''s Organization')");
  struct Case {
    // A non-empty company renames the tenant when its name is Jane Doe's automatic one or empty
    // (k1, k2), but not a chosen name (k3). An empty or absent company renames nothing (k4, k5).
    // The database row matches what is returned.
    std::string user, tenant;
    std::optional<std::string> company;
    std::string expected;
  } cases[] = {
      {"k1", "t-auto", "Acme LLP", "Acme LLP"},
      {"k2", "t-empty", "Acme LLP", "Acme LLP"},
      {"k3", "t-own", "Acme LLP", "Doe & Partners"},
      {"k4", "t-keep", "", "Ann Roe's Organization"},
      {"k5", "t-keep", std::nullopt, "Ann Roe's Organization"},
  };
  for (const auto& c : cases) {
    known(c.user, c.tenant, "Jane", "Doe");
    auto synced = sync({.subject = "sub-" + c.user, .email = c.user + "@new.example", .company = c.company});
    ASSERT_TRUE(synced) << c.user << ": " << synced.error().text();
    EXPECT_EQ(synced->second.name, c.expected) << c.user;
    EXPECT_EQ(q("SELECT name FROM tenants WHERE id = '" + c.tenant + "'"), c.expected) << c.user;
  }
}

TEST_F(Provisioning, AKnownUsersMissingMembershipIsAddedOnce) {
  // k1's current tenant is t-b, but its only membership is in t-a.
  known("k1", "t-b", "Jane", "Doe", "Viewer");
  sql.exec("INSERT INTO user_tenants (id, user_id, tenant_id, role, is_primary) VALUES ('m-old', 'k1', 't-a', 'admin', true)");
  // On each round, sync adds the missing t-b membership. It uses the user's stored role in lower
  // case, not the sign-in's "admin", and marks it primary, so t-a's primary flag stays too. The
  // second round adds nothing, and a known user's organization is not mapped.
  for (int round = 0; round < 2; ++round) {
    auto synced = sync({.subject = "sub-k1", .role = "admin", .org_id = "org-1"});
    ASSERT_TRUE(synced) << synced.error().text();
    EXPECT_EQ(synced->first.role, UserRole::Viewer);
    EXPECT_EQ(q("SELECT string_agg(tenant_id || '/' || role || '/' || is_primary, ';' ORDER BY tenant_id) "
                "FROM user_tenants WHERE user_id = 'k1'"),
              "t-a/admin/true;t-b/viewer/true")
        << round;
  }
  EXPECT_EQ(q("SELECT COUNT(*) FROM zitadel_mappings WHERE entity_type = 'org'"), "0");
}

TEST_F(Provisioning, AKnownSubjectWhoseUserIsGoneIsNotFound) {
  // The subject is mapped to a user id that has no row. The sync reports "Record not found" rather
  // than making a new user.
  sql.exec("INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('sub-gone', 'user', 'nobody')");
  auto synced = sync({.subject = "sub-gone"});
  ASSERT_FALSE(synced);
  EXPECT_EQ(synced.error().text(), "Record not found");
}

TEST_F(Provisioning, AFailureInTheMiddleOfTheNewUserPathLeavesTheDatabaseAsItWas) {
  invite("inv-1", "t-a", "invited@example.com", "viewer", "2025-01-01T00:00:00+00:00");
  // Both triggers below call refuse(), which raises 'forced' on every insert, so the chosen write
  // always fails.
  const std::string before = snapshot();

  // The user insert fails after the tenant, the organization mapping and the address taken
  // from another user were written.
  sql.exec_script(
      "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$;"
      "CREATE TRIGGER refuse_user BEFORE INSERT ON users FOR EACH ROW EXECUTE FUNCTION refuse()");
  // This sign-in would also move boss-a's address and map org-1. The unchanged snapshot shows that
  // those earlier writes were undone along with the failed one.
  auto refused_user = sync({.email = "boss@a.example", .org_id = "org-1"});
  ASSERT_FALSE(refused_user);
  EXPECT_TRUE(refused_user.error().text().starts_with("Database error: ")) << refused_user.error().text();
  EXPECT_EQ(snapshot(), before);
  sql.exec("DROP TRIGGER refuse_user ON users");

  // The last write fails, after the user, its mapping and the accepted invitation.
  sql.exec("CREATE TRIGGER refuse_membership BEFORE INSERT ON user_tenants FOR EACH ROW EXECUTE FUNCTION refuse()");
  // The invited path and the self-registered path each fail at the membership insert. The
  // trigger's 'forced' text reaches the error message.
  for (const SignIn& s : {SignIn{.email = "invited@example.com"}, SignIn{.org_id = "org-2"}}) {
    auto refused = sync(s);
    ASSERT_FALSE(refused) << s.email;
    EXPECT_TRUE(refused.error().text().starts_with("Database error: ")) << refused.error().text();
    EXPECT_NE(refused.error().text().find("forced"), std::string::npos) << refused.error().text();
    EXPECT_EQ(snapshot(), before) << s.email;
  }

  // Nothing stuck: the pool's connection is usable and the sign-in works once it can.
  sql.exec("DROP TRIGGER refuse_membership ON user_tenants");
  // With the trigger gone, the same invitation is still open, and the sign-in joins t-a.
  auto made = sync({.email = "invited@example.com"});
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(made->second.id, "t-a");
}

TEST_F(Provisioning, ConcurrentFirstSignInsOfOneSubjectMakeOneUser) {
  constexpr int kRuns = 4;
  {  // open the connections first, so that the runs overlap rather than wait for them
    // Acquiring kRuns connections and releasing them at the block's end leaves that many already
    // open for the runs.
    std::vector<db::PooledConnection> warm;
    for (int i = 0; i < kRuns; ++i) warm.push_back(app.acquire().value());
  }
  std::promise<void> go;
  // Every run waits on the shared future, so all of them start their sync only when set_value
  // fires.
  std::shared_future<void> start = go.get_future().share();
  // decltype does not evaluate sync({}); it only names its return type.
  std::vector<std::future<decltype(sync({}))>> runs;
  for (int i = 0; i < kRuns; ++i)
    runs.push_back(std::async(std::launch::async, [this, start] {
      start.wait();
      return sync({.org_id = "org-1"});
    }));
  go.set_value();
  std::vector<std::string> ids;
  for (auto& run : runs) {
    auto made = run.get();
    ASSERT_TRUE(made) << made.error().text();
    ids.push_back(made->first.id);
  }
  // All runs return the same user id. The counts show a single user, tenant and membership, plus
  // two mappings, one for the subject and one for org-1.
  for (const auto& id : ids) EXPECT_EQ(id, ids.front());
  EXPECT_EQ(q("SELECT COUNT(*) FROM users WHERE email = 'jane@example.com'"), "1");
  EXPECT_EQ(q("SELECT COUNT(*) FROM tenants WHERE name = 'Jane Doe''s Organization'"), "1");
  EXPECT_EQ(q("SELECT COUNT(*) FROM user_tenants"), "1");
  EXPECT_EQ(q("SELECT COUNT(*) FROM zitadel_mappings"), "2");
}

}  // namespace
