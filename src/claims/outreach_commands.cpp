/*
 * The flag and note commands share as_editor, which resolves the signed-in editor's tenant and
 * runs the given store change for it. It then maps the outcome: NotFound becomes
 * kClaimedLeadNotFound, any other error its text, and success null.
 */
#include "claims/outreach_commands.hpp"

#include "auth/editor_access.hpp"
#include "command/app_state.hpp"

namespace claims {
namespace {

// Runs `change` for the current tenant once the signed-in user may change its data.
template <class Change>
app::CommandResult as_editor(app::CommandContext& context, Change change) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  StoreResult<void> done = change(db, current->second.id);
  // NotFound is checked first, so a missing claim or another tenant's claim gets the fixed message
  // instead of the database error's text.
  if (!done && done.error().kind() == db::AppDbError::Kind::NotFound)
    return std::unexpected(std::string(kClaimedLeadNotFound));
  if (!done) return std::unexpected(done.error().text());
  return core::Json(nullptr);
}

}  // namespace

app::Handler set_outreach_flag_command(OutreachFlag flag) {
  // The flag is captured by value, so each handler built here stays bound to its own column.
  return [flag](const app::Args& args, app::CommandContext& context) {
    // args is captured by reference; this is sound because the change runs within this call, while
    // args is still alive.
    return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) {
      return set_outreach_flag(db, tenant_id, args.text("claimedLeadId"), flag, args.boolean("value"));
    });
  };
}

app::CommandResult update_claimed_lead_notes_command(const app::Args& args, app::CommandContext& context) {
  return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) {
    return update_claimed_lead_notes(db, tenant_id, args.text("claimedLeadId"), args.opt_text("notes"));
  });
}

}  // namespace claims
