// The batch validation run in this process against the local enrichment service and fresh
// databases: skips, the address sent, one item per lead, that only addresses the service
// validated are marked and billed, the circuit breaker, the quota, the events with their
// payloads, and a failed flag update failing the batch.
#include "validation/pipeline.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "support/batch_pipeline_setup.hpp"

namespace {

using core::Json;
using testing::StartsWith;
using testing_support::BatchPipelineSetup;

// Builds one queued answer for the local enrichment service, keyed by the defendant's person id.
// delay_ms holds the answer back, and in the first test a 2500 ms delay ends in a failed request.
Json reply(int person_id, int status, const Json& body, int delay_ms = 0) {
  return {{"defendant_id", person_id}, {"status", status}, {"body", body}, {"delay_ms", delay_ms}};
}
// Builds a 200 answer whose body has the given status and a validated street. Fields in extra are
// merged over these, as the error case does with its message.
Json word(int person_id, const std::string& status, const Json& extra = Json::object()) {
  Json body = {{"status", status}, {"validated_street", "1 OAK ST"}};
  body.update(extra);
  return reply(person_id, 200, body);
}

class ValidationPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_ENRICHMENT();
    // Each test gets a new BatchPipelineSetup, so it has its own databases, queued answers and
    // recorded events.
    b = std::make_unique<BatchPipelineSetup>();
  }
  // An enriched claimed lead "c<n>" whose defendant, person 200 + n, lives at `address`.
  std::string lead(int n, Json address = {{"street", "1 Oak St"}, {"city", "York"}, {"state", "PA"}, {"zip", "17401"}},
                   bool enriched = true) {
    // The surname Last<n> is written into the address record before the lead is added, so each
    // defendant's address is distinct.
    address["surname"] = "Last" + std::to_string(n);
    b->setup.add_lead(n, 200 + n, address);
    // claim returns the claimed lead id. With enriched false the lead stays unenriched, and the
    // pipeline skips such leads.
    return b->setup.claim(n, enriched);
  }
  // Runs the pipeline as the signed-in user in their tenant, with the quick configuration. Events
  // go to the setup's emitter, where progress() and completions() read them back, and printed
  // lines go to b->lines.
  std::expected<validation::BulkValidationResult, std::string> run(const std::vector<std::string>& ids) {
    const auto& s = *b->setup.signed_in;
    return validation::run_validation_pipeline(s.tenant_id, s.user_id, ids, b->app_db, b->leads_db,
                                               BatchPipelineSetup::quick_config(), b->emitter, b->lines.sink());
  }
  std::vector<Json> progress() { return b->handle.payloads("validation:progress"); }
  std::vector<Json> completions() { return b->handle.payloads("validation:complete"); }

  std::unique_ptr<BatchPipelineSetup> b;
};

// elapsed_secs changes from run to run. It is checked to be a float, then removed, and the rest is
// compared as text.
std::string without_elapsed(Json summary) {
  EXPECT_TRUE(summary["elapsed_secs"].is_number_float());
  summary.erase("elapsed_secs");
  return core::to_text(summary);
}

