// The details of a claimed lead through the command harness, signed in through the local
// identity provider: the claim, its court record as the claim shows it, charges and events
// in their order, and only the current tenant's claims.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"
#include "support/test_database.hpp"

namespace {

using core::Json;
using testing_support::keys_of;
using testing_support::SignedInHarness;

// Each test signs in, loads the court-records fixture and gives the tenant claims k101, k102, k108
// and k999, each with docket D-<lead> and note 'note <lead>'. Tenant t-other holds o1 on lead 101,
// enriched.
class ClaimedLeadDetails : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    signed_in = std::make_unique<SignedInHarness>();
    signed_in->databases.leads.load_script_file(testing_support::fixture_path("court-records-leads.sql"));
    signed_in->databases.app.exec(
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, notes)"
        " SELECT 'k' || lead_id, $1, $2, lead_id, 'D-' || lead_id, '2025-03-01T09:00:00+00:00', 'note ' || lead_id"
        " FROM unnest(ARRAY[101, 102, 108, 999]) AS lead_id",
        {signed_in->tenant_id, signed_in->user_id});
    signed_in->databases.app.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
        " VALUES ('u-other', 't-other', 'o@x', 'O', 'Other', 'admin');"
        "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched)"
        " VALUES ('o1', 't-other', 'u-other', 101, 'D-101', '2025-03-01T09:00:00+00:00', true)");
  }

  // Gives the ok answer of get_claimed_lead_details for the claim id.
  Json details(const std::string& id) { return signed_in->ok("get_claimed_lead_details", {{"claimedLeadId", id}}); }
  // Gives the numeric id of each item, in list order.
  std::vector<std::int64_t> ids_of(const Json& list) {
    std::vector<std::int64_t> ids;
    for (const auto& item : list) ids.push_back(item.at("id"));
    return ids;
  }

  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(ClaimedLeadDetails, GiveTheClaimItsCourtRecordChargesAndEventsInOrder) {
  const Json k101 = details("k101");
  std::vector<std::string> keys = keys_of(k101);
  // 26 keys: 23 of the claim's own, from id to hired_at, then lead, charges and events.
  ASSERT_EQ(keys.size(), 26u);
  EXPECT_EQ(keys.front(), "id");
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 22, keys.end()),
            (std::vector<std::string>{"hired_at", "lead", "charges", "events"}));
  EXPECT_EQ(k101.at("tenant_id"), signed_in->tenant_id);
  EXPECT_EQ(k101.at("notes"), "note 101");
  EXPECT_EQ(k101.at("enriched"), false);
  // lead is the court record, shown here by its caption.
  EXPECT_EQ(k101.at("lead").at("case_caption"), "Commonwealth v. John Smith");

  EXPECT_EQ(ids_of(k101.at("charges")), (std::vector<std::int64_t>{1001, 1002}));  // by sequence number
  EXPECT_EQ(k101.at("charges")[0].at("statute"), "18 § 3921");
  EXPECT_EQ(k101.at("charges")[0].at("is_felony"), true);
  EXPECT_EQ(ids_of(k101.at("events")), (std::vector<std::int64_t>{3, 2, 1}));  // undated first, then newest
  // An undated event gives event_date as an empty string, not null.
  EXPECT_EQ(k101.at("events")[0].at("event_date"), "");

  // A charge without a statute; a lead without events.
  const Json k108 = details("k108");
  // k108's one charge has no statute, which comes back as null, and it is not the lead charge.
  ASSERT_EQ(k108.at("charges").size(), 1u);
  EXPECT_EQ(k108.at("charges")[0].at("description"), "Unknown Charge");
  EXPECT_TRUE(k108.at("charges")[0].at("statute").is_null());
  EXPECT_EQ(k108.at("charges")[0].at("is_lead_charge"), false);
  EXPECT_EQ(k108.at("events"), Json::array());

  // k102's court record has neither charges nor events, and both come as empty arrays.
  const Json k102 = details("k102");
  EXPECT_EQ(k102.at("charges"), Json::array());
  EXPECT_EQ(k102.at("events"), Json::array());

  // The court record is gone: the claim alone.
  const Json gone = details("k999");
  EXPECT_TRUE(gone.at("lead").is_null());
  // The docket comes from the claim itself, D-999, since there is no court record.
  EXPECT_EQ(gone.at("docket_number"), "D-999");
  EXPECT_EQ(gone.at("charges"), Json::array());
  EXPECT_EQ(gone.at("events"), Json::array());
}

TEST_F(ClaimedLeadDetails, WithholdTheEnrichedContactFieldsUntilTheClaimIsEnriched) {
  // These six are withheld while the claim is not enriched; the validated, docket and attorney
  // variants are kept.
  const char* withheld[] = {"defendant_street", "defendant_city",  "defendant_state",
                            "defendant_zip",    "defendant_phone", "defendant_email"};
  const Json before = details("k101").at("lead");
  for (const char* key : withheld) EXPECT_TRUE(before.at(key).is_null()) << key;
  // The validated street keeps its upper case, while the withheld street reads '12 Oak St' once
  // enriched.
  EXPECT_EQ(before.at("defendant_validated_street"), "12 OAK ST");
  EXPECT_EQ(before.at("defendant_docket_city"), "Springfield");
  EXPECT_EQ(before.at("defendant_attorney_phone"), "555-0200");

  // The list shows the same record.
  const Json rows = signed_in->ok("get_claimed_leads");
  auto listed = std::find_if(rows.begin(), rows.end(), [](const Json& row) { return row.at("id") == "k101"; });
  ASSERT_NE(listed, rows.end());
  // The list's lead object for k101 equals the details' lead exactly.
  EXPECT_EQ(listed->at("lead"), before);

  // Setting enriched in the database is enough; the next read shows the six fields.
  signed_in->databases.app.exec("UPDATE claimed_leads SET enriched = true WHERE id = 'k101'");
  const Json after = details("k101").at("lead");
  EXPECT_EQ(after.at("defendant_street"), "12 Oak St");
  EXPECT_EQ(after.at("defendant_city"), "Springfield");
  EXPECT_EQ(after.at("defendant_phone"), "555-0101");
  EXPECT_EQ(after.at("defendant_email"), "john.smith@example.com");
  // Nulling the six in the enriched copy must give back the un-enriched object.
  Json restored = after;
  for (const char* key : withheld) restored[key] = nullptr;
  EXPECT_EQ(restored, before);  // nothing else differs
}

TEST_F(ClaimedLeadDetails, OnlyTheCurrentTenantsClaimsAreFound) {
  // o1 is another tenant's, '' is empty, '101' is a lead id rather than a claim id, and 'k' is
  // only a prefix; each answers not found.
  for (const char* id : {"o1", "", "101", "k"})
    EXPECT_EQ(signed_in->err("get_claimed_lead_details", {{"claimedLeadId", id}}), "Claimed lead not found") << id;

  // Reading details is allowed to a viewer.
  signed_in->set_role("viewer");
  EXPECT_EQ(details("k101").at("id"), "k101");  // a viewer reads them like any member
  // auth_logout answers ok with null; after it the session is gone.
  EXPECT_EQ(signed_in->ok("auth_logout"), nullptr);
  EXPECT_EQ(signed_in->err("get_claimed_lead_details", {{"claimedLeadId", "k101"}}), "Not authenticated");
}

}  // namespace
