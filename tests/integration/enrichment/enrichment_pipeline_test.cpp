// The batch enrichment run in this process against the local enrichment service and fresh
// databases: preparation and skips, what is sent, pacing (3 in flight, starts 500 ms apart),
// retry passes and their pauses, the circuit breaker, the quota's cut, the events with their
// payloads, and that only lookups that found contact details are marked and billed.
#include "enrichment/pipeline.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/batch_pipeline_setup.hpp"

namespace {

using core::Json;
using enrichment::PipelineConfig;
using testing::HasSubstr;
using testing_support::BatchPipelineSetup;

Json found(int defendant_id, int delay_ms = 0) {
  return {{"defendant_id", defendant_id},
          {"status", 200},
          {"delay_ms", delay_ms},
          {"body", {{"statusCode", 200}, {"body", {{"status", "success"}, {"phone", "(717) 555-0101"}}}}}};
}

Json answer(int defendant_id, int status, const Json& body = Json::object()) {
  return {{"defendant_id", defendant_id}, {"status", status}, {"body", body}};
}

class EnrichmentPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_ENRICHMENT();
    b = std::make_unique<BatchPipelineSetup>();
  }
  // A claimed lead "c<n>" whose defendant is person 100 + n, named "First<n> Last<n>".
  std::string lead(int n, bool enriched = false) {
    b->setup.add_lead(n, 100 + n, {{"given_name", "First" + std::to_string(n)}, {"surname", "Last" + std::to_string(n)}});
    return b->setup.claim(n, enriched);
  }
  std::expected<enrichment::BatchResult, std::string> run(const std::vector<std::string>& ids,
                                                          const PipelineConfig& config = BatchPipelineSetup::quick_config(),
                                                          const std::string& provider = "whitepages") {
    auto batch = run_batch(ids, config, provider);
    if (!batch) return std::unexpected(batch.error());
    return batch->summary;
  }
  std::expected<enrichment::EnrichmentBatch, std::string> run_batch(
      const std::vector<std::string>& ids, const PipelineConfig& config = BatchPipelineSetup::quick_config(),
      const std::string& provider = "whitepages") {
    const auto& s = *b->setup.signed_in;
    return enrichment::run_enrichment_pipeline(b->app_db, b->leads_db, s.tenant_id, s.user_id, ids, provider, config,
                                               b->emitter, b->lines.sink());
  }
  // The requests the service received about each person, in arrival order.
  std::map<int, std::vector<Json>> requests_by_person() {
    std::map<int, std::vector<Json>> by_person;
    for (const auto& request : b->setup.peer.requests())
      by_person[Json::parse(request["body"].get<std::string>())["defendant_id"].get<int>()].push_back(request);
    return by_person;
  }
  std::vector<Json> progress() { return b->handle.payloads("enrichment:progress"); }
  std::vector<Json> completions() { return b->handle.payloads("enrichment:complete"); }

  std::unique_ptr<BatchPipelineSetup> b;
};

// The completion payload without its elapsed seconds, which must be a positive fraction.
std::string without_elapsed(Json summary) {
  EXPECT_TRUE(summary["elapsed_secs"].is_number_float());
  EXPECT_GT(summary["elapsed_secs"].get<double>(), 0.0);
  summary.erase("elapsed_secs");
  return core::to_text(summary);
}

