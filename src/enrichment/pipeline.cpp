/*
 * Runs a batch enrichment from start to end. The ids are cut to the quota, the claimed leads are
 * read and the tasks prepared. The first pass and any retry passes then share one limiter, one set
 * of counters and one persister. Afterwards the skipped, first-pass and retry results are joined
 * in that order, so helpers that keep a lead's last result see its latest attempt. The summary,
 * the completion event and the per-id items are built from that joined list.
 */
#include "enrichment/pipeline.hpp"

#include <chrono>
#include <unordered_map>

#include "claims/store.hpp"
#include "core/console.hpp"
#include "db/usage.hpp"
#include "enrichment/batch_start.hpp"
#include "enrichment/executor.hpp"
#include "enrichment/persister.hpp"
#include "enrichment/preparer.hpp"
#include "enrichment/service_settings.hpp"

namespace enrichment {
namespace {

// Successful and failed leads by their last result; skips are counted apart.
std::pair<std::uint32_t, std::uint32_t> count_last_results(const std::vector<TaskResult>& results) {
  // Later entries overwrite earlier ones, so a lead that failed in the first pass and succeeded on
  // retry counts once, as successful. For example, A failed, B NotFound, then A Success gives {A:
  // true, B: false} and the pair (1, 1).
  std::unordered_map<std::string, bool> found;
  for (const auto& result : results)
    if (!std::holds_alternative<outcome::Skipped>(result.outcome))
      found[result.task.claimed_lead_id] = std::holds_alternative<outcome::Success>(result.outcome);
  std::uint32_t successful = 0;
  for (const auto& [id, success] : found) successful += success;
  return {successful, static_cast<std::uint32_t>(found.size()) - successful};
}

// What one lead's last result says, as the batch's answer lists it.
BulkEnrichmentItemResult item_of(const TaskResult& result) {
  BulkEnrichmentItemResult item{.claimed_lead_id = result.task.claimed_lead_id};
  std::visit(
      [&](const auto& outcome) {
        using T = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<T, outcome::Success>) {
          item.success = true;
          item.status = "found";
          // A plain success needs no reason; one without a street cannot be validated later.
          if (!outcome.street) item.message = "Found, but without a street address";
        } else if constexpr (std::is_same_v<T, outcome::NotFound>) {
          item.status = "not_found";
          item.message = "No matching person found";
        } else if constexpr (std::is_same_v<T, outcome::Failed>) {
          item.status = "failed";
          // The message names the HTTP status when the service answered, and otherwise says there
          // was no answer.
          item.message = outcome.status ? "The enrichment service answered HTTP " + std::to_string(*outcome.status)
                                        : std::string("No answer from the enrichment service");
        } else {
          // The remaining alternative is Skipped, whose reason becomes the message.
          item.status = "skipped";
          item.message = outcome.reason;
        }
      },
      result.outcome);
  return item;
}

// One item per id asked, in the order asked: its last result, an unknown id as failed and an
// id past the plan's allowance as skipped.
std::vector<BulkEnrichmentItemResult> items_in_order(const std::vector<std::string>& asked,
                                                     const std::vector<TaskResult>& results,
                                                     const std::vector<std::string>& unknown_ids) {
  std::unordered_map<std::string, BulkEnrichmentItemResult> last;
  // Inserting in result order lets a retry's item replace the first pass's. Unknown ids are
  // written afterwards, so they win over any result for the same id.
  for (const auto& result : results) last.insert_or_assign(result.task.claimed_lead_id, item_of(result));
  for (const auto& id : unknown_ids)
    last.insert_or_assign(id, BulkEnrichmentItemResult{.claimed_lead_id = id, .message = std::string(claims::kClaimedLeadNotFound),
                                                       .status = "failed"});
  std::vector<BulkEnrichmentItemResult> items;
  // Each asked id gives one item, duplicates included. An id with neither a result nor an unknown
  // entry gets the plan-limit skip.
  for (const auto& id : asked) {
    auto it = last.find(id);
    items.push_back(it != last.end() ? it->second
                                     : BulkEnrichmentItemResult{.claimed_lead_id = id,
                                                                .message = "Enrichment limit of the plan reached",
                                                                .status = "skipped"});
  }
  return items;
}

}  // namespace

