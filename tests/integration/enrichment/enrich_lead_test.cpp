// enrich_lead and enrich_leads_bulk through the command harness, signed in through the local
// identity provider, against the local enrichment service: the request bytes, the answers,
// the error texts, the settings, the quota texts, viewers, time limits, and that only a found
// lookup marks a lead and is billed.
#include <gtest/gtest.h>

#include <chrono>

#include "support/enrichment_setup.hpp"

namespace {

using core::Json;
using testing_support::EnrichmentSetup;

// An HTTP 200 whose lookup sits two levels down, inside a statusCode envelope's "body". The first
// test's answer shows the inner fields passed through unchanged.
const Json kFound = {{"status", 200},
                     {"body",
                      {{"statusCode", 200},
                       {"body",
                        {{"status", "success"},
                         {"street", "12 Oak St"},
                         {"city", "Harrisburg"},
                         {"state", "PA"},
                         {"zip", "17101"},
                         {"phone", "(717) 555-0101"},
                         {"email", "ann@example.com"}}}}}};

// Lead 1, defendant 11, home state NJ but docket state PA and docket zip 17101, is claimed for the
// signed-in tenant. The request body in the first test shows that the docket pair is the one sent.
class EnrichLead : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_ENRICHMENT();
    setup = std::make_unique<EnrichmentSetup>();
    setup->add_lead(1, 11, {{"given_name", "Ann"}, {"surname", "Lee"}, {"state", "NJ"}, {"zip", "08001"},
                            {"docket_state", "PA"}, {"docket_zip", "17101"}});
    // claim returns the claimed-lead id (the bulk test shows "c1"), which the commands take as
    // claimedLeadId.
    claimed = setup->claim(1);
  }
  Json enrich(const std::string& id, const Json& provider = nullptr) {
    // With a null provider, the first test's request body carries "whitepages".
    return setup->call("enrich_lead", {{"claimedLeadId", id}, {"provider", provider}});
  }
  // The setup's usage text for the enrichment counter, compared whole; "0/0" is how a tenant with
  // nothing billed reads.
  std::string enrichments() { return setup->usage("enrichment"); }

  std::unique_ptr<EnrichmentSetup> setup;
  std::string claimed;
};

TEST_F(EnrichLead, SendsTheBodyAndAnswersWhatWasFoundOnce) {
  // The peer hands out queued replies in order, one for each request.
  setup->peer.queue(Json::array({kFound}));
  const Json answer = enrich(claimed);
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  // The exact text fixes the field order as well as the success message.
  EXPECT_EQ(core::to_text(answer["ok"]),
            R"({"success":true,"enriched":true,"street":"12 Oak St","city":"Harrisburg","state":"PA","zip":"17101",)"
            R"("phone":"(717) 555-0101","email":"ann@example.com","message":"Lead enriched successfully"})");
  EXPECT_EQ(enrichments(), "1/1");
  // A marked flag reads "true" and then the time it was set, which starts with "20".
  EXPECT_TRUE(setup->flag(claimed, "enriched").starts_with("true 20")) << setup->flag(claimed, "enriched");

  const Json sent = setup->peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["method"], "POST");
  EXPECT_TRUE(sent[0]["path"].get<std::string>().ends_with("/enrichment/whitepages-lookup-v2"));
  // The name is given and surname joined with a space. State and zip are the docket ones (PA
  // 17101, not NJ 08001). The keys come in alphabetical order and the key travels in the body.
  EXPECT_EQ(sent[0]["body"], std::string(R"({"api_key":")") + EnrichmentSetup::kKey +
                                 R"(","defendant_id":11,"name":"Ann Lee","provider":"whitepages","state":"PA","zip":"17101"})");
  EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json");
  // The key is not sent as an Authorization header, and no User-Agent is set.
  EXPECT_FALSE(sent[0]["headers"].contains("authorization"));
  EXPECT_FALSE(sent[0]["headers"].contains("user-agent"));

  // Once enriched, nothing is sent or billed again, whatever the quota says.
  setup->set_limits("max_enrichments_daily = 1");
  EXPECT_EQ(core::to_text(setup->signed_in->ok("enrich_lead", {{"claimedLeadId", claimed}})),
            R"({"success":true,"enriched":true,"street":null,"city":null,"state":null,"zip":null,"phone":null,)"
            R"("email":null,"message":"Lead already enriched"})");
  EXPECT_EQ(setup->peer.requests().size(), 1u);
  EXPECT_EQ(enrichments(), "1/1");
}

