/*
 * Maps the enrichment commands to their functions. The one-lead and list commands pass their
 * arguments to enrich_lead and enrich_leads_bulk. The parallel command resolves the editor
 * session, runs the paced pipeline with a progress emitter bound to the command's handle, and then
 * turns the pipeline's items into a BulkEnrichmentResult.
 */
#include "enrichment/commands.hpp"

#include "auth/editor_access.hpp"
#include "command/app_state.hpp"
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
  // The pipeline takes the tenant and user ids as they are, so the editor check happens here.
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const ProgressEmitter emitter(context.handle);
  auto batch = run_enrichment_pipeline(db, *context.state->leads_db, current->second.id, current->first.id,
                                       args.text_list("claimedLeadIds"),
                                       args.opt_text("provider").value_or(std::string(kDefaultProvider)),
                                       PipelineConfig{}, emitter);
  if (!batch) return std::unexpected(batch.error());
  // Every lead asked is listed with what became of it, and the four counts add up to the total.
  BulkEnrichmentResult answer{.total = static_cast<std::int32_t>(batch->items.size()), .not_found = 0, .skipped = 0};
  for (auto& item : batch->items) {
    if (item.status == "found") ++answer.successful;
    else if (item.status == "not_found") ++*answer.not_found;
    else if (item.status == "skipped") ++*answer.skipped;
    else ++answer.failed;
    answer.results.push_back(std::move(item));
  }
  return answer.to_json();
}

}  // namespace enrichment