RateLimiter::Lines standard_error_lines() {
  return [](std::string_view line) { core::print_error_line(line); };
}

std::expected<EnrichmentBatch, std::string> run_enrichment_pipeline(const db::AppDatabase& db,
                                                                    const leads::LeadsDatabase& leads_db,
                                                                    const std::string& tenant_id,
                                                                    const std::string& user_id,
                                                                    const std::vector<std::string>& claimed_lead_ids,
                                                                    const std::string& provider,
                                                                    const PipelineConfig& config,
                                                                    const ProgressEmitter& emitter,
                                                                    RateLimiter::Lines lines) {
  const auto started = std::chrono::steady_clock::now();
  // An empty sink falls back to standard error, so the limiter and fan_out always have somewhere
  // to write.
  if (!lines) lines = standard_error_lines();
  const BatchEvents events(emitter, BatchEvents::Kind::Enrichment);

  // A failure in any of these three reads fails the whole run before any request or progress event
  // is sent.
  auto kept = ids_within_quota(db, tenant_id, db::usage_event::kEnrichment, "Enrichment", claimed_lead_ids);
  if (!kept) return std::unexpected(kept.error());
  auto claimed = read_claimed_batch(db, tenant_id, *kept);
  if (!claimed) return std::unexpected(claimed.error());
  auto prepared = prepare_tasks(claimed->leads, leads_db, provider);
  if (!prepared) return std::unexpected(prepared.error());

  const auto skipped = static_cast<std::uint32_t>(prepared->skipped.size());
  RunCounters counters(static_cast<std::uint32_t>(prepared->tasks.size()) + skipped, skipped);
  // The first event carries only the total. The skipped leads show in completed from the request
  // tasks' events on.
  events.progress(BatchProgress{.total = counters.total});

  // Settings are read after the first progress event, so a settings error can follow that event.
  auto settings = enrichment_settings();
  if (!settings) return std::unexpected(settings.error());
  const ServiceClient client(std::chrono::seconds(config.timeout_secs));
  RateLimiter limiter(config.requests_per_second, config.max_concurrent, steady_clock(), lines);
  BatchPersister persister(db, tenant_id, user_id, BatchPersister::Flag::Enriched);
  EnrichmentRun run{client, *settings, limiter, counters, events, lines, persister};

  FirstPass first = execute_tasks(prepared->tasks, run, config);
  // The breaker's event carries the streak that stopped the pass, and the retries are then not
  // run.
  if (limiter.consecutive_429s() >= kBreakerStreak) events.rate_limited(limiter.consecutive_429s());
  std::vector<TaskResult> retried;
  if (!first.retries.empty() && limiter.consecutive_429s() < kBreakerStreak)
    retried = execute_retries(std::move(first.retries), run, config);

  // Retry results go last so the last-result maps prefer them.
  std::vector<TaskResult> results = std::move(prepared->skipped);
  results.insert(results.end(), std::make_move_iterator(first.results.begin()),
                 std::make_move_iterator(first.results.end()));
  results.insert(results.end(), std::make_move_iterator(retried.begin()), std::make_move_iterator(retried.end()));

  // A failed mark or bill fails the run, while the leads kept before it stay marked and billed.
  if (auto failed = persister.failure()) return std::unexpected(*failed);

  const auto [successful, failed] = count_last_results(results);
  // For example, 10 ids are asked, the quota keeps 8, one is unknown, two are already enriched and
  // five are sent. Then counters.total is 7 while the summary's total is 10. failed includes the
  // unknown id, skipped is 2, and the two ids cut by the quota appear only as items.
  // quota_consumed is what the persister billed.
  const BatchResult summary{
      .total = static_cast<std::uint32_t>(claimed_lead_ids.size()),
      .successful = successful,
      .failed = failed + static_cast<std::uint32_t>(claimed->unknown_ids.size()),
      .skipped = skipped,
      .retried = counters.retried.load(),
      .elapsed_secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
      .quota_consumed = persister.billed()};
  events.complete(summary);
  auto items = items_in_order(claimed_lead_ids, results, claimed->unknown_ids);
  return EnrichmentBatch{summary, std::move(claimed->unknown_ids), std::move(items)};
}

}  // namespace enrichment
