/*
 * Checks the JSON written for a claimed lead and for the two joined forms that carry one.
 * kNewClaimText pins the full key order of a fresh claim. The joined-form test builds its expected
 * texts by cutting the closing brace off that text and appending keys. So ClaimedLeadWithLead and
 * ClaimedLeadDetails must write the claim's own keys first, flat at the top level, and then their
 * extra keys.
 */
#include "models/claimed_lead.hpp"

#include <gtest/gtest.h>

#include "support/json_records.hpp"

using core::Json;
using testing_support::keys_of;

namespace {

// Expected text of new_claim(): notes and every *_at are null and every flag is false. The tests
// compare it byte for byte, so any change to key order or spacing in the writer breaks them.
const char* const kNewClaimText =
    R"({"id":"c1","tenant_id":"t1","user_id":"u1","lead_id":42,"docket_number":"MJ-42","claimed_at":)"
    R"("2025-06-01T12:00:00+00:00","notes":null,"enriched":false,"enriched_at":null,"exported":false,)"
    R"("exported_at":null,"validated":false,"validated_at":null,"mailed":false,"mailed_at":null,"emailed":false,)"
    R"("emailed_at":null,"texted":false,"texted_at":null,"responded":false,"responded_at":null,"hired":false,)"
    R"("hired_at":null})";

models::ClaimedLead new_claim() {
  return {.id = "c1", .tenant_id = "t1", .user_id = "u1", .lead_id = 42, .docket_number = "MJ-42",
          .claimed_at = "2025-06-01T12:00:00+00:00"};
}

models::Lead lead_42() { return {.id = 42, .docket_number = "MJ-42", .county = "Dauphin", .court_office = "MDJ"}; }

// Removes the final character, which must be the closing brace with nothing after it, so that more
// keys can be appended to a written object's text.
std::string without_last_brace(std::string text) {
  text.pop_back();
  return text;
}

TEST(ClaimedLeadJson, NewClaimHasEveryFlagFalseAndEveryTimeNull) {
  EXPECT_EQ(core::to_text(new_claim().to_json()), kNewClaimText);
}

TEST(ClaimedLeadJson, EachFlagIsFollowedByItsTime) {
  models::ClaimedLead claim = new_claim();
  claim.notes = "called twice";
  claim.mailed = true;
  claim.mailed_at = "2025-06-02T08:00:00.5+00:00";
  claim.hired = true;
  claim.hired_at = "2025-06-03T00:00:00+00:00";
  Json j = claim.to_json();
  auto keys = keys_of(j);
  // There are 23 keys: seven leading fields (id through notes) and then eight flag and time pairs.
  // Mailed is the fourth pair, so it lands at 7 + 3 × 2 = 13 and mailed_at at 14.
  ASSERT_EQ(keys.size(), 23u);
  EXPECT_EQ(keys[13], "mailed");
  EXPECT_EQ(keys[14], "mailed_at");
  EXPECT_EQ(j["mailed_at"], "2025-06-02T08:00:00.5+00:00");
  EXPECT_EQ(j["hired"], true);
  EXPECT_EQ(j["hired_at"], "2025-06-03T00:00:00+00:00");
  EXPECT_EQ(j["notes"], "called twice");
  EXPECT_EQ(j["emailed"], false);
}

TEST(ClaimedLeadJson, JoinedFormsFlattenTheClaimThenAddTheirKeys) {
  const std::string claim = without_last_brace(kNewClaimText);
  const std::string lead = core::to_text(lead_42().to_json());
  models::Charge charge{.id = 1, .lead_id = 42, .description = "Theft"};
  const std::string charge_text = core::to_text(charge.to_json());
  // A missing lead is still written, as "lead":null, rather than left out. Details always write
  // "charges" and "events", even when they are empty arrays.
  const std::pair<Json, std::string> cases[] = {
      {models::ClaimedLeadWithLead{new_claim(), std::nullopt}.to_json(), claim + R"(,"lead":null})"},
      {models::ClaimedLeadWithLead{new_claim(), lead_42()}.to_json(), claim + R"(,"lead":)" + lead + "}"},
      {models::ClaimedLeadDetails{new_claim(), std::nullopt, {}, {}}.to_json(),
       claim + R"(,"lead":null,"charges":[],"events":[]})"},
      {models::ClaimedLeadDetails{new_claim(), lead_42(), {charge}, {}}.to_json(),
       claim + R"(,"lead":)" + lead + R"(,"charges":[)" + charge_text + R"(],"events":[]})"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(core::to_text(written), expected);
}

}  // namespace
