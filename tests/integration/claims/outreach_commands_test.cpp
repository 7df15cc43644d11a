// The outreach and outcome flags and the note of a claimed lead through the command harness,
// signed in through the local identity provider: each command writes its own columns of the
// current tenant's claim and nothing else, and a viewer changes nothing.
#include <gtest/gtest.h>

#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"
#include "support/test_database.hpp"

namespace {

using core::Json;
using testing_support::SignedInHarness;

// Each name is used three ways: in the command set_claimed_lead_<name>, as a column, and in the
// <name>_at column.
const char* const kFlags[] = {"mailed", "emailed", "texted", "responded", "hired"};

// Fixture with two claims of the signed-in tenant (k1 has a note, k2 does not) and the other
// tenant's claim o1 of the same lead 101.
class OutreachCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    signed_in = std::make_unique<SignedInHarness>();
    app().exec(
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, notes)"
        " VALUES ('k1', $1, $2, 101, 'D-101', '2025-03-01T09:00:00+00:00', 'first'),"
        " ('k2', $1, $2, 102, 'D-102', '2025-03-02T09:00:00+00:00', NULL)",
        {signed_in->tenant_id, signed_in->user_id});
    app().exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
        " VALUES ('u-other', 't-other', 'o@x', 'O', 'Other', 'admin');"
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at)"
        " VALUES ('o1', 't-other', 'u-other', 101, 'D-101', '2025-03-01T09:00:00+00:00')");
  }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  // The whole stored row.
  Json stored(const std::string& id) {
    // row_to_json captures every column, so a change anywhere in the row breaks an equality check.
    return testing_support::json(app().scalar("SELECT row_to_json(c)::text FROM claimed_leads c WHERE id = $1", {id}));
  }
  // A successful command returns JSON null.
  Json set(const std::string& flag, const std::string& id, bool value) {
    return signed_in->ok("set_claimed_lead_" + flag, {{"claimedLeadId", id}, {"value", value}});
  }

  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(OutreachCommands, EachFlagSetsAndClearsItsTimeAndNothingElse) {
  for (const std::string flag : kFlags) {
    const std::string at = flag + "_at";
    const Json before = stored("k1");
    // The time is taken without an offset. A stored time from the same second then has this string
    // as its prefix and compares greater or equal.
    const std::string started = app().scalar("SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS')");

    EXPECT_EQ(set(flag, "k1", true), nullptr) << flag;
    Json on = stored("k1");
    EXPECT_EQ(on.at(flag), true) << flag;
    const std::string time = on.at(at);
    EXPECT_GE(time, started) << flag;
    EXPECT_TRUE(time.ends_with("+00:00")) << time;
    // The expected row is the snapshot with only this flag and its time changed. The note and the
    // other flags must be untouched.
    Json expected = before;
    expected[flag] = true;
    expected[at] = time;
    EXPECT_EQ(on, expected) << flag;  // the note and the other flags as they were

    // Set again: the earlier time is replaced.
    app().exec("UPDATE claimed_leads SET " + at + " = '2000-01-01T00:00:00+00:00' WHERE id = 'k1'");
    EXPECT_EQ(set(flag, "k1", true), nullptr);
    EXPECT_GT(stored("k1").at(at).get<std::string>(), "2000-01-01T00:00:00+00:00") << flag;

    // Clearing resets both the flag and its time to exactly the snapshot. Clearing a second time
    // is not an error.
    for (int i = 0; i < 2; ++i) {  // cleared, then cleared again
      EXPECT_EQ(set(flag, "k1", false), nullptr) << flag;
      EXPECT_EQ(stored("k1"), before) << flag;
    }
    // The other tenant's claim of the same lead, a court-record id and an unknown id: refused, no change.
    for (const char* id : {"o1", "101", "nope"})
      EXPECT_EQ(signed_in->err("set_claimed_lead_" + flag, {{"claimedLeadId", id}, {"value", true}}),
                "Claimed lead not found")
          << id;
    // o1 was refused above, so its flag is still false.
    EXPECT_EQ(stored("o1").at(flag), false) << flag;
    // No row keeps this time, so each pass of the loop starts from a clean row.
    EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM claimed_leads WHERE " + at + " IS NOT NULL"), "0") << flag;
  }
}

TEST_F(OutreachCommands, NotesAreStoredAsGiven) {
  // The flag is set first so that the notes cases can show it and its time are left alone.
  ASSERT_EQ(set("hired", "k1", true), nullptr);
  const Json before = stored("k1");
  // Notes are kept verbatim. Whitespace is preserved, an empty string stays empty rather than
  // NULL, and both an explicit null and a missing key clear the note.
  const struct {
    Json args;
    Json notes;
  } cases[] = {
      {{{"claimedLeadId", "k1"}, {"notes", "  call after 5 \n"}}, "  call after 5 \n"},
      {{{"claimedLeadId", "k1"}, {"notes", ""}}, ""},
      {{{"claimedLeadId", "k1"}, {"notes", nullptr}}, nullptr},
      {{{"claimedLeadId", "k1"}, {"notes", "again"}}, "again"},
      {{{"claimedLeadId", "k1"}}, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signed_in->ok("update_claimed_lead_notes", c.args), nullptr) << c.args.dump();
    Json expected = before;
    expected["notes"] = c.notes;
    EXPECT_EQ(stored("k1"), expected) << c.args.dump();  // the flags and their times untouched
  }
  for (const char* id : {"o1", "nope"})
    EXPECT_EQ(signed_in->err("update_claimed_lead_notes", {{"claimedLeadId", id}, {"notes", "x"}}),
              "Claimed lead not found")
        << id;
  EXPECT_TRUE(stored("o1").at("notes").is_null());
  // A NULL note comes back from the details command as JSON null.
  EXPECT_EQ(signed_in->ok("get_claimed_lead_details", {{"claimedLeadId", "k2"}}).at("notes"), nullptr);
}

TEST_F(OutreachCommands, AViewerAndNobodySignedInChangeNothing) {
  const Json before = stored("k1");
  // Tries every flag both ways plus a note change, expects the same error from each, and then
  // checks that k1 is unchanged.
  const auto every_change = [&](const std::string& expected_error) {
    for (const std::string flag : kFlags)
      for (bool value : {true, false})
        EXPECT_EQ(signed_in->err("set_claimed_lead_" + flag, {{"claimedLeadId", "k1"}, {"value", value}}),
                  expected_error)
            << flag;
    EXPECT_EQ(signed_in->err("update_claimed_lead_notes", {{"claimedLeadId", "k1"}, {"notes", "x"}}), expected_error);
    EXPECT_EQ(stored("k1"), before);
  };
  signed_in->set_role("viewer");
  every_change("Viewers have read-only access");
  // The count is 2 because only k1 and k2 belong to this tenant, not o1.
  EXPECT_EQ(signed_in->ok("get_claimed_leads_count"), 2);  // reading stays open to a viewer

  // As a member again, writes succeed.
  signed_in->set_role("member");
  EXPECT_EQ(set("mailed", "k2", true), nullptr);
  EXPECT_EQ(stored("k2").at("mailed"), true);

  EXPECT_EQ(signed_in->ok("auth_logout"), nullptr);
  every_change("Not authenticated");
  // When signed out and missing "value", the call still returns an error whose text mentions
  // "value".
  EXPECT_NE(signed_in->err("set_claimed_lead_mailed", {{"claimedLeadId", "k1"}}).find("value"), std::string::npos);
}

}  // namespace