TEST_F(EnrichLead, PassesTheProviderOnToTheSameUrl) {
  setup->add_lead(2, 12, {{"surname", "Garcia"}});
  const std::string only_last = setup->claim(2);
  setup->peer.queue(Json::array({kFound, kFound}));
  // Both names, one of them unknown, go to the same path below: the provider is passed through in
  // the body and does not pick the URL.
  setup->signed_in->ok("enrich_lead", {{"claimedLeadId", claimed}, {"provider", "peopledata"}});
  setup->signed_in->ok("enrich_lead", {{"claimedLeadId", only_last}, {"provider", "someone"}});
  const Json sent = setup->peer.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["path"], sent[1]["path"]);
  EXPECT_NE(sent[0]["body"].get<std::string>().find(R"("provider":"peopledata")"), std::string::npos);
  // A lone surname is sent as the whole name, and a missing docket state and zip go as empty
  // strings.
  EXPECT_NE(sent[1]["body"].get<std::string>().find(R"("name":"Garcia","provider":"someone","state":"","zip":"")"),
            std::string::npos)
      << sent[1]["body"];
}

// A lookup that found nothing, or a reply that failed, is no enrichment: the lead stays open
// and nothing is billed, so a later call asks the service again.
TEST_F(EnrichLead, OnlyAFoundLookupMarksTheLeadAndIsBilled) {
  struct Case {
    Json reply;
    std::string answer;  // the ok answer's message, or the error text's start
    bool ok;
  };
  // The first four bodies are read as answers that found nothing. A `message` is quoted when
  // present, otherwise "Enrichment status: " and the status. The uppercase "SUCCESS" does not
  // count as success. These bodies also show that a reply without the statusCode envelope is read.
  // The last five are errors: a non-2xx status with its reason phrase ("<unknown status code>" for
  // 599), a body that is not JSON, a zip given as a number, and a reply cut short.
  const Case cases[] = {
      {{{"body", {{"status", "not_found"}}}}, "Enrichment status: not_found", true},
      {{{"body", {{"status", "error"}, {"message", "Lookup failed upstream"}}}}, "Lookup failed upstream", true},
      {{{"body", {{"status", "SUCCESS"}}}}, "Enrichment status: SUCCESS", true},
      {{{"body", {{"message", "flat, no status"}}}}, "flat, no status", true},
      {{{"status", 500}, {"body", "upstream down"}}, "Enrichment API error (500 Internal Server Error): upstream down", false},
      {{{"status", 599}, {"body", "odd"}}, "Enrichment API error (599 <unknown status code>): odd", false},
      {{{"body", "not json"}}, "Failed to parse enrichment response: ", false},
      {{{"body", R"({"status":"success","zip":17101})"}}, "Failed to parse enrichment response: ", false},
      {{{"cut", true}, {"body", {{"status", "success"}, {"message", std::string(2000, 'x')}}}},
       "Failed to read enrichment response: ",
       false},
  };
  for (const auto& c : cases) {
    setup->peer.queue(Json::array({c.reply}));
    const Json answer = enrich(claimed);
    if (c.ok) {
      ASSERT_TRUE(answer.contains("ok")) << answer.dump();
      EXPECT_EQ(answer["ok"]["success"], false);
      EXPECT_EQ(answer["ok"]["enriched"], false);
      EXPECT_EQ(answer["ok"]["message"], c.answer);
      EXPECT_TRUE(answer["ok"]["street"].is_null());
    } else {
      ASSERT_TRUE(answer.contains("err")) << answer.dump();
      EXPECT_TRUE(answer["err"].get<std::string>().starts_with(c.answer)) << answer["err"];
    }
    EXPECT_EQ(setup->flag(claimed, "enriched"), "false") << c.reply.dump();
    EXPECT_EQ(enrichments(), "0/0") << c.reply.dump();
  }
  // The parse error ends with " - " and the raw body, so the unreadable reply is quoted back.
  const std::string parse_error = [&] {
    setup->peer.queue(Json::array({{{"body", "not json"}}}));
    return enrich(claimed)["err"].get<std::string>();
  }();
  EXPECT_TRUE(parse_error.ends_with(" - not json")) << parse_error;
  // Every case and the last call sent a request: nothing got marked, so nothing was skipped as
  // already enriched.
  EXPECT_EQ(setup->peer.requests().size(), std::size(cases) + 1);
}

