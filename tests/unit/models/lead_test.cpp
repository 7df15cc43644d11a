/*
 * Checks the JSON written for a lead and for the records attached to it. A lead writes the same 63
 * keys in one fixed order, with unset optionals as null and a non-finite claim amount as null. Its
 * texts are escaped and read back unchanged. Charges, calendar events and docket entries are
 * compared as whole texts, and core::json_array is checked to keep the input order and to write an
 * empty list as [].
 */
#include "models/lead.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "models/lead_details.hpp"
#include "support/json_records.hpp"

using core::Json;
using testing_support::json;
using testing_support::keys_of;

namespace {

// Stream extraction splits on any run of white space, so the line breaks and indentation in the
// raw key list below add no empty entries.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The tests compare keys_of's output with this vector, so its order is the order to_json must
// write; where the lines break carries no meaning.
const std::vector<std::string> kLeadKeys = words(R"(
  id docket_number dnh case_caption case_type case_status filing_date county court_office otn
  complaint_number incident_number primary_participant dob docket_sheet_url court_summary_url
  defendant_id plaintiff_id court_id judge_id
  judge_name next_hearing_date next_hearing_time next_hearing_type primary_charge charge_count
  claim_amount arresting_agency township
  defendant_first_name defendant_last_name defendant_middle_name defendant_suffix defendant_phone
  defendant_email defendant_sex defendant_race defendant_city defendant_state defendant_zip
  defendant_street
  defendant_validated_street defendant_validated_city defendant_validated_state
  defendant_validated_zip defendant_validated_zip4 defendant_address_validated
  defendant_address_deliverable defendant_address_deliverability_status
  defendant_docket_city defendant_docket_state defendant_docket_zip
  plaintiff_first_name plaintiff_last_name plaintiff_is_organization plaintiff_phone plaintiff_email
  defendant_attorney_name defendant_attorney_firm defendant_attorney_phone
  plaintiff_attorney_name plaintiff_attorney_firm plaintiff_attorney_phone)");

// Sets only the four fields every test needs. The id is 2^53 + 1, which a double cannot hold, so
// the written text shows whether the id stayed an exact integer.
models::Lead required_only() {
  return {.id = 9007199254740993, .docket_number = "MJ-1", .county = "Dauphin", .court_office = "MDJ 12-1-01"};
}

TEST(LeadJson, RequiredFieldsOnlyGiveAllKeysInOrderWithNulls) {
  Json j = required_only().to_json();
  // Guards the list itself: if a word were lost or two merged, the key check below would be
  // testing the wrong thing.
  ASSERT_EQ(kLeadKeys.size(), 63u);
  EXPECT_EQ(keys_of(j), kLeadKeys);
  const Json set = {{"id", 9007199254740993}, {"docket_number", "MJ-1"}, {"county", "Dauphin"},
                    {"court_office", "MDJ 12-1-01"}};
  for (const auto& key : kLeadKeys) {
    // Every key outside the four set ones must be present as null, not absent and not an empty
    // string.
    if (set.contains(key)) EXPECT_EQ(j[key], set[key]) << key;
    else EXPECT_TRUE(j[key].is_null()) << key;
  }
  // Checks the written text rather than the parsed value, so the id's digits and the key order
  // must appear exactly.
  EXPECT_TRUE(core::to_text(j).starts_with(
      R"({"id":9007199254740993,"docket_number":"MJ-1","dnh":null,"case_caption":null,)"));
}

// Sets fields of each kind (text, negative integer, count, false and true booleans) spread through
// the list, so a value written under a neighbour's key would show up.
TEST(LeadJson, EveryFieldLandsUnderItsOwnKey) {
  models::Lead lead = required_only();
  lead.next_hearing_time = "09:30";
  lead.next_hearing_type = "Preliminary Hearing";
  lead.defendant_zip = "17101";
  lead.defendant_street = "1 Main St";
  lead.judge_id = -4;
  lead.charge_count = 3;
  lead.defendant_address_deliverable = false;
  lead.plaintiff_is_organization = true;
  lead.plaintiff_attorney_phone = "555";
  Json j = lead.to_json();
  EXPECT_EQ(j["next_hearing_time"], "09:30");
  EXPECT_EQ(j["next_hearing_type"], "Preliminary Hearing");
  EXPECT_EQ(j["defendant_zip"], "17101");
  EXPECT_EQ(j["defendant_street"], "1 Main St");
  EXPECT_EQ(j["judge_id"], -4);
  EXPECT_EQ(j["charge_count"], 3);
  EXPECT_EQ(j["defendant_address_deliverable"], false);
  // The neighbouring boolean stays null even though deliverable was set to false.
  EXPECT_EQ(j["defendant_address_validated"], nullptr);
  EXPECT_EQ(j["plaintiff_is_organization"], true);
  EXPECT_EQ(j["plaintiff_attorney_phone"], "555");
  // Setting fields must not add, drop or reorder keys.
  EXPECT_EQ(keys_of(j), kLeadKeys);
}

TEST(LeadJson, ClaimAmountIsANumberOrNullWhenNotFinite) {
  // A whole double keeps a trailing .0, and NaN and both infinities are written as null, the same
  // as a missing amount.
  const std::pair<std::optional<double>, const char*> cases[] = {
      {1234.5, "1234.5"},
      {150000.0, "150000.0"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::nullopt, "null"},
  };
  for (const auto& [amount, text] : cases) {
    models::Lead lead = required_only();
    lead.claim_amount = amount;
    EXPECT_EQ(core::to_text(lead.to_json()["claim_amount"]), text);
    // Searches the whole lead text for the key followed by this value and a comma, so the value
    // must appear in exactly this form with more keys after it.
    EXPECT_NE(core::to_text(lead.to_json()).find(std::string("\"claim_amount\":") + text + ","), std::string::npos);
  }
}

TEST(LeadJson, TextsAreEscapedAndReadBackUnchanged) {
  models::Lead lead = required_only();
  lead.docket_number = "CP-\"22\"\\x\n\t\x01";
  // Non-ASCII bytes must pass through unescaped and read back byte for byte.
  lead.case_caption = "Commonwealth v. O'Neil \xC3\xA9";
  const std::string text = core::to_text(lead.to_json());
  EXPECT_NE(text.find(R"("CP-\"22\"\\x\n\t\u0001")"), std::string::npos) << text;
  Json back = json(text);
  EXPECT_EQ(back["docket_number"], lead.docket_number);
  EXPECT_EQ(back["case_caption"], *lead.case_caption);
}

TEST(LeadJson, OptionalLeadIsItsObjectOrNull) {
  // Writes null when there is no lead and otherwise exactly the lead's own to_json.
  EXPECT_TRUE(models::lead_or_null(std::nullopt).is_null());
  EXPECT_EQ(models::lead_or_null(required_only()), required_only().to_json());
}

// On a charge, the two booleans are written as false when unset, never null, while every other
// unset optional is written as null.
TEST(LeadDetailsJson, RecordsWriteTheirKeysInOrderAndBooleansNeverNull) {
  models::Charge charge{.id = 1, .lead_id = 2, .description = "Theft"};
  // The statute holds non-ASCII section signs, which the expected text shows written raw rather
  // than escaped.
  models::Charge full{.id = 3, .lead_id = 2, .sequence_number = 1, .statute = "18 § 3921 §§ A",
                      .grade = "M1", .description = "Theft", .offense_date = "2025-01-02",
                      .disposition = "Held", .disposition_date = "2025-02-03", .is_lead_charge = true,
                      .severity_rank = 40, .is_felony = true};
  models::CalendarEvent event{.id = 5, .lead_id = 2, .event_type = "Preliminary Hearing", .event_date = "2025-03-04"};
  models::DocketEntry entry{.id = 6, .lead_id = 2, .filed_date = "2025-01-05", .entry_text = "Complaint Filed",
                            .filer = "Police", .applies_to = std::nullopt};
  const std::pair<Json, const char*> cases[] = {
      {charge.to_json(),
       R"({"id":1,"lead_id":2,"sequence_number":null,"statute":null,"grade":null,"description":"Theft",)"
       R"("offense_date":null,"disposition":null,"disposition_date":null,"is_lead_charge":false,)"
       R"("severity_rank":null,"is_felony":false})"},
      {full.to_json(),
       R"({"id":3,"lead_id":2,"sequence_number":1,"statute":"18 § 3921 §§ A","grade":"M1","description":"Theft",)"
       R"("offense_date":"2025-01-02","disposition":"Held","disposition_date":"2025-02-03","is_lead_charge":true,)"
       R"("severity_rank":40,"is_felony":true})"},
      {event.to_json(),
       R"({"id":5,"lead_id":2,"event_type":"Preliminary Hearing","event_date":"2025-03-04","event_time":null,)"
       R"("location":null,"judge_name":null,"status":null})"},
      {entry.to_json(),
       R"({"id":6,"lead_id":2,"filed_date":"2025-01-05","entry_text":"Complaint Filed","filer":"Police",)"
       R"("applies_to":null})"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(core::to_text(written), expected);
}

TEST(LeadDetailsJson, ListsAreArraysInTheirOrderAndEmptyListsAreEmptyArrays) {
  // An empty list gives an empty array, never null.
  EXPECT_EQ(core::to_text(core::json_array(std::vector<models::Charge>{})), "[]");
  EXPECT_EQ(core::to_text(core::json_array(std::vector<models::DocketEntry>{})), "[]");
  // The ids run in descending order, so the check shows json_array keeps the vector's order
  // instead of sorting it.
  std::vector<models::CalendarEvent> events = {{.id = 2, .lead_id = 1}, {.id = 1, .lead_id = 1}};
  Json j = core::json_array(events);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["id"], 2);
  // Each element is the record's own to_json.
  EXPECT_EQ(j[1], events[1].to_json());
}

}  // namespace
