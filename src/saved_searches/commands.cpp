/*
 * Implements the three saved-search commands on top of the saved-search store. Each command first
 * resolves the current user and tenant from the application database, then calls the store with
 * that tenant's id. Listing uses the plain user lookup, while creating and deleting use the editor
 * lookup. After a successful create or delete, an event carrying the search id, name and acting
 * user is handed to the webhook dispatcher.
 */
#include "saved_searches/commands.hpp"

#include "auth/current_user.hpp"
#include "auth/editor_access.hpp"
#include "command/app_state.hpp"
#include "models/lead_filter.hpp"
#include "saved_searches/store.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace saved_searches {
namespace {

using app::CommandResult;

void notify(const app::AppState& state, std::string_view tenant_id, webhooks::WebhookEvent event,
            const webhooks::SavedSearchData& data) {
  // Create and delete share this helper, so both send their events with the same database,
  // keystore and tenant.
  state.webhook_dispatcher->trigger(*state.app_db, *state.keystore, tenant_id, event, data);
}

}  // namespace

CommandResult get_saved_searches_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  // An auth failure's error is returned unchanged; store failures below are turned into text with
  // text().
  if (!current) return std::unexpected(current.error());
  auto list = get_saved_searches(db, current->second.id);
  if (!list) return std::unexpected(list.error().text());
  return core::json_array(*list);
}

CommandResult create_saved_search_command(const app::Args& args, app::CommandContext& context) {
  const app::AppState& state = *context.state;
  auto current = auth::get_current_editor_and_tenant(*state.app_db);
  if (!current) return std::unexpected(current.error());
  const std::string& user_id = current->first.id;
  const std::string& tenant_id = current->second.id;
  // Written back by the filter's own writer: every key in its order, unknown keys dropped.
  const std::string filters_json = core::to_text(args.record<models::LeadFilter>("filters").to_json());
  const std::string name = args.text("name");

  auto created = create_saved_search(*state.app_db, tenant_id, user_id, name, args.opt_text("description"),
                                     filters_json);
  if (!created) return std::unexpected(created.error().text());
  // Sent only after the insert succeeded, with the name as the caller gave it rather than read
  // back.
  notify(state, tenant_id, webhooks::WebhookEvent::SavedSearchCreated,
         {.search_id = created->id, .name = name, .user_id = user_id});
  return created->to_json();
}

CommandResult delete_saved_search_command(const app::Args& args, app::CommandContext& context) {
  const app::AppState& state = *context.state;
  auto current = auth::get_current_editor_and_tenant(*state.app_db);
  if (!current) return std::unexpected(current.error());
  const std::string& user_id = current->first.id;
  const std::string& tenant_id = current->second.id;
  const std::string search_id = args.text("searchId");

  // The name goes into the webhook; the row itself is gone afterwards.
  auto list = get_saved_searches(*state.app_db, tenant_id);
  if (!list) return std::unexpected(list.error().text());
  std::string name;
  // An id that is not in the tenant's list leaves the name empty.
  for (const auto& search : *list)
    if (search.id == search_id) {
      name = search.name;
      break;
    }

  auto deleted = delete_saved_search(*state.app_db, search_id, tenant_id);
  if (!deleted) return std::unexpected(deleted.error().text());
  // Only an actual deletion raises the event; deleting an unknown id answers false and sends none.
  if (*deleted)
    notify(state, tenant_id, webhooks::WebhookEvent::SavedSearchDeleted,
           {.search_id = search_id, .name = name, .user_id = user_id});
  return core::Json(*deleted);
}

}  // namespace saved_searches
