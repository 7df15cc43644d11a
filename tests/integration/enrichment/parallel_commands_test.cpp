// The two batch commands through the command harness, signed in through the local identity
// provider, against the local enrichment service: their answers and the events the
// interface receives, in order, and the refusals without a session and for viewers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "support/enrichment_setup.hpp"

namespace {

using core::Json;
using testing_support::EnrichmentSetup;

// Each test starts from a new EnrichmentSetup holding three claims: an open one and an enriched
// one of the signed-in tenant, and one of lead 1 that belongs to the tenant "other".
class ParallelCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both requirement checks run first, before any setup is built.
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_ENRICHMENT();
    setup = std::make_unique<EnrichmentSetup>();
    // Lead 1 (person 11) has a full address and lead 2 (person 12) only a name; the validation
    // test relies on lead 2 having no street.
    setup->add_lead(1, 11, {{"given_name", "Ann"}, {"surname", "Lee"}, {"street", "1 Oak St"}, {"city", "York"},
                            {"state", "PA"}, {"zip", "17401"}});
    setup->add_lead(2, 12, {{"given_name", "Bo"}, {"surname", "Ray"}});
    open = setup->claim(1);
    // The second argument makes the claim already enriched, which the enrichment command answers
    // as skipped.
    enriched = setup->claim(2, true);
    // The tenant row is inserted before the claim below names it; that claim of another tenant
    // must be answered exactly like an id that does not exist.
    setup->signed_in->databases.app.exec("INSERT INTO tenants (id, name, plan_id) VALUES ('other', 'Other', 'free')");
    foreign = setup->claim(1, true, "other");
  }
  // The events of the harness under `prefix`, as "<name> <payload>", elapsed seconds blanked.
  std::vector<std::string> events(const std::string& prefix) {
    std::vector<std::string> out;
    // Each event is copied into the loop variable, so blanking the elapsed seconds leaves the
    // harness's own record untouched.
    for (Json event : setup->signed_in->harness->events()) {
      const std::string name = event["event"];
      if (!name.starts_with(prefix)) continue;
      if (event["payload"].is_object() && event["payload"].contains("elapsed_secs")) {
        // The type is checked before the value is overwritten, so a whole number or text there
        // still fails the test even though every blanked value compares equal.
        EXPECT_TRUE(event["payload"]["elapsed_secs"].is_number_float());
        event["payload"]["elapsed_secs"] = "*";
      }
      out.push_back(name + " " + core::to_text(event["payload"]));
    }
    return out;
  }

  // Held by pointer so it is built in SetUp, after the requirement checks.
  std::unique_ptr<EnrichmentSetup> setup;
  // Claim ids returned by claim(), passed as the claimedLeadIds the commands take.
  std::string open, enriched, foreign;
};

