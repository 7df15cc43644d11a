// validate_address and validate_addresses_bulk through the command harness, signed in through
// the local identity provider, against the local enrichment service: the request bytes, the
// stored-validation path, the status words, the address choice, the error and quota texts,
// and the bulk items with a quota running out part-way.
#include <gtest/gtest.h>

#include "support/enrichment_setup.hpp"

namespace {

using core::Json;
using testing_support::EnrichmentSetup;

const Json kAddress = {{"given_name", "Ann"}, {"surname", "Lee"}, {"street", "12 Oak St"}, {"city", "Harrisburg"},
                       {"state", "PA"},       {"zip", "17101"}};

// The peer returns the "body" value as the service's JSON. Only the status word varies; the other
// queued replies in this file also set "status", "cut" or "defendant_id" alongside "body".
Json validation_reply(const std::string& status) {
  return {{"body",
           {{"status", status},
            {"message", "checked"},
            {"validated_street", "12 OAK ST"},
            {"validated_city", "HARRISBURG"},
            {"validated_state", "PA"},
            {"validated_zip", "17101"},
            {"validated_zip4", "1234"},
            {"delivery_point", "12"},
            {"dpv_match", "Y"},
            {"dpv_footnotes", {"AA", "BB"}},
            {"cached", false}}}};
}

class ValidateAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_ENRICHMENT();
    setup = std::make_unique<EnrichmentSetup>();
    setup->add_lead(1, 11, kAddress);
    claimed = setup->claim(1, true);
  }
  // The harness answer carries either "ok" or "err", and each test reads whichever it expects.
  Json validate(const std::string& id) { return setup->call("validate_address", {{"claimedLeadId", id}}); }
  // The usage counter for address validations, as text; the tests expect it to grow by one for
  // each validation that is billed.
  std::string validations() { return setup->usage("address_validation"); }

  std::unique_ptr<EnrichmentSetup> setup;
  std::string claimed;
};

TEST_F(ValidateAddress, SendsTheAddressAndAnswersTheServicesValidationEachTime) {
  setup->peer.queue(Json::array({validation_reply("deliverable"), validation_reply("deliverable")}));
  const Json answer = validate(claimed);
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  EXPECT_EQ(core::to_text(answer["ok"]),
            R"({"success":true,"validated":true,"deliverable":true,"status":"deliverable","validated_street":"12 OAK ST",)"
            R"("validated_city":"HARRISBURG","validated_state":"PA","validated_zip":"17101","validated_zip4":"1234",)"
            R"("delivery_point":"12","message":"checked"})");
  // The validated flag is stored as "true" followed by a further value.
  EXPECT_TRUE(setup->flag(claimed, "validated").starts_with("true 20"));
  EXPECT_EQ(validations(), "1/1");
  const Json sent = setup->peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0]["path"].get<std::string>().ends_with("/address/validate-v2"));
  EXPECT_EQ(sent[0]["body"], std::string(R"({"api_key":")") + EnrichmentSetup::kKey +
                                 R"(","city":"Harrisburg","person_id":11,"state":"PA","street":"12 Oak St","zip":"17101"})");
  EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json");
  EXPECT_FALSE(sent[0]["headers"].contains("authorization"));

  // Validated again: sent and billed again.
  EXPECT_EQ(validate(claimed)["ok"]["status"], "deliverable");
  EXPECT_EQ(setup->peer.requests().size(), 2u);
  EXPECT_EQ(validations(), "2/2");
}

// Every status other than "error" counts as a successful validation and is billed (4/4). Only the
// exact word "deliverable_needs_unit" here is deliverable: "Deliverable" with a capital letter is
// not, so the match is case-sensitive.
TEST_F(ValidateAddress, MapsTheStatusWords) {
  struct Case {
    const char* status;
    bool success, deliverable;
  };
  const Case cases[] = {{"deliverable_needs_unit", true, true},
                        {"undeliverable", true, false},
                        {"suspect", true, false},
                        {"Deliverable", true, false}};
  for (const auto& c : cases) {
    setup->peer.queue(Json::array({validation_reply(c.status)}));
    const Json answer = validate(claimed)["ok"];
    EXPECT_EQ(answer["success"], c.success) << c.status;
    EXPECT_EQ(answer["deliverable"], c.deliverable) << c.status;
    EXPECT_EQ(answer["status"], c.status);
    EXPECT_EQ(answer["validated"], true);
  }
  EXPECT_EQ(validations(), "4/4");
}

