// The tenant-details, mailer-id and profile commands through the command harness, signed in
// through the local identity provider: what is stored and answered for trimmed, blank and
// over-long input, who may call them, and that every write refreshes updated_at.
#include <gtest/gtest.h>

#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"

namespace {

using core::Json;
using testing_support::SignedInHarness;

// Returns piece concatenated times times. A times of zero or less gives an empty string.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Each test starts from a new harness signed in as an admin, which the tenant updates need. Roles
// are changed inside tests with set_role.
class ProfileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    signed_in = std::make_unique<SignedInHarness>();
  }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  Json ok(const std::string& cmd, const Json& args = Json::object()) { return signed_in->ok(cmd, args); }
  std::string err(const std::string& cmd, const Json& args = Json::object()) { return signed_in->err(cmd, args); }
  // The whole tenant row as JSON text. Comparing it before and after refused calls proves they
  // changed nothing.
  std::string tenant_row() {
    return app().scalar("SELECT row_to_json(t)::text FROM tenants t WHERE id = $1", {signed_in->tenant_id});
  }
  std::string user_row() {
    return app().scalar("SELECT row_to_json(u)::text FROM users u WHERE id = $1", {signed_in->user_id});
  }
  // Pushes updated_at back to a fixed old ISO text, so that a command's refresh compares greater
  // as a string. table is joined into the SQL, so callers pass only the fixture's fixed table
  // names.
  void age(const std::string& table, const std::string& id) {
    app().exec("UPDATE " + table + " SET updated_at = '2000-01-01T00:00:00+00:00' WHERE id = $1", {id});
  }

  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(ProfileCommands, TenantDetailsAreStoredTrimmedAndAnsweredAsReadBack) {
  // é takes two bytes in UTF-8, so the 200-character limit below is counted in characters: 200 é
  // pass at 400 bytes and 201 are refused.
  const std::string name200 = repeat("\u00E9", 200);  // 400 bytes
  const struct {
    Json args;
    std::string name;
    std::optional<std::string> address;
  } stored[] = {
      {{{"name", "  Acme Law \u00A0"}, {"address", " 1 Main St "}}, "Acme Law", "1 Main St"},
      {{{"name", name200}, {"address", "   "}}, name200, std::nullopt},
      {{{"name", "Acme"}, {"address", ""}}, "Acme", std::nullopt},
      {{{"name", "Acme"}, {"address", nullptr}}, "Acme", std::nullopt},
      {{{"name", "Acme"}}, "Acme", std::nullopt},
  };
  // The tenant is aged before each case so that every single update must refresh updated_at. The
  // cases trim a no-break space from the name, and turn a blank, empty, null or missing address
  // into null.
  for (const auto& c : stored) {
    age("tenants", signed_in->tenant_id);
    const Json answer = ok("update_tenant_details", c.args);
    EXPECT_EQ(answer["name"], c.name);
    EXPECT_EQ(answer["address"], core::nullable(c.address)) << c.args.dump();
    EXPECT_GT(answer["updated_at"].get<std::string>(), "2000-01-01T00:00:00+00:00");
    EXPECT_EQ(answer, ok("get_current_tenant"));  // the stored row, with its plan
  }

  // Each refused case sends a valid address, so the name alone causes the refusal. A name of only
  // tabs and spaces counts as empty.
  const std::string before = tenant_row();
  const std::pair<std::string, std::string> refused[] = {
      {"", "Organization name is required"},
      {" \t ", "Organization name is required"},
      {repeat("\u00E9", 201), "Organization name cannot exceed 200 characters"},
  };
  for (const auto& [name, text] : refused)
    EXPECT_EQ(err("update_tenant_details", {{"name", name}, {"address", "2 Side St"}}), text);
  EXPECT_EQ(tenant_row(), before);
}