TEST_F(ValidationPipeline, AnswersOneItemPerLeadAndMarksAndBillsOnlyValidatedAddresses) {
  // Lead 1 has no city of its own, so the docket city Yorktown is sent. Lead 2 has an empty city
  // of its own, which is still sent; the docket's state and ZIP fill the fields it lacks.
  const std::string needs_unit =
      lead(1, {{"street", "1 Oak St"}, {"docket_city", "Yorktown"}, {"state", "PA"}, {"zip", "17401"}});
  const std::string nowhere = lead(2, {{"street", "2 Elm St"}, {"city", ""}, {"docket_city", "Docketville"},
                                       {"docket_state", "NJ"}, {"docket_zip", "08001"}});
  // Leads 3 to 7 share the default address and differ only in the answer queued for persons 203 to
  // 207.
  const std::string suspect = lead(3), unable = lead(4), unknown = lead(5), busy = lead(6), slow = lead(7);
  const std::string not_enriched = lead(8, {{"street", "8 Oak St"}}, false);
  const std::string no_street = lead(9, {{"street", ""}, {"city", "York"}});
  // One answer is queued for each defendant sent, 201 to 207. Leads 8 and 9 are skipped before any
  // request, so nothing is queued for them.
  b->setup.peer.queue(Json::array({
      word(201, "deliverable_needs_unit"), word(202, "undeliverable"), word(203, "suspect"),
      word(204, "error", {{"message", "Address not recognised"}}), reply(205, 404, "no such address"),
      reply(206, 503, "busy"), reply(207, 200, {{"status", "deliverable"}}, 2500),
  }));

  // Ten ids: seven are sent, two are skipped, and "nope" names no claimed lead.
  auto answer = run({needs_unit, nowhere, suspect, unable, unknown, busy, slow, not_enriched, no_street, "nope"});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->total, 10);
  // Only the three answers the service validated count as successful. deliverable_needs_unit
  // counts as deliverable; undeliverable and suspect both count as undeliverable.
  EXPECT_EQ(answer->successful, 3);
  EXPECT_EQ(answer->failed, 7);  // the unknown id among them
  EXPECT_EQ(answer->deliverable, 1);
  EXPECT_EQ(answer->undeliverable, 2);
  ASSERT_EQ(answer->results.size(), 10u);
  // The skips come first.
  std::set<std::string> first_two{answer->results[0].claimed_lead_id, answer->results[1].claimed_lead_id};
  EXPECT_EQ(first_two, (std::set<std::string>{not_enriched, no_street}));
  // Items are keyed by lead id and compared as JSON text, so their order after the two skips does
  // not matter.
  std::map<std::string, std::string> items;
  for (const auto& item : answer->results) items[item.claimed_lead_id] = core::to_text(item.to_json());
  auto item = [](const std::string& id, bool success, bool deliverable, const std::string& status,
                 const Json& message) {
    return core::to_text(Json{{"claimed_lead_id", id}, {"success", success}, {"deliverable", deliverable},
                              {"status", status}, {"message", message}});
  };
  EXPECT_EQ(items[needs_unit], item(needs_unit, true, true, "deliverable", nullptr));
  EXPECT_EQ(items[nowhere], item(nowhere, true, false, "undeliverable", nullptr));
  EXPECT_EQ(items[suspect], item(suspect, true, false, "undeliverable", nullptr));
  EXPECT_EQ(items[unable], item(unable, false, false, "error", "Address not recognised"));
  // A 404 body is reported after a "Client error" prefix and a 503 body after a "Server error"
  // prefix.
  EXPECT_EQ(items[unknown], item(unknown, false, false, "error", "Client error: no such address"));
  EXPECT_EQ(items[busy], item(busy, false, false, "error", "Server error: busy"));
  // Only the prefix is checked for the delayed answer, because the text after "Request failed: "
  // is not fixed here.
  EXPECT_THAT(items[slow], testing::HasSubstr(R"("status":"error","message":"Request failed: )"));
  EXPECT_EQ(items[not_enriched], item(not_enriched, false, false, "skipped", "Not enriched — must enrich before validating"));
  EXPECT_EQ(items[no_street], item(no_street, false, false, "skipped", "No street address available"));
  EXPECT_EQ(items["nope"], item("nope", false, false, "error", "Claimed lead not found"));

  // Only the validated addresses are marked and billed.
  for (const auto& id : {needs_unit, nowhere, suspect})
    EXPECT_THAT(b->setup.flag(id, "validated"), StartsWith("true 20")) << id;
  // Service errors, the failed request and both skips all leave the flag false.
  for (const auto& id : {unable, unknown, busy, slow, not_enriched, no_street})
    EXPECT_EQ(b->setup.flag(id, "validated"), "false") << id;
  EXPECT_EQ(b->setup.usage("address_validation"), "3/3");  // each billed as its answer came

  // The defendant's own city, state and ZIP when present (even empty), else the docket's.
  std::map<int, std::string> bodies;
  // Each recorded request body is filed under the person_id it names, so the address sent for each
  // defendant can be checked.
  for (const auto& request : b->setup.peer.requests()) {
    const std::string body = request["body"];
    bodies[Json::parse(body)["person_id"].get<int>()] = body;
  }
  // There are seven bodies, for persons 201 to 207. The skipped leads and the unknown id send
  // nothing.
  EXPECT_EQ(bodies.size(), 7u);
  const std::string key = testing_support::EnrichmentSetup::kKey;
  // Keys appear in alphabetical order. The docket city takes the place of the missing city, while
  // state and ZIP are the defendant's own.
  EXPECT_EQ(bodies[201], R"({"api_key":")" + key +
                             R"(","city":"Yorktown","person_id":201,"state":"PA","street":"1 Oak St","zip":"17401"})");
  // The empty city is sent as it is rather than replaced. State and ZIP, which the defendant
  // lacks, come from the docket.
  EXPECT_EQ(bodies[202], R"({"api_key":")" + key +
                             R"(","city":"","person_id":202,"state":"NJ","street":"2 Elm St","zip":"08001"})");

  const auto events = progress();
  // There is one opening event plus seven later ones, as many as the requests sent.
  ASSERT_EQ(events.size(), 8u);
  // The opening total is nine, the ids that resolved to leads. The summary's total of ten also
  // counts the unknown id.
  EXPECT_EQ(core::to_text(events[0]),
            R"({"total":9,"completed":0,"successful":0,"failed":0,"skipped":0,"retried":0,"rate_limited":false})");
  // Every later event already counts at least three completed: the two skips plus the answer it
  // reports.
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_GE(events[i]["completed"].get<int>(), 3);
  ASSERT_EQ(completions().size(), 1u);
  // The completion event counts skips apart and consumes one quota unit per validated address.
  EXPECT_EQ(without_elapsed(completions()[0]),
            R"({"total":10,"successful":3,"failed":7,"skipped":2,"retried":0,"quota_consumed":3})");
}

