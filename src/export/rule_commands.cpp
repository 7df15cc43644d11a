/*
 * Adapts the export-rule store to commands. Each handler reads its arguments, finds the signed-in
 * tenant, calls one store function and turns the result into JSON or an error text. Listing
 * accepts any current user. The writing commands go through as_editor, which stops before the
 * store when the user is refused. The rule test reads only its request and uses neither the
 * session nor the database.
 */
#include "export/rule_commands.hpp"

#include "auth/current_user.hpp"
#include "auth/editor_access.hpp"
#include "command/app_state.hpp"
#include "export/rule_store.hpp"
#include "export/rule_test.hpp"

namespace exports {
namespace {

using app::CommandResult;

// The store's answer as the command's: its JSON, or the error's display text.
template <class T, class Write>
CommandResult answer(const StoreResult<T>& result, Write write) {
  // A store error becomes its display text. On success, write maps the value to JSON, so each
  // command picks its own shape: one rule, a list or a bool.
  if (!result) return std::unexpected(result.error().text());
  return write(*result);
}

core::Json rule_json(const models::ExportRule& rule) { return rule.to_json(); }

// The current tenant of an editor (not a viewer), or the refusal.
template <class Body>
CommandResult as_editor(app::CommandContext& context, Body body) {
  const auto& db = *context.state->app_db;
  // A refusal from get_current_editor_and_tenant is passed on unchanged. body runs only after
  // success, and the tenant's id scopes every store call.
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  return body(db, current->second.id);
}

}  // namespace

CommandResult get_export_rules_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // Any signed-in user, viewers included, may list. The rules come back as a JSON array in the
  // store's order.
  return answer(get_export_rules(db, current->second.id),
                [](const std::vector<models::ExportRule>& rules) { return core::json_array(rules); });
}

CommandResult create_export_rule_command(const app::Args& args, app::CommandContext& context) {
  return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) {
    return answer(create_export_rule(db, tenant_id, args.record<models::ExportRuleInput>("rule")), rule_json);
  });
}

CommandResult update_export_rule_command(const app::Args& args, app::CommandContext& context) {
  return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) {
    return answer(
        update_export_rule(db, tenant_id, args.text("ruleId"), args.record<models::ExportRuleInput>("rule")),
        rule_json);
  });
}

CommandResult toggle_export_rule_command(const app::Args& args, app::CommandContext& context) {
  return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) {
    return answer(toggle_export_rule(db, tenant_id, args.text("ruleId"), args.boolean("enabled")), rule_json);
  });
}

CommandResult reorder_export_rules_command(const app::Args& args, app::CommandContext& context) {
  return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) -> CommandResult {
    // There are three outcomes. A store error gives its text. An id the tenant lacks gives a
    // not-found message naming that id. Success answers JSON null.
    auto missing = reorder_export_rules(db, tenant_id, args.text_list("ruleIds"));
    if (!missing) return std::unexpected(missing.error().text());
    if (*missing) return std::unexpected("Export rule not found: " + **missing);
    return core::Json(nullptr);
  });
}

CommandResult delete_export_rule_command(const app::Args& args, app::CommandContext& context) {
  return as_editor(context, [&](const db::AppDatabase& db, const std::string& tenant_id) {
    // Deleting an id that does not exist is not an error; the answer is false.
    return answer(delete_export_rule(db, tenant_id, args.text("ruleId")), [](bool removed) { return core::Json(removed); });
  });
}

CommandResult test_export_rule_command(const app::Args& args, app::CommandContext&) {
  // No session or tenant is checked here. The context is unused, and the request alone decides the
  // result.
  auto result = test_export_rule(args.record<models::RuleTestRequest>("request"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

}  // namespace exports