TEST_F(ParallelCommands, EnrichLeadsParallelAnswersTheCountsAndSendsItsEvents) {
  // Lead 3 (person 13) gets a claim that the service answers as not found.
  setup->add_lead(3, 13, {{"given_name", "Cy"}, {"surname", "Tan"}});
  const std::string nobody = setup->claim(3);
  // Replies are keyed by person: 11 for the open claim and 13 for the new one; none is queued for
  // the enriched, unknown or foreign claims, as none of them reaches the service.
  setup->peer.queue(Json::array({{{"defendant_id", 11}, {"body", {{"status", "success"}}}},
                                 {{"defendant_id", 13}, {"body", {{"status", "not_found"}}}}}));
  // The five ids cover every outcome: found, skipped, an unknown id, not found and another
  // tenant's claim.
  const Json answer = setup->signed_in->ok("enrich_leads_parallel",
                                           {{"claimedLeadIds", {open, enriched, "gone", nobody, foreign}}});
  // Every lead asked is an item with its outcome, in the order asked; the counts add up.
  EXPECT_EQ(core::to_text(answer),
            R"({"total":5,"successful":1,"failed":2,"not_found":1,"skipped":1,"results":[)"
            R"({"claimed_lead_id":")" + open + R"(","success":true,"message":"Found, but without a street address","status":"found"},)"
            R"({"claimed_lead_id":")" + enriched + R"(","success":false,"message":"Already enriched","status":"skipped"},)"
            R"({"claimed_lead_id":"gone","success":false,"message":"Claimed lead not found","status":"failed"},)"
            R"({"claimed_lead_id":")" + nobody + R"(","success":false,"message":"No matching person found","status":"not_found"},)"
            R"({"claimed_lead_id":")" + foreign + R"(","success":false,"message":"Claimed lead not found","status":"failed"}]})");
  setup->signed_in->harness->wait_events("enrichment:complete", 1);
  // The two lookups answer in either order; the first progress, the whole run's and the end are fixed.
  const auto sent_events = events("enrichment:");
  // Four events: the opening progress, two further progress events, and the complete event last.
  ASSERT_EQ(sent_events.size(), 4u);
  // Progress totals 3 because only the tenant's own claims are counted; the unknown id and the
  // foreign claim are left out.
  EXPECT_EQ(sent_events[0], R"(enrichment:progress {"total":3,"completed":0,"successful":0,"failed":0,"skipped":0,"retried":0,"rate_limited":false})");
  EXPECT_THAT(sent_events, testing::Contains(R"(enrichment:progress {"total":3,"completed":3,"successful":1,"failed":1,"skipped":1,"retried":0,"rate_limited":false})"));
  // The complete event counts all five asked and folds not_found into failed: 2 failed + 1 not
  // found = 3, beside 1 success and 1 skip; quota_consumed is the single success.
  EXPECT_EQ(sent_events[3], R"(enrichment:complete {"total":5,"successful":1,"failed":3,"skipped":1,"retried":0,"elapsed_secs":"*","quota_consumed":1})");
  EXPECT_TRUE(events("validation:").empty());
  // One usage, for the one found lead; the not-found lookup adds none.
  EXPECT_EQ(setup->usage("enrichment"), "1/1");
  const Json sent = setup->peer.requests();
  // Exactly two lookups were made, for persons 11 and 13.
  ASSERT_EQ(sent.size(), 2u);
  // The request body is JSON text; the first one must name the provider the command asks for.
  EXPECT_NE(sent[0]["body"].get<std::string>().find(R"("provider":"whitepages")"), std::string::npos);
}

// The program ends (killed) while the service still holds one lookup: the four it answered
// were paid for and stay marked and billed, once each; the held lead stays as it was.
TEST_F(ParallelCommands, ABatchEndedPartWayKeepsEveryAnsweredLookup) {
  // The open claim plus claims for leads 3 to 6, which are persons 13 to 16; the last id, person
  // 16, is the one held.
  std::vector<std::string> ids = {open};
  for (int n = 3; n <= 6; ++n) {
    setup->add_lead(n, 10 + n, {{"given_name", "Name" + std::to_string(n)}, {"surname", "Last"}});
    ids.push_back(setup->claim(n));
  }
  const Json found = {{"status", "success"}, {"phone", "(717) 555-0101"}};
  // Two minutes' delay keeps person 16's lookup outstanding well past the moment the process is
  // killed.
  Json replies = Json::array({{{"defendant_id", 16}, {"delay_ms", 120000}, {"body", found}}});
  // Person 11 is the open claim; 13, 14 and 15 are leads 3 to 5.
  for (int person : {11, 13, 14, 15}) replies.push_back({{"defendant_id", person}, {"body", found}});
  setup->peer.queue(replies);

  auto& harness = *setup->signed_in->harness;
  harness.send("enrich_leads_parallel", {{"claimedLeadIds", ids}});
  // The first progress event, then one per answered lookup.
  harness.wait_events("enrichment:progress", 5);
  // SIGKILL cannot be caught, so the program runs no cleanup; whatever stays marked and billed had
  // to be written as each answer came in.
  ASSERT_EQ(::kill(harness.pid(), SIGKILL), 0);
  harness.finish();

  // Every id but the last, which is the held claim; a marked claim's flag text begins with "true "
  // followed by more.
  for (std::size_t i = 0; i + 1 < ids.size(); ++i)
    EXPECT_THAT(setup->flag(ids[i], "enriched"), testing::StartsWith("true ")) << ids[i];
  EXPECT_EQ(setup->flag(ids.back(), "enriched"), "false");
  // Four answered lookups, four usages, none for the held one.
  EXPECT_EQ(setup->usage("enrichment"), "4/4");
  // No complete event, as the run never finished.
  EXPECT_TRUE(events("enrichment:complete").empty());
}