// An address the service could not validate is no validation: not billed, lead left open.
TEST_F(ValidateAddress, AServiceErrorLeavesTheLeadUnvalidatedAndUnbilled) {
  // A reply whose status is "error" yields all three flags false and every validated field null,
  // passes the message through, leaves the flag "false" and bills nothing.
  setup->peer.queue(Json::array({{{"body", {{"status", "error"}, {"message", "Address service unavailable"}}}}}));
  EXPECT_EQ(core::to_text(validate(claimed)["ok"]),
            R"({"success":false,"validated":false,"deliverable":false,"status":"error","validated_street":null,)"
            R"("validated_city":null,"validated_state":null,"validated_zip":null,"validated_zip4":null,)"
            R"("delivery_point":null,"message":"Address service unavailable"})");
  EXPECT_EQ(setup->flag(claimed, "validated"), "false");
  EXPECT_EQ(validations(), "0/0");
}

TEST_F(ValidateAddress, AnswersAStoredValidationWithoutAsking) {
  setup->add_lead(2, 12, {{"given_name", "Bo"}, {"address_validated", true}, {"address_deliverable", true},
                          {"validated_street", "9 ELM ST"}, {"validated_city", "YORK"}, {"validated_state", "PA"},
                          {"validated_zip", "17401"}, {"validated_zip4", "0001"}});
  // Lead 3 is marked validated but has no deliverable flag or stored address, so the stored answer
  // reads "undeliverable" while still counting as a success.
  setup->add_lead(3, 13, {{"given_name", "Cy"}, {"address_validated", true}});
  const std::string stored = setup->claim(2, true);
  EXPECT_EQ(core::to_text(validate(stored)["ok"]),
            R"({"success":true,"validated":true,"deliverable":true,"status":"deliverable","validated_street":"9 ELM ST",)"
            R"("validated_city":"YORK","validated_state":"PA","validated_zip":"17401","validated_zip4":"0001",)"
            R"("delivery_point":null,"message":"Address validation retrieved from cache"})");
  const Json unknown = validate(setup->claim(3, true))["ok"];
  EXPECT_EQ(unknown["deliverable"], false);
  EXPECT_EQ(unknown["status"], "undeliverable");
  EXPECT_EQ(unknown["success"], true);
  // Neither stored answer sent a request, yet both were billed (2/2).
  EXPECT_EQ(setup->peer.requests().size(), 0u);
  EXPECT_EQ(validations(), "2/2");
  EXPECT_TRUE(setup->flag(stored, "validated").starts_with("true"));

  // The stored path is bound by the quota too.
  setup->set_limits("max_address_validations_daily = 2");
  // With 2 already used, a limit of 2 is reached, and the stored path refuses just as a live
  // request would.
  EXPECT_EQ(validate(stored)["err"], "Daily validation limit reached (2/2). Limit resets at midnight UTC.");
}

TEST_F(ValidateAddress, ChoosesTheAddressAndRefusesWhatIsMissing) {
  setup->add_lead(2, 12, {{"given_name", "Bo"}, {"street", "5 Mill Rd"}, {"docket_city", "Reading"},
                          {"docket_state", "PA"}, {"docket_zip", "19601"}});
  setup->add_lead(3, 0, Json::object());
  setup->add_lead(4, 14, {{"street", "1 A St"}, {"city", ""}, {"docket_city", "Reading"}, {"state", "PA"}, {"zip", "1"}});
  setup->add_lead(5, 15, {{"given_name", "Ed"}, {"city", "York"}, {"docket_city", "York"}, {"state", "PA"}, {"zip", "1"}});
  setup->peer.queue(Json::array({validation_reply("deliverable")}));
  setup->signed_in->ok("validate_address", {{"claimedLeadId", setup->claim(2, true)}});
  const Json sent = setup->peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["body"], std::string(R"({"api_key":")") + EnrichmentSetup::kKey +
                                 R"(","city":"Reading","person_id":12,"state":"PA","street":"5 Mill Rd","zip":"19601"})");
  // No defendant at all: the person id goes as null, but there is no street to send either.
  EXPECT_EQ(validate(setup->claim(3, true))["err"],
            "No street address available for validation. Lead must be enriched first.");
  // Lead 4's city is present but empty; it is not replaced by docket_city, so validation is
  // refused.
  EXPECT_EQ(validate(setup->claim(4, true))["err"], "No city available for validation");  // empty, not absent
  EXPECT_EQ(validate(setup->claim(5, true))["err"],
            "No street address available for validation. Lead must be enriched first.");
  // The refused leads sent nothing and were not billed; only lead 2's request and charge remain.
  EXPECT_EQ(setup->peer.requests().size(), 1u);
  EXPECT_EQ(validations(), "1/1");
}

