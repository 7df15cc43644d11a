#include "enrichment/commands.hpp"

#include "app/app_state.hpp"
#include "auth/editor_access.hpp"
#include "claims/store.hpp"
#include "enrichment/enrich_lead.hpp"
#include "enrichment/pipeline.hpp"
#include "enrichment/service_requests.hpp"

namespace enrichment {

app::CommandResult enrich_lead_command(const app::Args& args, app::CommandContext& context) {
  auto result = enrich_lead(*context.state->app_db, *context.state->leads_db, args.text("claimedLeadId"),
                            args.opt_text("provider"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

app::CommandResult enrich_leads_bulk_command(const app::Args& args, app::CommandContext& context) {
  auto result = enrich_leads_bulk(*context.state->app_db, *context.state->leads_db, args.text_list("claimedLeadIds"),
                                  args.opt_text("provider"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

app::CommandResult enrich_leads_parallel_command(const app::Args& args, app::CommandContext& context) {
  const db::AppDatabase& db = *context.state->app_db;
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const ProgressEmitter emitter(context.handle);
  auto batch = run_enrichment_pipeline(db, *context.state->leads_db, current->second.id, current->first.id,
                                       args.text_list("claimedLeadIds"),
                                       args.opt_text("provider").value_or(std::string(kDefaultProvider)),
                                       PipelineConfig{}, emitter);
  if (!batch) return std::unexpected(batch.error());
  // The counts include the unknown ids; only they are listed, the leads the batch ran are
  // reported through its events.
  BulkEnrichmentResult answer{.total = static_cast<std::int32_t>(batch->summary.total),
                              .successful = static_cast<std::int32_t>(batch->summary.successful),
                              .failed = static_cast<std::int32_t>(batch->summary.failed)};
  for (const auto& id : batch->unknown_ids)
    answer.results.push_back(
        {.claimed_lead_id = id, .success = false, .message = std::string(claims::kClaimedLeadNotFound)});
  return answer.to_json();
}

}  // namespace enrichment
