// The fixed table of the commands the interface may invoke: names, kinds, arguments in the
// order they are read, and bodies. Built once; read-only afterwards.
#include "app/command_table.hpp"

#include "ai/commands.hpp"
#include "ai/letter.hpp"
#include "analytics/commands.hpp"
#include "analytics/filters.hpp"
#include "app/installation_type.hpp"
#include "claims/dashboard_command.hpp"
#include "claims/details_command.hpp"
#include "claims/list_commands.hpp"
#include "claims/outreach_commands.hpp"
#include "models/email_settings.hpp"
#include "models/lead_filter.hpp"
#include "gender/commands.hpp"
#include "auth/session_commands.hpp"
#include "claims/claim_command.hpp"
#include "leads/commands.hpp"
#include "dev/commands.hpp"
#include "enrichment/commands.hpp"
#include "validation/commands.hpp"
#include "dev/invitation_commands.hpp"
#include "dev/plan_commands.hpp"
#include "dev/plan_records.hpp"
#include "dev/quota_commands.hpp"
#include "dev/quota_records.hpp"
#include "dev/tenant_commands.hpp"
#include "dev/tenant_records.hpp"
#include "dev/user_commands.hpp"
#include "dev/user_records.hpp"
#include "email/commands.hpp"
#include "org/answer_commands.hpp"
#include "org/invitation_commands.hpp"
#include "org/organization_commands.hpp"
#include "org/profile_commands.hpp"
#include "export/export_commands.hpp"
#include "export/rule_commands.hpp"
#include "models/export_rule.hpp"
#include "presort/commands.hpp"
#include "saved_searches/commands.hpp"
#include "storage/commands/file_commands.hpp"
#include "storage/commands/item_commands.hpp"
#include "storage/commands/status_commands.hpp"
#include "webhooks/commands.hpp"
#include "webhooks/records.hpp"