TEST_F(ValidationPipeline, AFailedFlagUpdateFailsTheBatchWithoutBillingOrCompletion) {
  const std::string id = lead(1);
  b->setup.peer.queue(Json::array({word(201, "deliverable")}));
  // Refusing writes of the validated flag makes the batch mark fail after the single answer
  // arrives.
  b->refuse_flag_updates("validated");
  auto answer = run({id});
  ASSERT_FALSE(answer);
  EXPECT_THAT(answer.error(), StartsWith("Failed to batch-mark validated: "));
  EXPECT_THAT(answer.error(), testing::HasSubstr("flag updates are refused"));
  // When marking fails nothing is billed and no completion event is sent.
  EXPECT_EQ(b->setup.usage("address_validation"), "0/0");
  EXPECT_TRUE(completions().empty());
  // Two progress events: the opening one and one for the single answer.
  EXPECT_EQ(progress().size(), 2u);
}

TEST_F(ValidationPipeline, ACircuitBreakerStopsSendingAfterTenAnswersOf429) {
  std::vector<std::string> ids;
  Json storm = Json::array();
  for (int n = 1; n <= 15; ++n) {
    ids.push_back(lead(n));
    // Each queued answer is a bare 429 with no defendant_id.
    storm.push_back({{"status", 429}});
  }
  b->setup.peer.queue(storm);
  auto answer = run(ids);
  ASSERT_TRUE(answer) << answer.error();
  const std::size_t sent = b->setup.peer.requests().size();
  // The breaker trips after ten 429s. The upper bound leaves room for requests already under way
  // when it trips.
  EXPECT_GE(sent, 10u);
  EXPECT_LE(sent, 13u);
  EXPECT_EQ(answer->total, 15);
  // Leads that were never sent get no item, so results match the requests sent, not the 15 leads.
  EXPECT_EQ(answer->results.size(), sent);
  for (const auto& item : answer->results) EXPECT_EQ(item.message, "Rate limited");
  const auto lines = b->lines.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Validation circuit breaker tripped — aborting remaining tasks"), 1);
  // The validation rate-limited event fires once and carries the number sent. The enrichment event
  // name is not used.
  EXPECT_EQ(b->handle.payloads("validation:rate-limited"), (std::vector<Json>{Json(sent)}));
  EXPECT_TRUE(b->handle.payloads("enrichment:rate-limited").empty());
  // Answers of 429 bill nothing.
  EXPECT_EQ(b->setup.usage("address_validation"), "0/0");
}

TEST_F(ValidationPipeline, AnEmptyListReportsZeroesAndTheQuotaStillApplies) {
  ::unsetenv("VALIDATION_API_URL");  // nothing is sent, so no setting is needed
  auto answer = run({});
  ASSERT_TRUE(answer) << answer.error();
  // An empty list still returns a full summary with every count at zero.
  EXPECT_EQ(core::to_text(answer->to_json()),
            R"({"total":0,"successful":0,"failed":0,"deliverable":0,"undeliverable":0,"results":[]})");
  // One progress event and one completion event.
  EXPECT_EQ(b->handle.events().size(), 2u);
  EXPECT_EQ(without_elapsed(completions().at(0)),
            R"({"total":0,"successful":0,"failed":0,"skipped":0,"retried":0,"quota_consumed":0})");

  // With a lead to send, the missing setting fails the batch after the first event.
  const std::string id = lead(1);
  auto unset = run({id});
  ASSERT_FALSE(unset);
  EXPECT_EQ(unset.error(), "VALIDATION_API_URL not configured");
  // Two progress events in all: the earlier empty run's event and this run's opening one. No
  // completion follows the failure.
  EXPECT_EQ(progress().size(), 2u);

  // Two daily validations are allowed and two are already recorded. The quota is checked even for
  // an empty list, so that run is refused too.
  b->setup.set_limits("max_address_validations_daily = 2");
  b->setup.record_usage("address_validation", 2);
  auto refused = run({});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Validation quota exhausted. Daily: 2/2, Monthly: 2/unlimited");
}

}  // namespace