TEST_F(EnrichmentPipeline, SkipsWhatCannotBeSentAndMarksAndBillsOnlyFoundContactDetails) {
  const std::string hit = lead(1), nothing = lead(2), missing = lead(3), garbled = lead(4);
  const std::string done = lead(5, true);
  const std::string no_record = b->setup.claim(6);  // no court record
  b->setup.add_lead(7, 107, {{"street", "1 Oak St"}});
  const std::string nameless = b->setup.claim(7);
  b->setup.signed_in->databases.app.exec("INSERT INTO tenants (id, name, plan_id) VALUES ('other', 'Other', 'free')");
  const std::string foreign = b->setup.claim(1, false, "other");
  b->setup.peer.queue(Json::array({found(101), answer(102, 200, {{"status", "not_found"}, {"message", "none"}}),
                                   answer(103, 404, {{"error", "no such person"}}),
                                   {{"defendant_id", 104}, {"status", 200}, {"body", "not json"}}}));

  auto batch = run_batch({hit, nothing, missing, garbled, done, no_record, nameless, foreign, "no-such-id"},
                         BatchPipelineSetup::quick_config(), "peopledata");
  ASSERT_TRUE(batch) << batch.error();
  const enrichment::BatchResult* summary = &batch->summary;
  EXPECT_EQ(batch->unknown_ids, (std::vector<std::string>{foreign, "no-such-id"}));
  EXPECT_EQ(summary->total, 9u);
  EXPECT_EQ(summary->successful, 1u);
  EXPECT_EQ(summary->failed, 5u);  // the three lookups that found nothing and the two unknown ids
  EXPECT_EQ(summary->skipped, 3u);
  EXPECT_EQ(summary->retried, 0u);
  EXPECT_EQ(summary->quota_consumed, 1u);

  // One request per sendable lead, none repeated (404 and unreadable replies are final).
  auto sent = requests_by_person();
  EXPECT_EQ(sent.size(), 4u);
  for (const auto& [person, requests] : sent) EXPECT_EQ(requests.size(), 1u) << person;
  EXPECT_EQ(sent[101][0]["body"], std::string(R"({"api_key":")") + testing_support::EnrichmentSetup::kKey +
                                      R"(","defendant_id":101,"name":"First1 Last1","provider":"peopledata","state":"","zip":""})");

  EXPECT_THAT(b->setup.flag(hit, "enriched"), testing::StartsWith("true 20"));
  for (const auto& open : {nothing, missing, garbled, no_record, nameless})
    EXPECT_EQ(b->setup.flag(open, "enriched"), "false") << open;
  EXPECT_EQ(b->setup.flag(foreign, "enriched"), "false");
  EXPECT_EQ(b->setup.usage("enrichment"), "1/1");

  // The first event before any request, then one per finished request counting the skips.
  const auto events = progress();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(core::to_text(events[0]),
            R"({"total":7,"completed":0,"successful":0,"failed":0,"skipped":0,"retried":0,"rate_limited":false})");
  std::set<int> completed;
  for (std::size_t i = 1; i < events.size(); ++i) {
    completed.insert(events[i]["completed"].get<int>());
    EXPECT_EQ(events[i]["skipped"], 3);
    EXPECT_EQ(events[i]["total"], 7);
  }
  EXPECT_EQ(completed, (std::set<int>{4, 5, 6, 7}));
  ASSERT_EQ(completions().size(), 1u);
  EXPECT_EQ(without_elapsed(completions()[0]),
            R"({"total":9,"successful":1,"failed":5,"skipped":3,"retried":0,"quota_consumed":1})");
  EXPECT_TRUE(b->lines.lines().empty());

  // Marked once, skipped from then on.
  auto again = run({hit});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->skipped, 1u);
  EXPECT_EQ(b->setup.peer.requests().size(), 4u);
}

TEST_F(EnrichmentPipeline, RetriesTransientFailuresInPassesWithGrowingPauses) {
  const std::string recovers = lead(1), keeps_failing = lead(2), throttled = lead(3), unauthorised = lead(4),
                    slow = lead(5);
  b->setup.peer.queue(Json::array({answer(101, 503), found(101), answer(102, 503), answer(102, 503), answer(102, 503),
                                   answer(102, 503), answer(103, 429), found(103), answer(104, 401), found(104),
                                   found(105, 1500), found(105)}));
  auto summary = run({recovers, keeps_failing, throttled, unauthorised, slow});
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(summary->successful, 4u);
  EXPECT_EQ(summary->failed, 1u);
  EXPECT_EQ(summary->retried, 7u);  // 1 + 3 + 1 + 1 + 1: the retries that ran
  EXPECT_EQ(summary->quota_consumed, 4u);
  EXPECT_EQ(b->setup.usage("enrichment"), "4/4");  // each billed as its answer came
  EXPECT_EQ(b->setup.flag(keeps_failing, "enriched"), "false");
  for (const auto& id : {recovers, throttled, unauthorised, slow})
    EXPECT_THAT(b->setup.flag(id, "enriched"), testing::StartsWith("true ")) << id;

  // A lead that keeps failing is sent 4 times in all, the passes 100, 200 and 400 ms apart at least.
  auto sent = requests_by_person();
  ASSERT_EQ(sent[102].size(), 4u);
  for (int pass = 0; pass < 3; ++pass)
    EXPECT_GE(sent[102][pass + 1]["received_ms"].get<double>() - sent[102][pass]["received_ms"].get<double>(),
              (100 << pass) - 5)
        << "pass " << pass;
  for (int person : {101, 103, 104, 105}) EXPECT_EQ(sent[person].size(), 2u) << person;

  const auto events = progress();
  ASSERT_EQ(events.size(), 1u + 5u + 7u);
  EXPECT_EQ(core::to_text(events.back()),
            R"({"total":5,"completed":5,"successful":4,"failed":1,"skipped":0,"retried":7,"rate_limited":false})");
  EXPECT_EQ(without_elapsed(completions().at(0)),
            R"({"total":5,"successful":4,"failed":1,"skipped":0,"retried":7,"quota_consumed":4})");
}