TEST_F(EnrichLead, LargeRepliesAreCutQuotedBrieflyAndTheirFieldsBounded) {
  const std::string wordy(5000, 'w');
  // A 2 MB body is refused while reading, past a 1 MB cap. A 5,000-byte error body is quoted to
  // its first 1,024 bytes, followed by its full size.
  const std::pair<Json, std::string> cases[] = {
      {{{"status", 500}, {"body", std::string(2 * 1024 * 1024, 'b')}},
       "Failed to read enrichment response: the answer is longer than 1 MB"},
      {{{"status", 500}, {"body", wordy}},
       "Enrichment API error (500 Internal Server Error): " + std::string(1024, 'w') + "... (5000 bytes in all)"},
  };
  for (const auto& [reply, error] : cases) {
    setup->peer.queue(Json::array({reply}));
    EXPECT_EQ(enrich(claimed).value("err", "<none>"), error);
  }
  // A street of 100,001 characters is over a 100,000-character field bound, so the reply fails to
  // parse although its status is success.
  setup->peer.queue(Json::array({{{"body", {{"status", "success"}, {"street", std::string(100001, 's')}}}}}));
  const std::string refused = enrich(claimed).value("err", "<none>");
  EXPECT_TRUE(refused.starts_with("Failed to parse enrichment response: invalid length 100001, expected a string of "
                                  "at most 100000 characters - {"))
      << refused.substr(0, 300);
  // The quote of the refused body stays short: under 1,300 characters for a body of more than
  // 100,000.
  EXPECT_LT(refused.size(), 1300u);
  EXPECT_EQ(setup->flag(claimed, "enriched"), "false");
  EXPECT_EQ(enrichments(), "0/0");
}

TEST_F(EnrichLead, RefusesLeadsItCannotLookUpWithoutSendingAnything) {
  // A blank given name and a null surname together count as no name.
  setup->add_lead(2, 12, {{"given_name", " "}, {"surname", nullptr}});
  setup->add_lead(3, 0, Json::object());  // no defendant at all: no name either
  setup->add_lead(5, 15, {{"given_name", "Other"}});
  // A second tenant, so that lead 5 can be claimed outside the signed-in one.
  setup->signed_in->databases.app.exec("INSERT INTO tenants (id, name, plan_id) VALUES ('other', 'Other', 'free')");
  struct Case {
    std::string id;
    const char* error;
  };
  // Another tenant's claim gets the same text as an id that does not exist.
  const Case cases[] = {
      {setup->claim(2), "No defendant name available for enrichment"},
      {setup->claim(3), "No defendant name available for enrichment"},  // the name is looked at first
      {setup->claim(99), "Lead not found"},  // no court record
      {setup->claim(5, false, "other"), "Claimed lead not found"},  // another tenant's
      {"no-such-claim", "Claimed lead not found"},
  };
  for (const auto& c : cases) EXPECT_EQ(enrich(c.id)["err"], c.error) << c.id;
  // Every refusal comes before any request or billing.
  EXPECT_EQ(setup->peer.requests().size(), 0u);
  EXPECT_EQ(enrichments(), "0/0");
}

TEST_F(EnrichLead, AnswersTheDailyAndMonthlyLimitTexts) {
  // With 2 already recorded against a daily limit of 2, the daily check refuses and quotes 2/2.
  setup->set_limits("max_enrichments_daily = 2, max_enrichments_monthly = 10");
  setup->record_usage("enrichment", 2);
  EXPECT_EQ(enrich(claimed)["err"], "Daily enrichment limit reached (2/2). Limit resets at midnight UTC.");
  // With the daily limit lifted, the same usage meets the monthly limit, which has its own text.
  setup->set_limits("max_enrichments_daily = NULL, max_enrichments_monthly = 2");
  EXPECT_EQ(enrich(claimed)["err"],
            "Monthly enrichment limit reached (2/2). Please upgrade your plan for more enrichments.");
  // The daily limit stays NULL from the line before, so room for one more lets this call through.
  // Usage then reads "3/2".
  setup->set_limits("max_enrichments_monthly = 3");
  setup->peer.queue(Json::array({kFound}));
  EXPECT_EQ(enrich(claimed)["ok"]["success"], true);
  EXPECT_EQ(setup->peer.requests().size(), 1u);
  EXPECT_EQ(enrichments(), "3/2");
}