namespace app {
namespace {

// Ignores its arguments and context and returns the installation type as JSON; it is the table's
// one Kind::Sync entry and takes no arguments.
CommandResult installation_type_command(const Args&, CommandContext&) {
  return core::Json(get_installation_type());
}

// Each entry gives the name the interface invokes, its kind, its argument readers and its body.
// Names must be unique: find_command keeps the first entry for a repeated name, so a later one
// would never be reached. Bodies may be shared. cancel_invitation_command serves both
// cancel_invitation and delete_invitation, and set_outreach_flag_command builds one body per flag
// for the five set_claimed_lead_* commands. Argument keys are camelCase while command names are
// snake_case.
std::vector<Command> build_table() {
  // clang-format off
  return {
      {"dev_upload_gender_csv", Kind::Async, {arg::text("csvPath")}, gender::dev_upload_gender_csv},
      {"sync_gender_data", Kind::Async, {}, gender::sync_gender_data},
      {"get_gender_db_status", Kind::Async, {}, gender::get_gender_db_status},
      {"export_claimed_leads_cloud_with_presort", Kind::Async, {arg::text_list("claimedLeadIds"), arg::text("mailClass"), arg::boolean("excludeNonDeliverable"), arg::opt_text_list("ruleIds")}, exports::export_claimed_leads_cloud_with_presort_command},
      {"export_claimed_leads_with_presort", Kind::Async, {arg::text_list("claimedLeadIds"), arg::text("filePath"), arg::text("mailClass"), arg::boolean("excludeNonDeliverable"), arg::opt_text_list("ruleIds")}, exports::export_claimed_leads_with_presort_command},
      {"get_presort_quota", Kind::Async, {}, presort::get_presort_quota},
      {"preview_presort", Kind::Async, {arg::text_list("claimedLeadIds"), arg::text("mailClass"), arg::boolean("excludeNonDeliverable")}, presort::preview_presort},
      {"dev_cancel_invitation", Kind::Async, {arg::text("invitationId")}, dev::dev_cancel_invitation},
      {"dev_list_tenant_invitations", Kind::Async, {arg::text("tenantId")}, dev::dev_list_tenant_invitations},
      {"dev_send_invitation", Kind::Async, {arg::text("tenantId"), arg::text("email"), arg::text("role")}, dev::dev_send_invitation},
      {"dev_update_plan", Kind::Async, {arg::record<dev::DevUpdatePlanRequest>("request")}, dev::dev_update_plan},
      {"dev_create_plan", Kind::Async, {arg::record<dev::DevCreatePlanRequest>("request")}, dev::dev_create_plan},
      {"dev_assign_plan", Kind::Async, {arg::record<dev::DevAssignPlanRequest>("request")}, dev::dev_assign_plan},
      {"dev_get_plan", Kind::Async, {arg::text("planId")}, dev::dev_get_plan},
      {"dev_list_plans", Kind::Async, {}, dev::dev_list_plans},
      {"dev_list_all_quotas", Kind::Async, {arg::opt_i32("limit"), arg::opt_i32("offset")}, dev::dev_list_all_quotas},
      {"dev_reset_quota", Kind::Async, {arg::record<dev::DevResetQuotaRequest>("request")}, dev::dev_reset_quota},
      {"dev_get_quota_usage", Kind::Async, {arg::text("tenantId")}, dev::dev_get_quota_usage},
      {"dev_create_tenant", Kind::Async, {arg::record<dev::DevCreateTenantRequest>("request")}, dev::dev_create_tenant},
      {"dev_update_tenant", Kind::Async, {arg::record<dev::DevUpdateTenantRequest>("request")}, dev::dev_update_tenant},
      {"dev_get_tenant", Kind::Async, {arg::text("tenantId")}, dev::dev_get_tenant},
      {"dev_list_tenants", Kind::Async, {arg::opt_i32("limit"), arg::opt_i32("offset"), arg::opt_bounded_text("search", models::kMaxSearchChars)}, dev::dev_list_tenants},
      {"dev_create_user", Kind::Async, {arg::record<dev::DevCreateUserRequest>("request")}, dev::dev_create_user},
      {"dev_update_user", Kind::Async, {arg::record<dev::DevUpdateUserRequest>("request")}, dev::dev_update_user},
      {"dev_get_tenant_users", Kind::Async, {arg::text("tenantId")}, dev::dev_get_tenant_users},
      {"dev_get_user", Kind::Async, {arg::text("userId")}, dev::dev_get_user},
      {"dev_list_users", Kind::Async, {arg::opt_i32("limit"), arg::opt_i32("offset"), arg::opt_bounded_text("search", models::kMaxSearchChars)}, dev::dev_list_users},
      {"dev_check_access", Kind::Async, {}, dev::dev_check_access},
      {"ai_get_placeholders", Kind::Async, {arg::opt_text("caseType")}, ai::ai_get_placeholders_command},
      {"ai_get_default_prompts", Kind::Async, {}, ai::ai_get_default_prompts_command},
      {"ai_get_generation", Kind::Async, {arg::opt_text("tenantId"), arg::i64("generationId")}, ai::ai_get_generation_command},
      {"ai_get_history", Kind::Async, {arg::opt_text("tenantId"), arg::opt_i32("limit")}, ai::ai_get_history_command},
      {"ai_generate_letter", Kind::Async, {arg::opt_text("tenantId"), arg::opt_text("userId"), arg::record<ai::GenerateLetterRequest>("request")}, ai::ai_generate_letter_command},
      {"ai_get_quota", Kind::Async, {arg::opt_text("tenantId")}, ai::ai_get_quota_command},
      {"analytics_get_dashboard_bundle", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters"), arg::opt_boolean("forceRefresh")}, analytics::analytics_get_dashboard_bundle},
      {"analytics_get_case_status", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_case_status},
      {"analytics_get_top_plaintiffs", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters"), arg::opt_i32("limit"), arg::opt_text("caseType")}, analytics::analytics_get_top_plaintiffs},
      {"analytics_get_top_charges", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters"), arg::opt_i32("limit")}, analytics::analytics_get_top_charges},
      {"analytics_get_case_types", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_case_types},
      {"analytics_get_filings_over_time_v2", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters"), arg::opt_text("granularity"), arg::opt_boolean("groupByCaseType")}, analytics::analytics_get_filings_over_time_v2},
      {"analytics_get_filings_over_time", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_filings_over_time},
      {"analytics_get_filings_by_court", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_filings_by_court},
      {"analytics_get_filings_by_county", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_filings_by_county},
      {"analytics_get_filings_by_type", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_filings_by_type},
      {"analytics_get_summary", Kind::Async, {arg::record<analytics::AnalyticsFilterRequest>("filters")}, analytics::analytics_get_summary},
      {"get_installation_type", Kind::Sync, {}, installation_type_command},
      {"storage_export_leads", Kind::Async, {arg::text("filename"), arg::bytes("data"), arg::text("contentType")}, storage_commands::storage_export_leads},
      {"storage_move", Kind::Async, {arg::text("oldPath"), arg::text("newPath")}, storage_commands::storage_move},
      {"storage_rename", Kind::Async, {arg::text("oldPath"), arg::text("newName")}, storage_commands::storage_rename},
      {"storage_create_folder", Kind::Async, {arg::text("path")}, storage_commands::storage_create_folder},
      {"storage_delete", Kind::Async, {arg::text("path")}, storage_commands::storage_delete},
      {"storage_get_download_url", Kind::Async, {arg::text("path"), arg::opt_u64("expiresInSecs")}, storage_commands::storage_get_download_url},
      {"storage_download_file", Kind::Async, {arg::text("path")}, storage_commands::storage_download_file},
      {"storage_upload_file", Kind::Async, {arg::text("path"), arg::bytes("data"), arg::text("contentType")}, storage_commands::storage_upload_file},
      {"storage_list_files", Kind::Async, {arg::text("path")}, storage_commands::storage_list_files},
      {"storage_get_quota", Kind::Async, {}, storage_commands::storage_get_quota},
      {"storage_enable", Kind::Async, {}, storage_commands::storage_enable},
      {"storage_get_status", Kind::Async, {}, storage_commands::storage_get_status},
      {"test_webhook", Kind::Async, {arg::text("webhookId"), arg::text("url"), arg::opt_text("secret")}, webhooks::test_webhook_command},
      {"delete_webhook", Kind::Async, {arg::text("webhookId")}, webhooks::delete_webhook_command},
      {"update_webhook", Kind::Async, {arg::record<webhooks::UpdateWebhookRequest>("request")}, webhooks::update_webhook_command},
      {"create_webhook", Kind::Async, {arg::record<webhooks::CreateWebhookRequest>("request")}, webhooks::create_webhook_command},
      {"get_webhooks", Kind::Async, {}, webhooks::get_webhooks_command},
      {"test_email_connection", Kind::Async, {arg::record<models::EmailSettings>("settings"), arg::opt_text("testRecipient")}, email::test_email_connection_command},
      {"save_email_settings", Kind::Async, {arg::record<models::EmailSettings>("settings")}, email::save_email_settings_command},
      {"get_email_settings", Kind::Async, {}, email::get_email_settings_command},
      {"delete_saved_search", Kind::Async, {arg::text("searchId")}, saved_searches::delete_saved_search_command},
      {"create_saved_search", Kind::Async, {arg::text("name"), arg::opt_text("description"), arg::record<models::LeadFilter>("filters")}, saved_searches::create_saved_search_command},
      {"get_saved_searches", Kind::Async, {}, saved_searches::get_saved_searches_command},
      {"test_export_rule", Kind::Async, {arg::record<models::RuleTestRequest>("request")}, exports::test_export_rule_command},
      {"toggle_export_rule", Kind::Async, {arg::text("ruleId"), arg::boolean("enabled")}, exports::toggle_export_rule_command},
      {"reorder_export_rules", Kind::Async, {arg::text_list("ruleIds")}, exports::reorder_export_rules_command},
      {"delete_export_rule", Kind::Async, {arg::text("ruleId")}, exports::delete_export_rule_command},
      {"update_export_rule", Kind::Async, {arg::text("ruleId"), arg::record<models::ExportRuleInput>("rule")}, exports::update_export_rule_command},
      {"create_export_rule", Kind::Async, {arg::record<models::ExportRuleInput>("rule")}, exports::create_export_rule_command},
      {"get_export_rules", Kind::Async, {}, exports::get_export_rules_command},
      {"export_claimed_leads_cloud", Kind::Async, {arg::text_list("claimedLeadIds"), arg::opt_text_list("ruleIds")}, exports::export_claimed_leads_cloud_command},
      {"export_claimed_leads_csv", Kind::Async, {arg::text_list("claimedLeadIds"), arg::text("filePath"), arg::opt_text_list("ruleIds")}, exports::export_claimed_leads_csv_command},
      {"export_leads_csv", Kind::Async, {arg::i64_list("leadIds"), arg::text("filePath"), arg::opt_text_list("ruleIds")}, exports::export_leads_csv_command},
      {"get_dashboard_stats", Kind::Async, {}, claims::get_dashboard_stats_command},
      {"validate_addresses_bulk", Kind::Async, {arg::text_list("claimedLeadIds")}, validation::validate_addresses_bulk_command},
      {"validate_address", Kind::Async, {arg::text("claimedLeadId")}, validation::validate_address_command},
      {"validate_addresses_parallel", Kind::Async, {arg::text_list("claimedLeadIds")}, validation::validate_addresses_parallel_command},
      {"enrich_leads_parallel", Kind::Async, {arg::text_list("claimedLeadIds"), arg::opt_text("provider")}, enrichment::enrich_leads_parallel_command},
      {"enrich_leads_bulk", Kind::Async, {arg::text_list("claimedLeadIds"), arg::opt_text("provider")}, enrichment::enrich_leads_bulk_command},
      {"enrich_lead", Kind::Async, {arg::text("claimedLeadId"), arg::opt_text("provider")}, enrichment::enrich_lead_command},
      {"set_claimed_lead_hired", Kind::Async, {arg::text("claimedLeadId"), arg::boolean("value")}, claims::set_outreach_flag_command(claims::OutreachFlag::Hired)},
      {"set_claimed_lead_responded", Kind::Async, {arg::text("claimedLeadId"), arg::boolean("value")}, claims::set_outreach_flag_command(claims::OutreachFlag::Responded)},
      {"set_claimed_lead_texted", Kind::Async, {arg::text("claimedLeadId"), arg::boolean("value")}, claims::set_outreach_flag_command(claims::OutreachFlag::Texted)},
      {"set_claimed_lead_emailed", Kind::Async, {arg::text("claimedLeadId"), arg::boolean("value")}, claims::set_outreach_flag_command(claims::OutreachFlag::Emailed)},
      {"set_claimed_lead_mailed", Kind::Async, {arg::text("claimedLeadId"), arg::boolean("value")}, claims::set_outreach_flag_command(claims::OutreachFlag::Mailed)},
      {"update_claimed_lead_notes", Kind::Async, {arg::text("claimedLeadId"), arg::opt_text("notes")}, claims::update_claimed_lead_notes_command},
      {"get_claimed_lead_details", Kind::Async, {arg::text("claimedLeadId")}, claims::get_claimed_lead_details_command},
      {"get_claimed_lead_ids_filtered", Kind::Async, {arg::opt_boolean("enriched"), arg::opt_text("claimedFrom"), arg::opt_text("claimedTo"), arg::opt_bounded_text("search", models::kMaxSearchChars), arg::opt_boolean("exported"), arg::opt_boolean("validated"), arg::opt_text("filingFrom"), arg::opt_text("filingTo")}, claims::get_claimed_lead_ids_filtered_command},
      {"get_claimed_leads_count", Kind::Async, {arg::opt_boolean("enriched"), arg::opt_text("claimedFrom"), arg::opt_text("claimedTo"), arg::opt_bounded_text("search", models::kMaxSearchChars), arg::opt_boolean("exported"), arg::opt_boolean("validated"), arg::opt_text("filingFrom"), arg::opt_text("filingTo")}, claims::get_claimed_leads_count_command},
      {"get_claimed_lead_ids", Kind::Async, {}, claims::get_claimed_lead_ids_command},
      {"get_claimed_leads", Kind::Async, {arg::opt_i32("limit"), arg::opt_i32("offset"), arg::opt_boolean("enriched"), arg::opt_text("claimedFrom"), arg::opt_text("claimedTo"), arg::opt_text("filingFrom"), arg::opt_text("filingTo"), arg::opt_bounded_text("search", models::kMaxSearchChars), arg::opt_boolean("exported"), arg::opt_boolean("validated")}, claims::get_claimed_leads_command},
      {"claim_leads", Kind::Async, {arg::i64_list("leadIds")}, claims::claim_leads_command},
      {"get_contextual_filter_options", Kind::Async, {arg::record<models::LeadFilter>("filter")}, leads::get_contextual_filter_options_command},
      {"get_filter_options", Kind::Async, {}, leads::get_filter_options_command},
      {"get_docket_entries", Kind::Async, {arg::i64("leadId")}, leads::get_docket_entries_command},
      {"get_lead_events", Kind::Async, {arg::i64("leadId")}, leads::get_lead_events_command},
      {"get_lead_charges", Kind::Async, {arg::i64("leadId")}, leads::get_lead_charges_command},
      {"get_lead_details", Kind::Async, {arg::i64("leadId")}, leads::get_lead_details_command},
      {"get_lead_ids_filtered", Kind::Async, {arg::record<models::LeadFilter>("filter")}, leads::get_lead_ids_filtered_command},
      {"get_leads", Kind::Async, {arg::record<models::LeadFilter>("filter"), arg::opt_i32("limit"), arg::opt_i32("offset"), arg::opt_text("sortBy"), arg::opt_text("sortOrder")}, leads::get_leads_command},
      {"update_tenant_mailer_id", Kind::Async, {arg::opt_text("uspsMailerId")}, org::update_tenant_mailer_id_command},
      {"update_tenant_details", Kind::Async, {arg::text("name"), arg::opt_text("address")}, org::update_tenant_details_command},
      {"update_user_profile", Kind::Async, {arg::text("firstName"), arg::text("lastName")}, org::update_user_profile_command},
      {"get_current_tenant", Kind::Async, {}, auth::get_current_tenant},
      {"get_current_user", Kind::Async, {}, auth::get_current_user},
      {"decline_org_invitation", Kind::Async, {arg::text("invitationId")}, org::decline_org_invitation_command},
      {"accept_org_invitation", Kind::Async, {arg::text("invitationId")}, org::accept_org_invitation_command},
      {"get_my_pending_invitations", Kind::Async, {}, org::get_my_pending_invitations_command},
      {"cancel_invitation", Kind::Async, {arg::text("invitationId")}, org::cancel_invitation_command},
      {"get_pending_invitations", Kind::Async, {}, org::get_pending_invitations_command},
      {"send_invitation", Kind::Async, {arg::text("email"), arg::text("role")}, org::send_invitation_command},
      {"create_organization", Kind::Async, {arg::text("name")}, org::create_organization_command},
      {"get_team_members", Kind::Async, {}, org::get_team_members_command},
      {"switch_tenant", Kind::Async, {arg::text("tenantId")}, org::switch_tenant_command},
      {"get_user_tenants", Kind::Async, {}, org::get_user_tenants_command},
      {"delete_invitation", Kind::Async, {arg::text("invitationId")}, org::cancel_invitation_command},
      {"get_tenant_invitations", Kind::Async, {arg::text("tenantId")}, org::get_tenant_invitations_command},
      {"create_invitation", Kind::Async, {arg::text("tenantId"), arg::text("email"), arg::text("role"), arg::text("invitedBy")}, org::create_invitation_command},
      {"auth_is_authenticated", Kind::Async, {}, auth::auth_is_authenticated},
      {"auth_get_session", Kind::Async, {}, auth::auth_get_session},
      {"auth_logout", Kind::Async, {}, auth::auth_logout},
      {"auth_login", Kind::Async, {}, auth::auth_login},
  };
  // clang-format on
}

}  // namespace

// Returns the one table for the whole program; callers get a reference, never a copy.
const std::vector<Command>& command_table() {
  // A function-local static is built on the first call, and the language runs that initialisation
  // once even when several threads arrive together. The vector is never changed afterwards, so
  // references to it and to its elements stay valid for the rest of the program.
  static const std::vector<Command> table = build_table();
  return table;
}

// Looks up a command by its exact, case-sensitive name and returns nullptr for an unknown one,
// which callers must check before use.
const Command* find_command(std::string_view name) {
  // Built once, on the first lookup; calling command_table() inside the initialiser makes sure the
  // table exists before it is indexed, whichever function is called first.
  static const auto index = [] {
    std::unordered_map<std::string_view, const Command*> map;
    // The keys view the names stored in the static table and the values are addresses of its
    // elements; both stay valid only because the table is never modified. emplace ignores a
    // repeated name, so the first entry wins.
    for (const auto& command : command_table()) map.emplace(command.name, &command);
    return map;
  }();
  // A hash lookup replaces a scan over the whole table on each command invocation.
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace app
