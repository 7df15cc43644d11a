/*
 * Turns each export command's arguments into a call of the matching export body for the current
 * editor and tenant. as_exporter resolves the editor and tenant first and answers the lookup's
 * error unchanged when that fails. It then converts the body's result to JSON or passes its error
 * text through. The presorted commands bundle their arguments with presort_request.
 */
#include "export/export_commands.hpp"

#include "auth/editor_access.hpp"
#include "command/app_state.hpp"
#include "export/presort_export.hpp"

namespace exports {
namespace {

// The body for the signed-in user and tenant, after the viewer refusal.
template <class Body>
app::CommandResult as_exporter(app::CommandContext& context, Body body) {
  // The pair's first is the user and its second the tenant, while the bodies take the tenant id
  // first, hence the swapped order in the call below.
  auto current = auth::get_current_editor_and_tenant(*context.state->app_db);
  if (!current) return std::unexpected(current.error());
  auto result = body(current->second.id, current->first.id);
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

// ruleIds is read as an optional list so that a null argument, meaning every enabled rule, stays
// distinct from an empty list.
PresortRequest presort_request(const app::Args& args) {
  return {.claimed_lead_ids = args.text_list("claimedLeadIds"),
          .mail_class = args.text("mailClass"),
          .exclude_non_deliverable = args.boolean("excludeNonDeliverable"),
          .rule_ids = args.opt_text_list("ruleIds")};
}

}  // namespace

app::CommandResult export_claimed_leads_csv_command(const app::Args& args, app::CommandContext& context) {
  // The lambda captures args by reference, which holds because as_exporter calls it at once,
  // before returning.
  return as_exporter(context, [&](const std::string& tenant_id, const std::string& user_id) {
    return export_claimed_leads_csv_impl(context.handle, *context.state, tenant_id, user_id,
                                         args.text_list("claimedLeadIds"), args.text("filePath"),
                                         args.opt_text_list("ruleIds"));
  });
}

app::CommandResult export_claimed_leads_cloud_command(const app::Args& args, app::CommandContext& context) {
  return as_exporter(context, [&](const std::string& tenant_id, const std::string& user_id) {
    return export_claimed_leads_cloud_impl(context.handle, *context.state, tenant_id, user_id,
                                           args.text_list("claimedLeadIds"), args.opt_text_list("ruleIds"));
  });
}

app::CommandResult export_leads_csv_command(const app::Args& args, app::CommandContext& context) {
  return as_exporter(context, [&](const std::string& tenant_id, const std::string& user_id) {
    // leadIds are numeric court-record lead ids, unlike the text claimed-lead ids the other
    // commands take.
    return export_leads_csv_impl(context.handle, *context.state, tenant_id, user_id, args.i64_list("leadIds"),
                                 args.text("filePath"), args.opt_text_list("ruleIds"));
  });
}

app::CommandResult export_claimed_leads_with_presort_command(const app::Args& args, app::CommandContext& context) {
  return as_exporter(context, [&](const std::string& tenant_id, const std::string& user_id) {
    // The presorted bodies are not given context.handle, unlike the plain exports above.
    return export_claimed_leads_with_presort_impl(*context.state, tenant_id, user_id, presort_request(args),
                                                  args.text("filePath"));
  });
}

app::CommandResult export_claimed_leads_cloud_with_presort_command(const app::Args& args,
                                                                   app::CommandContext& context) {
  return as_exporter(context, [&](const std::string& tenant_id, const std::string& user_id) {
    return export_claimed_leads_cloud_with_presort_impl(*context.state, tenant_id, user_id, presort_request(args));
  });
}

}  // namespace exports