// The checks run in this order: claim found, lead found, enriched, daily limit, monthly limit.
// With a daily limit of 0, the unenriched lead still gets the enrichment error first.
TEST_F(ValidateAddress, RefusesBeforeAnythingIsSpent) {
  setup->set_limits("max_address_validations_daily = 0");
  setup->add_lead(2, 12, kAddress);
  EXPECT_EQ(validate(setup->claim(2))["err"], "Lead must be enriched before validation. Please enrich the lead first.");
  EXPECT_EQ(validate(claimed)["err"], "Daily validation limit reached (0/0). Limit resets at midnight UTC.");
  setup->set_limits("max_address_validations_daily = 5, max_address_validations_monthly = 1");
  setup->record_usage("address_validation", 1);
  // The daily limit of 5 passes, and the one recorded use meets the monthly limit of 1.
  EXPECT_EQ(validate(claimed)["err"], "Monthly validation limit reached (1/1). Please upgrade your plan.");
  EXPECT_EQ(validate("nope")["err"], "Claimed lead not found");
  EXPECT_EQ(validate(setup->claim(77, true))["err"], "Lead not found");
  EXPECT_EQ(setup->peer.requests().size(), 0u);
  EXPECT_EQ(validations(), "1/1");
}

TEST_F(ValidateAddress, NamesEachFailedExchange) {
  struct Case {
    Json reply;
    std::string starts;
    std::string ends;
  };
  // A 404 is reported with its reason phrase and the body. A body of the wrong shape
  // (dpv_footnotes as a string, or no status at all) fails to parse and is quoted after " - ".
  const Case cases[] = {
      {{{"status", 404}, {"body", "no such route"}}, "Validation API error (404 Not Found): no such route", ""},
      {{{"body", R"({"status":"deliverable","dpv_footnotes":"AA"})"}}, "Failed to parse validation response: ",
       R"( - {"status":"deliverable","dpv_footnotes":"AA"})"},
      {{{"body", {{"body", Json::object()}}}}, "Failed to parse validation response: ", R"( - {"body":{}})"},
      // The text is read before the status is looked at.
      {{{"status", 404}, {"cut", true}, {"body", std::string(2000, 'z')}}, "Failed to read validation response: ", ""},
      // Long answers are read up to 1 MB and quoted up to 1 KB.
      {{{"status", 500}, {"body", std::string(2 * 1024 * 1024, 'z')}},
       "Failed to read validation response: the answer is longer than 1 MB", ""},
      {{{"status", 500}, {"body", std::string(5000, 'w')}},
       "Validation API error (500 Internal Server Error): " + std::string(1024, 'w'), "... (5000 bytes in all)"},
  };
  for (const auto& c : cases) {
    setup->peer.queue(Json::array({c.reply}));
    const std::string error = validate(claimed)["err"];
    EXPECT_TRUE(error.starts_with(c.starts)) << error.substr(0, 300);
    EXPECT_TRUE(error.ends_with(c.ends)) << error.substr(0, 300);
  }
  EXPECT_EQ(setup->flag(claimed, "validated"), "false");
  EXPECT_EQ(validations(), "0/0");
}

// The bulk tests pass the ids c1, c2… for the claim made in SetUp followed by the claims made in
// the test, in that order.
class ValidateAddressesBulk : public ValidateAddress {};

