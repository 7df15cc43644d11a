/*
 * Runs address validation for a batch of claimed leads. The ids are cut to the plan's quota, the
 * claimed leads are read, and prepare_validation_tasks splits them into skipped items and tasks
 * that have a street address. The tasks go through fan_out under a shared rate limiter. Each
 * finished request updates the counters, feeds its outcome back to the limiter, has the persister
 * keep a validated lead and emits a progress event. The answer has an item for each requested id:
 * results, unknown ids and ids past the quota. A completion event carries the totals and the
 * billed count.
 */
#include "validation/pipeline.hpp"

#include <chrono>

#include "claims/store.hpp"
#include "db/usage.hpp"
#include "enrichment/batch_start.hpp"
#include "enrichment/fan_out.hpp"
#include "enrichment/persister.hpp"
#include "enrichment/pipeline.hpp"
#include "enrichment/service_requests.hpp"
#include "models/service_reply.hpp"

namespace validation {
namespace {

using namespace enrichment::validation_outcome;
using enrichment::ValidationOutcome;
using enrichment::ValidationTask;
using enrichment::ValidationTaskResult;

constexpr enrichment::FanOutTexts kTexts{"Validation circuit breaker tripped \xE2\x80\x94 aborting remaining tasks",
                                         "Validation task join error: "};

// The lead's own value when present (even empty), else the docket's, else empty.
std::string own_or_docket(const std::optional<std::string>& own, const std::optional<std::string>& docket) {
  // An own value wins even when it is empty. Own none with docket "X" gives "X"; own "" gives "".
  return own.value_or(docket.value_or(""));
}

ValidationOutcome classify(long status, const std::string& text) {
  const auto code = static_cast<std::uint16_t>(status);
  // The status decides first: 429 before the 5xx and 4xx ranges. Only a status below 400 reaches
  // the reply reader.
  if (status == 429) return Failed{"Rate limited", code};
  if (status >= 500) return Failed{"Server error: " + text, code};
  if (status >= 400) return Failed{"Client error: " + text, code};
  auto reply = models::read_validation_reply(text);
  if (!reply) return Failed{"Parse error: " + reply.error(), code};
  auto inner = std::move(*reply).into_validation_response();
  // A deliverable status wins. The error status gives Unvalidated, with the service's message or a
  // default text. Any other status counts as Undeliverable.
  if (models::is_deliverable_status(inner.status)) return Deliverable{};
  if (inner.status == models::kValidationError)
    return Unvalidated{inner.message.value_or("The service could not validate the address")};
  return Undeliverable{};
}

bool validated(const ValidationOutcome& outcome) {
  // Deliverable and undeliverable both mean the service did validate the address. Only these are
  // kept by the persister and counted as successful.
  return std::holds_alternative<Deliverable>(outcome) || std::holds_alternative<Undeliverable>(outcome);
}

// Any reply the service gave in the normal way tells the limiter all is well.
void feed_back(enrichment::RateLimiter& limiter, enrichment::Permit permit, const ValidationOutcome& outcome) {
  const auto* failed = std::get_if<Failed>(&outcome);
  // A 429 failure is reported as rate limiting; any other failure just hands the permit back,
  // without counting a success.
  if (!failed)
    limiter.record_success(std::move(permit));
  else if (failed->status == 429)
    limiter.record_rate_limited(std::move(permit));
  else
    limiter.release(std::move(permit));
}

void add_item(BulkValidationResult& answer, const ValidationTaskResult& result) {
  const std::string& id = result.task.claimed_lead_id;
  std::visit(
      [&](const auto& outcome) {
        using T = std::decay_t<decltype(outcome)>;
        // Unvalidated and Failed both become "error" items, and the remaining alternative becomes
        // a "skipped" item with its reason.
        if constexpr (std::is_same_v<T, Deliverable>)
          answer.add_validated(id, true, "deliverable", std::nullopt);
        else if constexpr (std::is_same_v<T, Undeliverable>)
          answer.add_validated(id, false, "undeliverable", std::nullopt);
        else if constexpr (std::is_same_v<T, Unvalidated>)
          answer.add_failed(id, "error", outcome.message);
        else if constexpr (std::is_same_v<T, Failed>)
          answer.add_failed(id, "error", outcome.error);
        else
          answer.add_failed(id, "skipped", outcome.reason);
      },
      result.outcome);
}

// Bundles the references that the task callback needs. It owns none of them, so each must outlive
// execute_validation_tasks.
struct ValidationRun {
  const enrichment::ServiceClient& client;
  const enrichment::ServiceSettings& settings;
  enrichment::RateLimiter& limiter;
  enrichment::RunCounters& counters;
  const enrichment::BatchEvents& events;
  enrichment::BatchPersister& persister;  // keeps each validated lead, before its progress event
};

std::vector<ValidationTaskResult> execute_validation_tasks(const std::vector<ValidationTask>& tasks,
                                                           ValidationRun& run,
                                                           const enrichment::PipelineConfig& config,
                                                           const enrichment::RateLimiter::Lines& lines) {
  const std::function<ValidationTaskResult(std::size_t, enrichment::Permit)> request =
      [&](std::size_t i, enrichment::Permit permit) {
        // For each task the callback validates, keeps a validated lead, counts the outcome,
        // returns the permit and then reports progress. So a lead is kept before the event that
        // counts it.
        ValidationTaskResult result{tasks[i], validate_one(run.client, run.settings, tasks[i])};
        const bool done = validated(result.outcome);
        if (done) run.persister.keep(result.task.claimed_lead_id);
        ++(done ? run.counters.successful : run.counters.failed);
        feed_back(run.limiter, std::move(permit), result.outcome);
        ++run.counters.completed;
        run.events.progress(run.counters.progress(run.limiter));
        return result;
      };
  // fan_out gets the task count, the limiter and max_concurrent, and calls request with an index
  // and a permit. kTexts give its breaker and join-error messages.
  auto results = enrichment::fan_out(tasks.size(), run.limiter, config.max_concurrent, kTexts, request, lines);
  // After the run, a 429 streak at or above kBreakerStreak is reported once as a rate-limited
  // event.
  if (run.limiter.consecutive_429s() >= enrichment::kBreakerStreak)
    run.events.rate_limited(run.limiter.consecutive_429s());
  return results;
}

}  // namespace

std::expected<PreparedValidation, std::string> prepare_validation_tasks(
    const std::vector<models::ClaimedLead>& claimed, const leads::LeadsDatabase& leads_db) {
  PreparedValidation prepared;
  std::vector<const models::ClaimedLead*> open;
  std::vector<std::int64_t> lead_ids;
  for (const auto& lead : claimed) {
    // Leads that are not enriched are skipped at once, and their lead ids stay out of the
    // court-record read.
    if (!lead.enriched) {
      prepared.skipped.push_back(
          {{.claimed_lead_id = lead.id}, Skipped{"Not enriched \xE2\x80\x94 must enrich before validating"}});
      continue;
    }
    open.push_back(&lead);
    lead_ids.push_back(lead.lead_id);
  }
  // One read covers all enriched leads; if it fails, the whole preparation fails, including the
  // items already skipped.
  auto records = enrichment::read_court_records(leads_db, lead_ids);
  if (!records) return std::unexpected(records.error());

  for (const models::ClaimedLead* lead : open) {
    const auto record = records->find(lead->lead_id);
    const char* reason = nullptr;
    // A missing record is checked before the street. An absent or empty street skips the lead,
    // while city, state and zip may fall back to the docket or stay empty.
    if (record == records->end())
      reason = "Lead not found";
    else if (!record->second.defendant_street || record->second.defendant_street->empty())
      reason = "No street address available";
    if (reason) {
      prepared.skipped.push_back({{.claimed_lead_id = lead->id, .lead_id = lead->lead_id}, Skipped{reason}});
      continue;
    }
    const models::Lead& l = record->second;
    // The street is always the lead's own; city, state and zip fall back to the docket values.
    prepared.tasks.push_back({.claimed_lead_id = lead->id,
                              .lead_id = lead->lead_id,
                              .person_id = l.defendant_id,
                              .street = *l.defendant_street,
                              .city = own_or_docket(l.defendant_city, l.defendant_docket_city),
                              .state = own_or_docket(l.defendant_state, l.defendant_docket_state),
                              .zip = own_or_docket(l.defendant_zip, l.defendant_docket_zip)});
  }
  return prepared;
}

ValidationOutcome validate_one(const enrichment::ServiceClient& client, const enrichment::ServiceSettings& settings,
                               const ValidationTask& task) {
  const enrichment::ValidationRequest request{task.person_id, task.street, task.city, task.state, task.zip};
  // One POST, with the key inside the body. The status is classified only when the exchange
  // completed.
  auto reply = client.post(settings.url, enrichment::validation_request_body(settings.api_key, request));
  if (reply) return classify(reply->status, reply->text);
  const enrichment::ExchangeFailure& failure = reply.error();
  // A send failure has no status, so 0 is recorded. A 429 met while reading still becomes "Rate
  // limited", so the limiter learns of it.
  if (failure.stage == enrichment::ExchangeStage::Send) return Failed{"Request failed: " + failure.text, 0};
  if (failure.status == 429) return Failed{"Rate limited", 429};
  return Failed{"Response read error: " + failure.text, static_cast<std::uint16_t>(failure.status)};
}

std::expected<BulkValidationResult, std::string> run_validation_pipeline(
    const std::string& tenant_id, const std::string& user_id, const std::vector<std::string>& claimed_lead_ids,
    const db::AppDatabase& db, const leads::LeadsDatabase& leads_db, const enrichment::PipelineConfig& config,
    const enrichment::ProgressEmitter& emitter, enrichment::RateLimiter::Lines lines) {
  // The clock starts before the quota check and the reads, so elapsed_secs covers the whole
  // command.
  const auto started = std::chrono::steady_clock::now();
  // Without lines, the standard error lines are used, both by the limiter and by fan_out.
  if (!lines) lines = enrichment::standard_error_lines();
  const enrichment::BatchEvents events(emitter, enrichment::BatchEvents::Kind::Validation);

  // The ids past kept's length are reported at the end as over the limit, which treats kept as the
  // leading part of the requested list.
  auto kept =
      enrichment::ids_within_quota(db, tenant_id, db::usage_event::kAddressValidation, "Validation", claimed_lead_ids);
  if (!kept) return std::unexpected(kept.error());
  auto claimed = enrichment::read_claimed_batch(db, tenant_id, *kept);
  if (!claimed) return std::unexpected(claimed.error());
  auto prepared = prepare_validation_tasks(claimed->leads, leads_db);
  if (!prepared) return std::unexpected(prepared.error());

  const auto skipped = static_cast<std::uint32_t>(prepared->skipped.size());
  enrichment::RunCounters counters(static_cast<std::uint32_t>(prepared->tasks.size()) + skipped, skipped);
  // A first progress event with only the total goes out before any request.
  events.progress(enrichment::BatchProgress{.total = counters.total});

  // Skipped items come first in the results, then the sent tasks in the order fan_out returns
  // them.
  std::vector<ValidationTaskResult> results = std::move(prepared->skipped);
  enrichment::BatchPersister persister(db, tenant_id, user_id, enrichment::BatchPersister::Flag::Validated);
  if (!prepared->tasks.empty()) {
    // Settings are read only when something will be sent, so a batch of skipped leads needs no
    // service configuration.
    auto settings = enrichment::validation_settings();
    if (!settings) return std::unexpected(settings.error());
    const enrichment::ServiceClient client(std::chrono::seconds(config.timeout_secs));
    enrichment::RateLimiter limiter(config.requests_per_second, config.max_concurrent, enrichment::steady_clock(),
                                    lines);
    ValidationRun run{client, *settings, limiter, counters, events, persister};
    auto sent = execute_validation_tasks(prepared->tasks, run, config, lines);
    results.insert(results.end(), std::make_move_iterator(sent.begin()), std::make_move_iterator(sent.end()));
  }

  // A persisting error fails the whole command after the requests were made, and then no
  // completion event is sent.
  if (auto failed = persister.failure()) return std::unexpected(*failed);
  // The billed count comes from the persister and is reported as quota_consumed.
  const std::uint32_t billed = persister.billed();

  // total counts every requested id: unknown ones and those past the quota included.
  BulkValidationResult answer{.total = static_cast<std::int32_t>(claimed_lead_ids.size())};
  for (const auto& result : results) add_item(answer, result);
  for (const auto& id : claimed->unknown_ids) answer.add_failed(id, "error", std::string(claims::kClaimedLeadNotFound));
  // The ids past the plan's allowance are listed too, so the items add up to the total.
  for (std::size_t i = kept->size(); i < claimed_lead_ids.size(); ++i)
    answer.add_failed(claimed_lead_ids[i], "skipped", "Validation limit of the plan reached");
  // successful and failed are the answer's own tallies after all items were added. skipped counts
  // only the leads skipped in preparation, and retried is always 0 here.
  events.complete({.total = static_cast<std::uint32_t>(claimed_lead_ids.size()),
                   .successful = static_cast<std::uint32_t>(answer.successful),
                   .failed = static_cast<std::uint32_t>(answer.failed),
                   .skipped = skipped,
                   .retried = 0,
                   .elapsed_secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                   .quota_consumed = billed});
  return answer;
}

}  // namespace validation
