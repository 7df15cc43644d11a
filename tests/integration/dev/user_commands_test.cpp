// Users through the developer console: listing and searching by e-mail and names, creation
// exactly as sent (no membership), updates of the own role and names, and a tenant's members
// with their membership roles.
#include "dev_console.hpp"
#include "support/json_records.hpp"

namespace {

using core::Json;
using testing_support::keys_of;

// The exact keys every user record must carry, checked on listed and created users.
const std::vector<std::string> kUserKeys = {"id",        "email",     "first_name",  "last_name",
                                            "role",      "tenant_id", "tenant_name", "created_at"};

// Both users have their own role 'member'. u-mia's current tenant is t-b, but she is admin in t-a
// and viewer in t-b through memberships. u-max is a member of t-a, and his stored e-mail is upper
// case. These differences let the tests tell the own role and current tenant apart from the
// membership role.
class DevUsers : public testing_support::DevConsole {
 protected:
  void SetUp() override {
    DevConsole::SetUp();
    if (HasFatalFailure()) return;
    app().exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-a', 'Firm A'), ('t-b', 'Firm B');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role, created_at) VALUES"
        " ('u-mia', 't-b', 'mia@firm.example', 'Mia', 'Major', 'member', '2030-01-02T00:00:00+00:00'),"
        " ('u-max', 't-a', 'MAX@firm.example', 'Max', 'Minor', 'member', '2030-01-01T00:00:00+00:00');"
        "INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES"
        " ('m-1', 'u-mia', 't-a', 'admin'), ('m-2', 'u-mia', 't-b', 'viewer'), ('m-3', 'u-max', 't-a', 'member')");
  }
  // Keeps the ids in the returned order.
  std::vector<std::string> ids(const Json& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u["id"]);
    return out;
  }
};

TEST_F(DevUsers, ListsNewestFirstAndSearchesEachColumnOnItsOwn) {
  const Json first = ok("dev_list_users");
  // The total must equal all users, including those from the console fixture.
  EXPECT_EQ(std::to_string(first["total"].get<long long>()), app().scalar("SELECT COUNT(*) FROM users"));
  EXPECT_EQ(keys_of(first["users"][0]), kUserKeys);
  const auto listed = ids(first["users"]);
  // u-mia was created a day after u-max, so newest first puts her first.
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 2), (std::vector<std::string>{"u-mia", "u-max"}));

  struct Case {
    Json args;
    std::vector<std::string> ids;
    long long total;
  };
  // "MAX@" finds the upper-case e-mail and "MAJOR" finds the last name, both in any case.
  // "firm.example" hits both e-mails. "Mia Major" finds nothing because first and last name are
  // searched separately, never joined. Limit 0 returns no rows but keeps the total of 2.
  const Case cases[] = {
      {{{"search", "MAX@"}}, {"u-max"}, 1},
      {{{"search", "MAJOR"}}, {"u-mia"}, 1},
      {{{"search", "firm.example"}}, {"u-mia", "u-max"}, 2},
      {{{"search", "firm.example"}, {"limit", 1}, {"offset", 1}}, {"u-max"}, 2},
      {{{"search", "Mia Major"}}, {}, 0},
      {{{"search", "firm"}, {"limit", 0}}, {}, 2},
  };
  for (const auto& c : cases) {
    const Json page = ok("dev_list_users", c.args);
    EXPECT_EQ(ids(page["users"]), c.ids) << c.args;
    EXPECT_EQ(page["total"], c.total) << c.args;
  }
  // A negative offset is passed on and refused by the database.
  EXPECT_TRUE(err("dev_list_users", {{"offset", -1}}).starts_with("Database error: "));
}