// A daily limit of 3 with 1 already used leaves two validations, so c1 and c2 go through and c3 is
// refused as "quota_exceeded". The results stop there: total stays 5, but c4 and c5 get no item,
// and "failed" counts only the refused lead.
TEST_F(ValidateAddressesBulk, StopsWhereTheQuotaRunsOut) {
  for (int lead = 2; lead <= 5; ++lead) setup->add_lead(lead, 10 + lead, kAddress);
  for (int lead = 2; lead <= 5; ++lead) setup->claim(lead, true);
  setup->set_limits("max_address_validations_daily = 3");
  setup->record_usage("address_validation", 1);
  setup->peer.queue(Json::array({validation_reply("deliverable"), validation_reply("undeliverable")}));
  const Json answer =
      setup->signed_in->ok("validate_addresses_bulk", {{"claimedLeadIds", {"c1", "c2", "c3", "c4", "c5"}}});
  EXPECT_EQ(core::to_text(answer),
            R"({"total":5,"successful":2,"failed":1,"deliverable":1,"undeliverable":1,"results":[)"
            R"({"claimed_lead_id":"c1","success":true,"deliverable":true,"status":"deliverable","message":"checked"},)"
            R"({"claimed_lead_id":"c2","success":true,"deliverable":false,"status":"undeliverable","message":"checked"},)"
            R"({"claimed_lead_id":"c3","success":false,"deliverable":false,"status":"quota_exceeded",)"
            R"("message":"Daily validation limit reached (3/3). Limit resets at midnight UTC."}]})");
  EXPECT_EQ(setup->peer.requests().size(), 2u);
  EXPECT_EQ(validations(), "3/3");
}

TEST_F(ValidateAddressesBulk, GoesOnPastFailedLeads) {
  setup->add_lead(2, 12, kAddress);
  setup->add_lead(3, 13, kAddress);
  setup->add_lead(4, 14, kAddress);
  setup->claim(2);  // not enriched
  setup->claim(3, true);
  setup->claim(4, true);
  // The replies are tagged with the defendant ids of c1, c3 and c4. c2 fails before any request
  // because its lead is not enriched.
  setup->peer.queue(Json::array({
      {{"defendant_id", 11}, {"body", {{"status", "deliverable_needs_unit"}}}},
      {{"defendant_id", 13}, {"body", {{"status", "error"}, {"message", "Unable to validate"}}}},
      {{"defendant_id", 14}, {"status", 500}, {"body", "down"}},
  }));
  const Json answer =
      setup->signed_in->ok("validate_addresses_bulk", {{"claimedLeadIds", {"c1", "c2", "c3", "c4", "missing"}}});
  // A reply without a message gives "message":null. Every failure other than the quota reports the
  // status word "error". Only c1 is billed, and c3's service error leaves its flag "false".
  EXPECT_EQ(core::to_text(answer),
            R"({"total":5,"successful":1,"failed":4,"deliverable":1,"undeliverable":0,"results":[)"
            R"({"claimed_lead_id":"c1","success":true,"deliverable":true,"status":"deliverable_needs_unit","message":null},)"
            R"({"claimed_lead_id":"c2","success":false,"deliverable":false,"status":"error",)"
            R"("message":"Lead must be enriched before validation. Please enrich the lead first."},)"
            R"({"claimed_lead_id":"c3","success":false,"deliverable":false,"status":"error","message":"Unable to validate"},)"
            R"({"claimed_lead_id":"c4","success":false,"deliverable":false,"status":"error",)"
            R"("message":"Validation API error (500 Internal Server Error): down"},)"
            R"({"claimed_lead_id":"missing","success":false,"deliverable":false,"status":"error",)"
            R"("message":"Claimed lead not found"}]})");
  EXPECT_EQ(validations(), "1/1");
  EXPECT_EQ(setup->flag("c3", "validated"), "false");
}

TEST_F(ValidateAddressesBulk, ReportsNobodySignedInPerLead) {
  // After logout, the bulk command still answers "ok" and reports "Not authenticated" on each
  // item, while enrich_lead answers with "err".
  setup->signed_in->harness->call("auth_logout");
  EXPECT_EQ(core::to_text(setup->signed_in->ok("validate_addresses_bulk", {{"claimedLeadIds", Json::array()}})),
            R"({"total":0,"successful":0,"failed":0,"deliverable":0,"undeliverable":0,"results":[]})");
  // The duplicate "c1" is not merged: each listed id gets its own failed item.
  const Json answer = setup->signed_in->ok("validate_addresses_bulk", {{"claimedLeadIds", {"c1", "c1"}}});
  EXPECT_EQ(answer["failed"], 2);
  for (const auto& item : answer["results"]) {
    EXPECT_EQ(item["status"], "error");
    EXPECT_EQ(item["message"], "Not authenticated");
  }
  EXPECT_EQ(setup->call("enrich_lead", {{"claimedLeadId", "c1"}})["err"], "Not authenticated");
}

}  // namespace