TEST_F(ParallelCommands, ValidateAddressesParallelAnswersItemsAndSendsItsEvents) {
  // The open claim is marked enriched first; validation still looks it up.
  setup->signed_in->databases.app.exec("UPDATE claimed_leads SET enriched = true WHERE id = $1", {open});
  // Only person 11 is answered: lead 2 has no street, so the enriched claim never reaches the
  // service.
  setup->peer.queue(Json::array({{{"defendant_id", 11}, {"body", {{"status", "deliverable"}}}}}));
  const Json answer =
      setup->signed_in->ok("validate_addresses_parallel", {{"claimedLeadIds", {open, foreign, enriched, "gone"}}});
  // The skipped claim leads the results, ahead of the order asked; failed 3 is the skip plus the
  // two unknown claims, and deliverable 1 is the open claim.
  EXPECT_EQ(core::to_text(answer),
            R"({"total":4,"successful":1,"failed":3,"deliverable":1,"undeliverable":0,"results":[)"
            R"({"claimed_lead_id":")" + enriched + R"(","success":false,"deliverable":false,"status":"skipped","message":"No street address available"},)"
            R"({"claimed_lead_id":")" + open + R"(","success":true,"deliverable":true,"status":"deliverable","message":null},)"
            R"({"claimed_lead_id":")" + foreign + R"(","success":false,"deliverable":false,"status":"error","message":"Claimed lead not found"},)"
            R"({"claimed_lead_id":"gone","success":false,"deliverable":false,"status":"error","message":"Claimed lead not found"}]})");
  setup->signed_in->harness->wait_events("validation:complete", 1);
  // Progress counts the two tenant claims (open and enriched); the complete event counts all four
  // and reports the skip both as skipped and within failed.
  EXPECT_EQ(events("validation:"),
            (std::vector<std::string>{
                R"(validation:progress {"total":2,"completed":0,"successful":0,"failed":0,"skipped":0,"retried":0,"rate_limited":false})",
                R"(validation:progress {"total":2,"completed":2,"successful":1,"failed":0,"skipped":1,"retried":0,"rate_limited":false})",
                R"(validation:complete {"total":4,"successful":1,"failed":3,"skipped":1,"retried":0,"elapsed_secs":"*","quota_consumed":1})"}));
  // One validation usage, for the one lookup made.
  EXPECT_EQ(setup->usage("address_validation"), "1/1");
}

TEST_F(ParallelCommands, RefuseWithoutASessionAndForViewers) {
  // The viewer refusal is tried while still signed in; after sign-out the same commands give the
  // session refusal instead.
  setup->signed_in->set_role("viewer");
  for (const char* command : {"enrich_leads_parallel", "validate_addresses_parallel"})
    EXPECT_EQ(setup->signed_in->err(command, {{"claimedLeadIds", {open}}}), "Viewers have read-only access");
  setup->signed_in->harness->call("auth_logout");
  for (const char* command : {"enrich_leads_parallel", "validate_addresses_parallel"})
    EXPECT_EQ(setup->signed_in->err(command, {{"claimedLeadIds", {open}}}), "Not authenticated");
  EXPECT_TRUE(events("enrichment:").empty());
  EXPECT_TRUE(events("validation:").empty());
  // No request reached the service, so both refusals come before any lookup.
  EXPECT_EQ(setup->peer.requests().size(), 0u);
}

}  // namespace
