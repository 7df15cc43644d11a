/*
 * Connects the three validation commands to the app state: each reads lead ids from its arguments,
 * runs against the app and leads databases, and answers with JSON.
 */
#include "validation/commands.hpp"

#include "auth/editor_access.hpp"
#include "command/app_state.hpp"
#include "validation/pipeline.hpp"
#include "validation/validate_address.hpp"

namespace validation {

app::CommandResult validate_address_command(const app::Args& args, app::CommandContext& context) {
  auto result = validate_address(*context.state->app_db, *context.state->leads_db, args.text("claimedLeadId"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

app::CommandResult validate_addresses_bulk_command(const app::Args& args, app::CommandContext& context) {
  // The bulk result always turns into JSON; errors of single leads are items inside it.
  return validate_addresses_bulk(*context.state->app_db, *context.state->leads_db, args.text_list("claimedLeadIds"))
      .to_json();
}

app::CommandResult validate_addresses_parallel_command(const app::Args& args, app::CommandContext& context) {
  const db::AppDatabase& db = *context.state->app_db;
  // The batch needs the current editor and tenant. Without them the command fails before any lead
  // is read or any request is sent.
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // Progress events go out through the command's handle while the batch runs.
  const enrichment::ProgressEmitter emitter(context.handle);
  auto answer = run_validation_pipeline(current->second.id, current->first.id, args.text_list("claimedLeadIds"), db,
                                        *context.state->leads_db, enrichment::PipelineConfig{}, emitter);
  if (!answer) return std::unexpected(answer.error());
  return answer->to_json();
}

}  // namespace validation