TEST_F(DevUsers, ShowsTheOwnRoleAndTheCurrentTenantWhileMemberListsShowTheMembershipRole) {
  // role is the user's own column ('member'), and the tenant is the user's current one, t-b, not
  // any membership.
  EXPECT_EQ(ok("dev_get_user", {{"userId", "u-mia"}}), Json({{"id", "u-mia"},
                                                             {"email", "mia@firm.example"},
                                                             {"first_name", "Mia"},
                                                             {"last_name", "Major"},
                                                             {"role", "member"},
                                                             {"tenant_id", "t-b"},
                                                             {"tenant_name", "Firm B"},
                                                             {"created_at", "2030-01-02T00:00:00+00:00"}}));
  EXPECT_EQ(err("dev_get_user", {{"userId", "u-none"}}), "User not found");

  // Members of t-a come from user_tenants: u-max through m-3 and u-mia through m-1.
  const Json members = ok("dev_get_tenant_users", {{"tenantId", "t-a"}});
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]["id"], "u-max");  // by first name
  EXPECT_EQ(members[1]["id"], "u-mia");
  // The role here is the membership role in t-a, while tenant_id and tenant_name still name the
  // user's current tenant, t-b.
  EXPECT_EQ(members[1]["role"], "admin");
  EXPECT_EQ(members[1]["tenant_id"], "t-b");
  EXPECT_EQ(members[1]["tenant_name"], "Firm B");
  // An unknown tenant gives an empty list, not an error.
  EXPECT_EQ(ok("dev_get_tenant_users", {{"tenantId", "t-none"}}), Json::array());
}

TEST_F(DevUsers, CreatesAUserAsSentWithoutAMembership) {
  // Every field is kept as sent: the e-mail's case, the empty first name and the role "Admin"
  // unchanged.
  const Json created = ok("dev_create_user", {{"request",
                                               {{"email", "Max@firm.example"},
                                                {"first_name", ""},
                                                {"last_name", "Neu"},
                                                {"role", "Admin"},
                                                {"tenant_id", "t-a"}}}});
  EXPECT_EQ(keys_of(created), kUserKeys);
  EXPECT_EQ(created["email"], "Max@firm.example");
  EXPECT_EQ(created["first_name"], "");
  EXPECT_EQ(created["role"], "Admin");
  EXPECT_EQ(created["tenant_id"], "t-a");
  EXPECT_EQ(created["tenant_name"], "Firm A");
  // Creating a user makes no membership row.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM user_tenants WHERE user_id = $1", {created["id"].get<std::string>()}), "0");
  // So t-a still has two members, and its user_count stays 2. The count follows memberships, not
  // the new user's tenant_id.
  EXPECT_EQ(ok("dev_get_tenant_users", {{"tenantId", "t-a"}}).size(), 2u);
  EXPECT_EQ(ok("dev_get_tenant", {{"tenantId", "t-a"}})["user_count"], 2);

  const std::string count = app().scalar("SELECT COUNT(*) FROM users");
  // The same e-mail as u-mia's existing row, which the database refuses.
  const Json taken = {{"email", "mia@firm.example"}, {"first_name", "M"}, {"last_name", "M"}, {"role", "member"},
                      {"tenant_id", "t-a"}};
  EXPECT_TRUE(err("dev_create_user", {{"request", taken}}).starts_with("Database error: "));
  // A fresh e-mail with an unknown tenant, also refused by the database.
  Json nowhere = taken;
  nowhere["email"] = "new@firm.example";
  nowhere["tenant_id"] = "t-none";
  EXPECT_TRUE(err("dev_create_user", {{"request", nowhere}}).starts_with("Database error: "));
  // Neither failed creation left a user row.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM users"), count);
}

TEST_F(DevUsers, AnUpdateWritesOnlyTheUsersOwnColumns) {
  const Json same = ok("dev_get_user", {{"userId", "u-mia"}});
  EXPECT_EQ(ok("dev_update_user", {{"request", {{"user_id", "u-mia"}}}}), same);
  // role is written to the user's own column. A null first_name leaves the stored "Mia" as it is.
  const Json changed = ok("dev_update_user", {{"request",
                                               {{"user_id", "u-mia"},
                                                {"role", "manager"},
                                                {"first_name", nullptr},
                                                {"last_name", "Mayor"}}}});
  EXPECT_EQ(changed["role"], "manager");
  EXPECT_EQ(changed["first_name"], "Mia");
  EXPECT_EQ(changed["last_name"], "Mayor");
  // The memberships keep their roles.
  EXPECT_EQ(ok("dev_get_tenant_users", {{"tenantId", "t-a"}})[1]["role"], "admin");
  // Her t-b membership also keeps its role.
  EXPECT_EQ(app().scalar("SELECT role FROM user_tenants WHERE id = 'm-2'"), "viewer");
  // The update runs first, and the missing user is reported when the record is read back.
  EXPECT_EQ(err("dev_update_user", {{"request", {{"user_id", "u-none"}, {"role", "admin"}}}}),
            "User not found after update");
}

}  // namespace
