/*
 * Runs the AI commands for the signed-in session: each looks up the current user and tenant, calls
 * the matching ai function with that tenant's id, and turns the outcome into JSON or an error
 * text. The placeholder and default-prompt commands read only constant tables and need no session.
 */
#include "ai/commands.hpp"

#include "ai/history.hpp"
#include "ai/letter.hpp"
#include "ai/prompts.hpp"
#include "ai/quota.hpp"
#include "auth/current_user.hpp"
#include "auth/editor_access.hpp"
#include "command/app_state.hpp"

namespace ai {
namespace {

using app::CommandResult;

// The session's tenant; a tenant named in the arguments is ignored.
template <class Body>
CommandResult for_current_tenant(app::CommandContext& context, Body body) {
  const auto& db = *context.state->app_db;
  // A failed lookup ends the command with that error before body runs; second is the tenant, and
  // body receives its id.
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  return body(db, current->second.id);
}

template <class T>
CommandResult json_or_text(const std::expected<T, AiError>& result) {
  if (!result) return std::unexpected(result.error().text());
  // A value that has to_json uses it; anything else, such as the history vector, goes through
  // core::json_array. An AiError becomes its display text.
  if constexpr (requires { result->to_json(); }) return result->to_json();
  else return core::json_array(*result);
}

}  // namespace

CommandResult ai_get_quota_command(const app::Args&, app::CommandContext& context) {
  return for_current_tenant(context, [](const db::AppDatabase& db, const std::string& tenant) {
    return json_or_text(get_quota(db, tenant));
  });
}

CommandResult ai_get_placeholders_command(const app::Args& args, app::CommandContext&) {
  // Without caseType the Criminal list is used: the twelve common placeholders plus the four
  // criminal ones.
  return core::json_array(get_placeholders_for_case_type(args.opt_text("caseType").value_or("Criminal")));
}

CommandResult ai_get_default_prompts_command(const app::Args&, app::CommandContext&) {
  return core::json_array(default_prompts());
}

CommandResult ai_generate_letter_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  // Uses the editor lookup rather than for_current_tenant; first is the user, whose id is recorded
  // as the row's user_id, and second is the tenant.
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  auto letter = generate_letter(db, current->second.id, current->first.id,
                                args.record<GenerateLetterRequest>("request"));
  if (!letter) return std::unexpected(letter.error());
  return letter->to_json();
}

CommandResult ai_get_history_command(const app::Args& args, app::CommandContext& context) {
  return for_current_tenant(context, [&](const db::AppDatabase& db, const std::string& tenant) {
    // Twenty rows when limit is absent.
    return json_or_text(get_history(db, tenant, args.opt_i32("limit").value_or(20)));
  });
}

CommandResult ai_get_generation_command(const app::Args& args, app::CommandContext& context) {
  return for_current_tenant(context, [&](const db::AppDatabase& db, const std::string& tenant) -> CommandResult {
    auto item = get_generation(db, tenant, args.i64("generationId"));
    if (!item) return std::unexpected(item.error().text());
    // When this tenant has no such generation the answer is JSON null, not an error.
    return *item ? (*item)->to_json() : core::Json(nullptr);
  });
}

}  // namespace ai