TEST_F(ProfileCommands, AMailerIdIsSixOrNineDigitsAndBlankClearsIt) {
  // The value is trimmed before the check. A value of blanks, an empty string, null or no key
  // clears the stored id. Each clear follows a set of 123456, so each one clears a value that was
  // really there.
  const std::pair<Json, Json> stored[] = {
      {{{"uspsMailerId", " 123456 "}}, "123456"},
      {{{"uspsMailerId", "987654321"}}, "987654321"},
      {{{"uspsMailerId", "   "}}, nullptr},
      {{{"uspsMailerId", "123456"}}, "123456"},
      {{{"uspsMailerId", ""}}, nullptr},
      {{{"uspsMailerId", "123456"}}, "123456"},
      {{{"uspsMailerId", nullptr}}, nullptr},
      {{{"uspsMailerId", "123456"}}, "123456"},
      {Json::object(), nullptr},
  };
  for (const auto& [args, expected] : stored) {
    age("tenants", signed_in->tenant_id);
    const Json answer = ok("update_tenant_mailer_id", args);
    EXPECT_EQ(answer["usps_mailer_id"], expected) << args.dump();
    EXPECT_EQ(answer, ok("get_current_tenant"));
    EXPECT_GT(answer["updated_at"].get<std::string>(), "2000-01-01T00:00:00+00:00");
  }
  ok("update_tenant_mailer_id", {{"uspsMailerId", "123456"}});
  const std::string before = tenant_row();
  // Five, seven, and nine characters with a letter are refused, and so are six full-width digit
  // characters, so only ASCII digits count.
  for (const char* bad : {"12345", "1234567", "12345678a", "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"})
    EXPECT_EQ(err("update_tenant_mailer_id", {{"uspsMailerId", bad}}), "USPS Mailer ID must be 6 or 9 digits") << bad;
  EXPECT_EQ(tenant_row(), before);
}

TEST_F(ProfileCommands, EveryoneKeepsTheOwnNameButOnlyAdminsTheTenantsDetails) {
  // Leading and trailing spaces and tabs are trimmed from both names.
  const Json renamed = ok("update_user_profile", {{"firstName", " Ada "}, {"lastName", "\tLovelace"}});
  EXPECT_EQ(renamed, ok("get_current_user"));
  EXPECT_EQ(renamed["first_name"], "Ada");
  EXPECT_EQ(renamed["last_name"], "Lovelace");

  // Each non-admin role is refused the tenant updates even with input that would fail validation,
  // so the role check comes first. The same role may still rename itself.
  for (const char* role : {"member", "viewer"}) {
    signed_in->set_role(role);
    const std::string tenant = tenant_row();
    EXPECT_EQ(err("update_tenant_details", {{"name", ""}}), "Only admins can update organization details");
    EXPECT_EQ(err("update_tenant_mailer_id", {{"uspsMailerId", "bad"}}), "Only admins can update USPS Mailer ID");
    EXPECT_EQ(tenant_row(), tenant) << role;

    age("users", signed_in->user_id);
    // 100 characters pass in both names, including 100 ü at two bytes each. The answer's role is
    // the one set_role gave.
    const Json answer = ok("update_user_profile", {{"firstName", repeat("a", 100)}, {"lastName", repeat("\u00FC", 100)}});
    EXPECT_EQ(answer["role"], role);
    EXPECT_EQ(answer["first_name"], repeat("a", 100));
    EXPECT_EQ(answer["last_name"], repeat("\u00FC", 100));
    EXPECT_GT(answer["updated_at"].get<std::string>(), "2000-01-01T00:00:00+00:00");
  }

  // The empty first name fails as required even though the 150-character last name is also too
  // long, so the required check precedes the length check.
  const std::string before = user_row();
  const struct {
    std::string first, last, text;
  } refused[] = {
      {"", repeat("b", 150), "First name and last name are required"},
      {"Ada", " ", "First name and last name are required"},
      {repeat("a", 101), "B", "Name cannot exceed 100 characters"},
  };
  for (const auto& r : refused)
    EXPECT_EQ(err("update_user_profile", {{"firstName", r.first}, {"lastName", r.last}}), r.text);
  EXPECT_EQ(user_row(), before);
}

}  // namespace