TEST_F(EnrichLead, ViewersAreRefusedWithNothingSpent) {
  setup->signed_in->set_role("viewer");
  const std::string refused = "Viewers have read-only access";
  EXPECT_EQ(enrich(claimed)["err"], refused);
  EXPECT_EQ(setup->call("enrich_leads_bulk", {{"claimedLeadIds", {claimed}}})["err"], refused);
  EXPECT_EQ(setup->call("validate_address", {{"claimedLeadId", claimed}})["err"], refused);
  // The bulk validation still answers ok and reports the refusal in its item and failure count,
  // while the other three commands fail outright.
  const Json bulk = setup->signed_in->ok("validate_addresses_bulk", {{"claimedLeadIds", {claimed}}});
  EXPECT_EQ(bulk["results"][0]["message"], refused);
  EXPECT_EQ(bulk["failed"], 1);
  EXPECT_EQ(setup->peer.requests().size(), 0u);
  EXPECT_EQ(enrichments(), "0/0");
  EXPECT_EQ(setup->flag(claimed, "enriched"), "false");
}

// A service that never answers ends each call at the time limit with the transport's text;
// the two calls run at once, so the test waits for the limit only once.
TEST_F(EnrichLead, AStalledServiceEndsAtTheTimeLimit) {
  setup->add_lead(2, 12, {{"given_name", "Cy"}, {"surname", "Ng"}});
  const std::string open = setup->claim(2);
  // Lead 3 has an address and is claimed as already enriched, which is the kind of lead
  // validate_address is called on here.
  setup->add_lead(3, 13, {{"street", "1 Main St"}, {"city", "York"}, {"state", "PA"}, {"zip", "17401"}});
  const std::string enriched = setup->claim(3, true);
  // Each reply is held 120 s, longer than either call's time limit. Its defendant_id matches it to
  // the request about that person.
  setup->peer.queue(Json::array({{{"delay_ms", 120000}, {"defendant_id", 12}, {"body", {{"status", "success"}}}},
                                 {{"delay_ms", 120000}, {"defendant_id", 13}, {"body", {{"status", "deliverable"}}}}}));
  auto& harness = *setup->signed_in->harness;
  const auto start = std::chrono::steady_clock::now();
  // send returns an id without waiting for the answer, so both requests are in flight together.
  const long enrich_id = harness.send("enrich_lead", {{"claimedLeadId", open}});
  const long validate_id = harness.send("validate_address", {{"claimedLeadId", enriched}});
  const Json enriching = harness.wait_answer(enrich_id, std::chrono::seconds(90));
  const Json validating = harness.wait_answer(validate_id, std::chrono::seconds(90));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(enriching["err"].get<std::string>().starts_with("Failed to call enrichment API: ")) << enriching.dump();
  EXPECT_NE(enriching["err"].get<std::string>().find("timed out"), std::string::npos) << enriching.dump();
  EXPECT_TRUE(validating["err"].get<std::string>().starts_with("Failed to call validation API: ")) << validating.dump();
  // One limit, not two in turn (90 s); a busy machine may add some seconds to the one.
  EXPECT_GE(took, std::chrono::seconds(44));
  EXPECT_LT(took, std::chrono::seconds(85));
  // A timed-out lookup leaves the lead open and unbilled.
  EXPECT_EQ(setup->flag(open, "enriched"), "false");
  EXPECT_EQ(enrichments(), "0/0");
}

// The same fixture, so lead c1 is already there and claimed.
class EnrichLeadsBulk : public EnrichLead {};

