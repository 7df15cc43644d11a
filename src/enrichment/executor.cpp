/*
 * Runs the lookups of a batch enrichment. execute_single posts one request, and classify turns the
 * reply into Success, NotFound or Failed with a retry flag. execute_tasks hands one request per
 * task to fan_out. Its callback keeps found leads through the persister, moves the shared
 * counters, feeds the permit back to the limiter and sends a progress event. The retryable
 * failures then go to execute_retries, which repeats them one at a time after growing pauses while
 * the limiter's 429 streak stays under kBreakerStreak.
 */
#include "enrichment/executor.hpp"

#include <thread>

#include "enrichment/service_requests.hpp"
#include "models/service_reply.hpp"

namespace enrichment {
namespace {

constexpr FanOutTexts kTexts{"Circuit breaker tripped \xE2\x80\x94 aborting remaining tasks", "Task join error: "};

bool retryable_client_error(long status) { return status == 401 || status == 403 || status == 408; }

// The checks run from the status down: 429 and any 5xx are retryable, and another 4xx is retryable
// only for 401, 403 or 408. For example, 404 gives Failed{404, false} and 503 gives Failed{503,
// true}. A lower status whose body read_enrichment_reply cannot read fails without a retry. A
// found reply is a Success whose flag says whether a non-empty street came back.
TaskOutcome classify(long status, const std::string& text) {
  if (status == 429) return outcome::Failed{status, true};
  if (status >= 500) return outcome::Failed{status, true};
  if (status >= 400) return outcome::Failed{status, retryable_client_error(status)};
  auto reply = models::read_enrichment_reply(text);
  if (!reply) return outcome::Failed{status, false};
  const auto found = std::move(*reply).into_enrichment_response();
  if (found.status == models::kEnrichmentFound) return outcome::Success{found.street && !found.street->empty()};
  return outcome::NotFound{};
}

bool is_rate_limited(const TaskOutcome& result) {
  const auto* failed = std::get_if<outcome::Failed>(&result);
  return failed && failed->status == 429;
}

bool is_retryable(const TaskOutcome& result) {
  const auto* failed = std::get_if<outcome::Failed>(&result);
  return failed && failed->retryable;
}

// A reply the service gave in the normal way (found or not) tells the limiter all is well.
void feed_back(RateLimiter& limiter, Permit permit, const TaskOutcome& result) {
  // Each permit goes back to the limiter exactly once: as a success for any normal answer, as rate
  // limited for a 429, and as a plain release for every other failure.
  if (std::holds_alternative<outcome::Success>(result) || std::holds_alternative<outcome::NotFound>(result))
    limiter.record_success(std::move(permit));
  else if (is_rate_limited(result))
    limiter.record_rate_limited(std::move(permit));
  else
    limiter.release(std::move(permit));
}

}  // namespace

TaskOutcome execute_single(const ServiceClient& client, const ServiceSettings& settings, const EnrichmentTask& task) {
  const EnrichmentRequest request{task.defendant_id, task.name, task.provider, task.state, task.zip};
  auto reply = client.post(settings.url, enrichment_request_body(settings.api_key, request));
  if (reply) return classify(reply->status, reply->text);
  const ExchangeFailure& failure = reply.error();
  // A failure while sending has no status and is retried only for a time-out or a failed
  // connection.
  if (failure.stage == ExchangeStage::Send)
    return outcome::Failed{std::nullopt, failure.timeout || failure.connect_failure};
  // The headers came, the body did not.
  return outcome::Failed{failure.status, true};
}

FirstPass execute_tasks(const std::vector<EnrichmentTask>& tasks, EnrichmentRun& run, const PipelineConfig& config) {
  const std::function<TaskResult(std::size_t, Permit)> request = [&](std::size_t i, Permit permit) {
    TaskResult result{tasks[i], execute_single(run.client, run.settings, tasks[i])};
    const bool found = std::holds_alternative<outcome::Success>(result.outcome);
    // The lead is marked and billed before the counters move and the progress event goes out.
    if (found) run.persister.keep(result.task.claimed_lead_id);
    // NotFound counts as failed here; only Success raises successful.
    ++(found ? run.counters.successful : run.counters.failed);
    feed_back(run.limiter, std::move(permit), result.outcome);
    ++run.counters.completed;
    run.events.progress(run.counters.progress(run.limiter));
    return result;
  };
  FirstPass pass;
  pass.results = fan_out(tasks.size(), run.limiter, config.max_concurrent, kTexts, request, run.lines);
  for (const auto& result : pass.results)
    if (is_retryable(result.outcome)) pass.retries.push_back(result.task);
  return pass;
}

std::vector<TaskResult> execute_retries(std::vector<EnrichmentTask> retries, EnrichmentRun& run,
                                        const PipelineConfig& config) {
  std::vector<TaskResult> results;
  for (std::uint32_t pass = 0; pass < config.max_retries; ++pass) {
    if (retries.empty() || run.limiter.consecutive_429s() >= kBreakerStreak) break;
    // The pause doubles each pass. With retry_base_delay_ms 500 the passes wait 500, 1000 and 2000
    // ms, and the first pass waits too.
    std::this_thread::sleep_for(std::chrono::milliseconds(config.retry_base_delay_ms << pass));
    std::vector<EnrichmentTask> next;
    for (auto& task : retries) {
      Permit permit = run.limiter.acquire();
      TaskOutcome result = execute_single(run.client, run.settings, task);
      ++run.counters.retried;
      if (std::holds_alternative<outcome::Success>(result)) {
        run.persister.keep(task.claimed_lead_id);
        ++run.counters.successful;
        // The lead was counted failed in the first pass, so a late success moves it from failed to
        // successful. completed is left alone because the lead was already counted.
        --run.counters.failed;
      }
      feed_back(run.limiter, std::move(permit), result);
      run.events.progress(run.counters.progress(run.limiter));
      // On the last pass nothing is queued, so the loop ends with retries empty.
      if (is_retryable(result) && pass + 1 < config.max_retries) next.push_back(task);
      results.push_back({std::move(task), std::move(result)});
    }
    retries = std::move(next);
  }
  return results;
}

}  // namespace enrichment