TEST_F(EnrichmentPipeline, ACircuitBreakerStopsSendingAfterTenAnswersOf429) {
  std::vector<std::string> ids;
  Json storm = Json::array();
  for (int n = 1; n <= 15; ++n) {
    ids.push_back(lead(n));
    storm.push_back({{"status", 429}, {"body", {{"message", "slow down"}}}});
  }
  b->setup.peer.queue(storm);
  auto summary = run(ids);
  ASSERT_TRUE(summary) << summary.error();

  const std::size_t sent = b->setup.peer.requests().size();
  EXPECT_GE(sent, 10u);
  EXPECT_LE(sent, 13u);  // checked before each start, with up to 3 answers still to come
  EXPECT_EQ(summary->failed, sent);
  EXPECT_EQ(summary->successful, 0u);
  EXPECT_EQ(summary->retried, 0u);  // no retry pass once the breaker is open
  EXPECT_EQ(summary->quota_consumed, 0u);
  EXPECT_EQ(summary->total, 15u);
  EXPECT_EQ(b->setup.usage("enrichment"), "0/0");

  const auto lines = b->lines.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Circuit breaker tripped — aborting remaining tasks"), 1);
  EXPECT_THAT(lines, testing::Contains("RateLimiter: 5 consecutive 429s — interval now 0ms"));
  EXPECT_EQ(b->handle.payloads("enrichment:rate-limited"), (std::vector<Json>{Json(sent)}));
  EXPECT_TRUE(progress().back()["rate_limited"].get<bool>());
}

TEST_F(EnrichmentPipeline, TheQuotaCutsTheListAndAnExhaustedQuotaSendsNothing) {
  std::vector<std::string> ids;
  for (int n = 1; n <= 4; ++n) ids.push_back(lead(n));
  b->setup.set_limits("max_enrichments_daily = 4");
  b->setup.record_usage("enrichment", 1);
  b->setup.peer.queue(Json::array({found(101), found(102), found(103), found(104)}));

  // Room for 3: the first 3 ids, the one given twice taking two places but sent once.
  auto summary = run({ids[0], ids[0], ids[1], ids[2], ids[3]});
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(summary->total, 5u);
  EXPECT_EQ(summary->successful, 2u);
  EXPECT_EQ(b->setup.peer.requests().size(), 2u);
  EXPECT_EQ(b->setup.flag(ids[2], "enriched"), "false");
  EXPECT_EQ(b->setup.usage("enrichment"), "3/3");

  const std::size_t events = b->handle.events().size();
  b->setup.record_usage("enrichment", 1);
  auto refused = run({ids[2]});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Enrichment quota exhausted. Daily: 4/4, Monthly: 4/unlimited");
  EXPECT_EQ(b->handle.events().size(), events);
  EXPECT_EQ(b->setup.peer.requests().size(), 2u);
}

TEST_F(EnrichmentPipeline, AFailedFlagUpdateFailsTheBatchWithoutBillingOrCompletion) {
  const std::string id = lead(1);
  b->setup.peer.queue(Json::array({found(101)}));
  b->refuse_flag_updates("enriched");
  auto summary = run({id});
  ASSERT_FALSE(summary);
  EXPECT_THAT(summary.error(), testing::StartsWith("Failed to batch-mark enriched: "));
  EXPECT_THAT(summary.error(), HasSubstr("flag updates are refused"));
  EXPECT_EQ(b->setup.usage("enrichment"), "0/0");
  EXPECT_TRUE(completions().empty());
  EXPECT_EQ(progress().size(), 2u);
}

// The command's own pacing: 2 requests a second, 3 at a time, against a slow service.
TEST_F(EnrichmentPipeline, KeepsAtMostThreeInFlightStartedHalfASecondApart) {
  std::vector<std::string> ids;
  Json slow = Json::array();
  for (int n = 1; n <= 7; ++n) {
    ids.push_back(lead(n));
    slow.push_back(found(100 + n, 1600));
  }
  b->setup.peer.queue(slow);
  auto summary = run(ids, PipelineConfig{});
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(summary->successful, 7u);

  // The peer stamps each request line as it arrives. The program lets requests through its
  // gate 500 ms apart; a stamp lags its gate by a pool thread's wake-up and a loopback
  // connection, which a machine with every core busy can stretch to a few scheduler periods,
  // so a gap may come out short by up to one such lag (150 ms allowed). The span of all
  // seven depends on the first lag only: six intervals less that allowance. Pacing at 3 a
  // second (2,000 ms) or none fails either way.
  const Json requests = b->setup.peer.requests();
  ASSERT_EQ(requests.size(), 7u);
  const auto at = [&](std::size_t i) { return requests[i]["received_ms"].get<double>(); };
  int most = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    most = std::max(most, requests[i]["in_flight"].get<int>());
    if (i > 0) EXPECT_GE(at(i) - at(i - 1), 500.0 - 150.0) << i;
  }
  EXPECT_GE(at(6) - at(0), 6 * 500.0 - 150.0);
  EXPECT_EQ(most, 3);
  // The fourth waited for the first to finish: the peer held that answer 1,600 ms after its stamp.
  EXPECT_GE(at(3) - at(0), 1590.0);
}

}  // namespace