TEST_F(EnrichLeadsBulk, ProcessesTheAllowanceAndRefusesTheRest) {
  // A daily limit of 4 with 2 recorded leaves room for 2.
  setup->set_limits("max_enrichments_daily = 4, max_enrichments_monthly = 50");
  setup->record_usage("enrichment", 2);
  setup->add_lead(2, 12, {{"given_name", "Bo"}, {"surname", "Ek"}});
  const std::string done = setup->claim(3, true);
  // With room for 2, only the first two ids are handled. c3 takes a place though it needs no
  // request, and c1 is sent and billed. c2, c4 and c5 are refused as over quota, whether or not
  // they exist.
  const Json ids = {done, claimed, setup->claim(2), "c4", "c5"};
  setup->peer.queue(Json::array({kFound}));
  const Json answer = setup->signed_in->ok("enrich_leads_bulk", {{"claimedLeadIds", ids}});
  EXPECT_EQ(core::to_text(answer),
            R"({"total":5,"successful":2,"failed":3,"results":[)"
            R"({"claimed_lead_id":"c3","success":true,"message":"Already enriched"},)"
            R"({"claimed_lead_id":"c1","success":true,"message":"Enriched successfully"},)"
            R"({"claimed_lead_id":"c2","success":false,"message":"Quota limit reached"},)"
            R"({"claimed_lead_id":"c4","success":false,"message":"Quota limit reached"},)"
            R"({"claimed_lead_id":"c5","success":false,"message":"Quota limit reached"}]})");
  EXPECT_EQ(setup->peer.requests().size(), 1u);
  EXPECT_EQ(enrichments(), "3/2");
  EXPECT_TRUE(setup->flag(claimed, "enriched").starts_with("true"));
  EXPECT_EQ(setup->flag("c2", "enriched"), "false");

  // The day's room used up: the whole list is refused, an empty one too.
  setup->record_usage("enrichment", 1);
  for (const Json& list : {ids, Json::array()})
    EXPECT_EQ(setup->call("enrich_leads_bulk", {{"claimedLeadIds", list}})["err"],
              "Enrichment quota exhausted. Daily: 4/4, Monthly: 4/50");
  // A NULL limit is written as "unlimited" in the refusal.
  setup->set_limits("max_enrichments_daily = NULL, max_enrichments_monthly = 4");
  EXPECT_EQ(setup->call("enrich_leads_bulk", {{"claimedLeadIds", Json::array()}})["err"],
            "Enrichment quota exhausted. Daily: 4/unlimited, Monthly: 4/4");
  // With both limits NULL, an empty list gives zero totals and no error.
  setup->set_limits("max_enrichments_monthly = NULL");
  EXPECT_EQ(core::to_text(setup->signed_in->ok("enrich_leads_bulk", {{"claimedLeadIds", Json::array()}})),
            R"({"total":0,"successful":0,"failed":0,"results":[]})");
}

TEST_F(EnrichLeadsBulk, GivesEachLeadItsItem) {
  // Person n becomes lead n - 10, so leads 2 to 8. Lead 8's given name is null.
  const std::pair<int, Json> people[] = {
      {12, {{"given_name", "Bo"}}},    {13, {{"given_name", "Cy"}}}, {14, {{"given_name", "Di"}}},
      {15, {{"given_name", "Ed"}}},    {16, {{"given_name", "Fay"}}}, {17, {{"given_name", "Gus"}}},
      {18, {{"given_name", nullptr}}},
  };
  for (const auto& [person, fields] : people) setup->add_lead(person - 10, person, fields);
  setup->add_lead(10, 0, Json::object());
  for (int lead : {2, 3, 4, 5, 6, 7, 8, 10}) setup->claim(lead);
  setup->claim(11);  // no court record
  // Each reply is keyed by defendant_id, so replies reach the right request in whatever order the
  // requests arrive. Person 11 belongs to lead c1.
  setup->peer.queue(Json::array({
      {{"defendant_id", 12}, {"status", 500}, {"body", "down"}},
      {{"defendant_id", 13}, {"body", "{oops"}},
      {{"defendant_id", 14}, {"body", {{"status", "not_found"}}}},
      {{"defendant_id", 15}, {"body", {{"body", {{"status", "none"}, {"message", "No match"}}}}}},
      {{"defendant_id", 16}, {"cut", true}, {"body", {{"status", "success"}, {"message", std::string(2000, 'y')}}}},
      {{"defendant_id", 17}, {"body", {{"status", "success"}}}},
      {{"defendant_id", 11}, {"body", {{"status", "success"}}}},
  }));
  // Results keep the input order. c1 appears twice: the second one finds the lead marked by the
  // first and gets "Already enriched" without a request.
  const Json ids = {"c2", "c3", "c4", "c5", "c6", "c7", "c8", "c10", "c11", "nope", "c1", "c1"};
  const Json answer = setup->signed_in->ok("enrich_leads_bulk", {{"claimedLeadIds", ids}, {"provider", "peopledata"}});
  // The bulk texts are shorter than the single-lead ones: "API error", "Parse error", "Not found"
  // for not_found, the reply's message when it has one (here from the nested body), and "Response
  // error" for a reply cut short.
  const std::pair<bool, std::string> expected[] = {
      {false, "API error: 500 Internal Server Error"},
      {false, "Parse error: "},
      {false, "Not found"},
      {false, "No match"},
      {false, "Response error: "},
      {true, "Enriched successfully"},
      {false, "No defendant name"},
      {false, "No defendant name"},  // no defendant: no name either
      {false, "Lead not found"},
      {false, "Claimed lead not found"},
      {true, "Enriched successfully"},
      {true, "Already enriched"},  // the same id again
  };
  ASSERT_EQ(answer["results"].size(), std::size(expected)) << answer.dump();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Json& item = answer["results"][i];
    EXPECT_EQ(item["claimed_lead_id"], ids[i]);
    EXPECT_EQ(item["success"], expected[i].first) << item.dump();
    EXPECT_TRUE(item["message"].get<std::string>().starts_with(expected[i].second)) << item.dump();
  }
  EXPECT_EQ(answer["total"], 12);
  EXPECT_EQ(answer["successful"], 3);
  // The nine failures include the three leads with no name or no court record and the unknown id,
  // none of which was sent.
  EXPECT_EQ(answer["failed"], 9);
  // Only the two found lookups are billed and marked.
  EXPECT_EQ(enrichments(), "2/2");
  for (const char* id : {"c2", "c3", "c4", "c5", "c6"}) EXPECT_EQ(setup->flag(id, "enriched"), "false") << id;
  EXPECT_TRUE(setup->flag("c7", "enriched").starts_with("true"));
  const Json sent = setup->peer.requests();
  // Seven requests: people 12 to 17 and person 11 once. Leads c8, c10 and c11 and the id "nope"
  // send nothing, and neither does c1's repeat.
  ASSERT_EQ(sent.size(), 7u);
  for (const auto& request : sent)
    EXPECT_NE(request["body"].get<std::string>().find(R"("provider":"peopledata")"), std::string::npos);
}

// This fixture builds a new setup for each errors() call, because the settings are fixed when the
// setup is made.
class EnrichmentSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_ENRICHMENT();
  }
  // Each command's error with the settings given, on a fresh sign-in; nothing may be sent.
  std::vector<std::string> errors(EnrichmentSetup::Settings settings) {
    EnrichmentSetup setup(settings);
    setup.add_lead(1, 11, {{"given_name", "Ann"}, {"street", "1 Main St"}, {"city", "York"}, {"state", "PA"},
                           {"zip", "17401"}});
    const std::string open = setup.claim(1);
    setup.add_lead(2, 12, {{"given_name", "Bo"}, {"street", "1 Main St"}, {"city", "York"}, {"state", "PA"},
                           {"zip", "17401"}});
    // The validation commands are given an already-enriched lead with an address, like elsewhere
    // in this file.
    const std::string enriched = setup.claim(2, true);
    std::vector<std::string> out = {
        setup.call("enrich_lead", {{"claimedLeadId", open}})["err"],
        setup.call("enrich_leads_bulk", {{"claimedLeadIds", {open}}})["err"],
        setup.call("validate_address", {{"claimedLeadId", enriched}})["err"],
        setup.signed_in->ok("validate_addresses_bulk", {{"claimedLeadIds", {enriched}}})["results"][0]["message"],
    };
    // A settings error stops each command before any request or billing, for both counters.
    EXPECT_EQ(setup.peer.requests().size(), 0u);
    EXPECT_EQ(setup.usage("enrichment"), "0/0");
    EXPECT_EQ(setup.usage("address_validation"), "0/0");
    return out;
  }
};

TEST_F(EnrichmentSettings, AMissingSettingIsNamedAndNothingIsSent) {
  // With the URLs and the key all missing, each command names its own URL, so the URL is checked
  // before the key.
  EXPECT_EQ(errors({.enrichment_url = false, .validation_url = false, .key = false}),
            (std::vector<std::string>{"ENRICHMENT_API_URL not configured", "ENRICHMENT_API_URL not configured",
                                      "VALIDATION_API_URL not configured", "VALIDATION_API_URL not configured"}));
  // With the URLs present and only the key missing, all four commands name the enrichment key, the
  // validation ones too.
  EXPECT_EQ(errors({.key = false}),
            (std::vector<std::string>(4, "ENRICHMENT_API_KEY not configured")));
}

}  // namespace
