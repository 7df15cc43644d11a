// Tenant isolation and roles over the whole command table. Tenant A (the "Kestrel" firm) holds
// one of everything: claimed leads with notes, a saved search, a webhook with a secret, e-mail
// settings, an export rule, a pending invitation, a stored file, a letter in its history, and
// a member and a viewer who joined by invitation. Then, for every row below:
//   - an outsider, admin of a tenant of its own, calls the command with A's ids: the answer
//     holds none of A's marks (its ids and canary words, unless the outsider sent them), and
//     no row of any table that is not the outsider's own changed;
//   - A's viewer calls every command that is not open to viewers: refused (an error, or for a
//     batch the viewers' refusal on every item), nothing changed;
//   - A's member calls every admin and developer command: refused, nothing changed;
//   - A's admin calls every `Reads` command: it succeeds and shows A's marks (so a stranger's
//     empty answer means something).
// A command of the table without a row, or a row without a command, fails the test; the test
// prints how many commands it covered. A command whose feature is not built answers "... is
// not available in this build"; its row stays as it is and is checked the same way.
//
// Adding a command: one line in kRows, in the form
//     {"command_name", Access, Data, [](const Ids& a) -> Json { return {{"argKey", a.claimed}}; }},
//   Access: who may use it in A's tenant:
//     Anyone (no sign-in), Signed (any signed-in user, viewers included), Editor (admins and
//     members; viewers refused), Admin (admins only), Developer (developer accounts only).
//   Data: what it touches:
//     NoData (no tenant data), Court (court records only), Sums (tenant data answered only as
//     figures or a status), Reads (answers tenant records), Self (the caller's own user,
//     memberships and invitations to it), Changes (changes tenant data).
//   The lambda gives the arguments (camelCase keys) from A's ids `a`; use `no_args` for none.
//   A Changes row must be Editor, Admin or Developer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "app/command_table.hpp"
#include "auth/editor_access.hpp"
#include "core/byte_json.hpp"
#include "support/signed_in_harness.hpp"
#include "support/storage_harness.hpp"
#include "support/table_rows.hpp"

namespace {

using core::Json;
using testing_support::TableRow;

enum class Access { Anyone, Signed, Editor, Admin, Developer };
enum class Data { NoData, Court, Sums, Reads, Self, Changes };
using enum Access;
using enum Data;

// A's records that the rows name.
struct Ids {
  std::string tenant, admin, member, viewer, claimed, search, webhook, invitation, rule, file;
  std::int64_t lead = 0, generation = 0;
  std::int64_t only_a_lead = 0;  // claimed by A alone; no row's arguments name it
};

struct Row {
  std::string_view name;
  Access access;
  Data data;
  Json (*args)(const Ids&);
};

Json no_args(const Ids&) { return Json::object(); }

const Json kRuleInput = {{"name", "Stranger's rule"},
                         {"target_column", "Fee"},
                         {"conditions", {{"logic", "and"}, {"clauses", Json::array()}}},
                         {"action", {{"type", "set_value"}, {"value", "x"}}},
                         {"fallback", {{"type", "none"}}},
                         {"enabled", true}};
const Json kEmailSettings = {{"provider", "custom_smtp"}, {"enabled", true},         {"smtp_host", "127.0.0.1"},
                             {"smtp_port", 1},            {"smtp_use_tls", false},   {"smtp_username", "stranger"},
                             {"smtp_password", "stranger-password"},                 {"from_email", "x@stranger.example"}};
const Json kHook = {{"name", "Stranger's hook"}, {"url", "https://127.0.0.1:1/hook"}, {"events", {"lead_claimed"}}};

// clang-format off
const Row kRows[] = {
    {"auth_login", Anyone, Self, no_args},
    {"auth_logout", Anyone, Self, no_args},
    {"auth_get_session", Anyone, Self, no_args},
    {"auth_is_authenticated", Anyone, NoData, no_args},
    {"get_installation_type", Anyone, NoData, no_args},
    {"test_export_rule", Anyone, NoData, [](const Ids&) -> Json { return {{"request", {{"rule", kRuleInput}, {"sample_lead", {{"Fee", "1"}}}}}}; }},
    {"ai_get_placeholders", Anyone, NoData, no_args},
    {"ai_get_default_prompts", Anyone, NoData, no_args},
    {"dev_check_access", Anyone, NoData, no_args},

    {"get_current_user", Signed, Reads, no_args},
    {"get_current_tenant", Signed, Reads, no_args},
    {"get_user_tenants", Signed, Reads, no_args},
    {"update_user_profile", Signed, Self, [](const Ids&) -> Json { return {{"firstName", "Otto"}, {"lastName", "Other"}}; }},
    {"create_organization", Signed, Self, [](const Ids&) -> Json { return {{"name", "Stranger's second firm"}}; }},
    {"switch_tenant", Signed, Self, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"get_my_pending_invitations", Signed, Self, no_args},
    {"accept_org_invitation", Signed, Self, [](const Ids& a) -> Json { return {{"invitationId", a.invitation}}; }},
    {"decline_org_invitation", Signed, Self, [](const Ids& a) -> Json { return {{"invitationId", a.invitation}}; }},
    {"get_team_members", Signed, Reads, no_args},
    {"get_pending_invitations", Signed, Reads, no_args},
    {"get_tenant_invitations", Admin, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"send_invitation", Admin, Changes, [](const Ids&) -> Json { return {{"email", "friend@stranger.example"}, {"role", "member"}}; }},
    {"create_invitation", Admin, Changes, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}, {"email", "pal@stranger.example"}, {"role", "admin"}, {"invitedBy", a.admin}}; }},
    {"cancel_invitation", Admin, Changes, [](const Ids& a) -> Json { return {{"invitationId", a.invitation}}; }},
    {"delete_invitation", Admin, Changes, [](const Ids& a) -> Json { return {{"invitationId", a.invitation}}; }},
    {"update_tenant_details", Admin, Changes, [](const Ids&) -> Json { return {{"name", "Taken over"}, {"address", "Nowhere"}}; }},
    {"update_tenant_mailer_id", Admin, Changes, [](const Ids&) -> Json { return {{"uspsMailerId", "999999"}}; }},

    {"get_email_settings", Admin, Reads, no_args},
    {"save_email_settings", Admin, Changes, [](const Ids&) -> Json { return {{"settings", kEmailSettings}}; }},
    {"test_email_connection", Admin, Sums, [](const Ids&) -> Json { Json s = kEmailSettings; s["smtp_password"] = ""; return {{"settings", s}, {"testRecipient", "x@stranger.example"}}; }},

    {"get_webhooks", Admin, Reads, no_args},
    {"create_webhook", Admin, Changes, [](const Ids&) -> Json { return {{"request", kHook}}; }},
    {"update_webhook", Admin, Changes, [](const Ids& a) -> Json { Json r = kHook; r["id"] = a.webhook; r["enabled"] = false; r["secret"] = "stolen"; return {{"request", r}}; }},
    {"delete_webhook", Admin, Changes, [](const Ids& a) -> Json { return {{"webhookId", a.webhook}}; }},
    {"test_webhook", Admin, Sums, [](const Ids& a) -> Json { return {{"webhookId", a.webhook}, {"url", "https://127.0.0.1:1/test"}}; }},

    {"get_leads", Signed, Court, [](const Ids&) -> Json { return {{"filter", Json::object()}, {"limit", 5}}; }},
    {"get_lead_ids_filtered", Signed, Court, [](const Ids&) -> Json { return {{"filter", Json::object()}}; }},
    {"get_lead_details", Signed, Court, [](const Ids& a) -> Json { return {{"leadId", a.lead}}; }},
    {"get_lead_charges", Signed, Court, [](const Ids& a) -> Json { return {{"leadId", a.lead}}; }},
    {"get_lead_events", Signed, Court, [](const Ids& a) -> Json { return {{"leadId", a.lead}}; }},
    {"get_docket_entries", Signed, Court, [](const Ids& a) -> Json { return {{"leadId", a.lead}}; }},
    {"get_filter_options", Signed, Court, no_args},
    {"get_contextual_filter_options", Signed, Court, [](const Ids&) -> Json { return {{"filter", Json::object()}}; }},

    {"get_saved_searches", Signed, Reads, no_args},
    {"create_saved_search", Editor, Changes, [](const Ids&) -> Json { return {{"name", "Stranger's search"}, {"filters", Json::object()}}; }},
    {"delete_saved_search", Editor, Changes, [](const Ids& a) -> Json { return {{"searchId", a.search}}; }},

    {"claim_leads", Editor, Changes, [](const Ids& a) -> Json { return {{"leadIds", {a.lead}}}; }},
    {"get_claimed_leads", Signed, Reads, no_args},
    {"get_claimed_lead_ids", Signed, Reads, no_args},
    {"get_claimed_lead_ids_filtered", Signed, Reads, no_args},
    {"get_claimed_leads_count", Signed, Sums, no_args},
    {"get_claimed_lead_details", Signed, Reads, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}}; }},
    {"update_claimed_lead_notes", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}, {"notes", "overwritten"}}; }},
    {"set_claimed_lead_mailed", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}, {"value", true}}; }},
    {"set_claimed_lead_emailed", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}, {"value", true}}; }},
    {"set_claimed_lead_texted", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}, {"value", true}}; }},
    {"set_claimed_lead_responded", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}, {"value", true}}; }},
    {"set_claimed_lead_hired", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}, {"value", true}}; }},
    {"get_dashboard_stats", Signed, Sums, no_args},

    {"enrich_lead", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}}; }},
    {"enrich_leads_bulk", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}}; }},
    {"enrich_leads_parallel", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}}; }},
    {"validate_address", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadId", a.claimed}}; }},
    {"validate_addresses_bulk", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}}; }},
    {"validate_addresses_parallel", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}}; }},

    {"get_export_rules", Signed, Reads, no_args},
    {"create_export_rule", Editor, Changes, [](const Ids&) -> Json { return {{"rule", kRuleInput}}; }},
    {"update_export_rule", Editor, Changes, [](const Ids& a) -> Json { return {{"ruleId", a.rule}, {"rule", kRuleInput}}; }},
    {"delete_export_rule", Editor, Changes, [](const Ids& a) -> Json { return {{"ruleId", a.rule}}; }},
    {"reorder_export_rules", Editor, Changes, [](const Ids& a) -> Json { return {{"ruleIds", {a.rule}}}; }},
    {"toggle_export_rule", Editor, Changes, [](const Ids& a) -> Json { return {{"ruleId", a.rule}, {"enabled", false}}; }},
    {"export_leads_csv", Editor, Changes, [](const Ids& a) -> Json { return {{"leadIds", {a.lead}}, {"filePath", "/nonexistent/x.csv"}, {"ruleIds", {a.rule}}}; }},
    {"export_claimed_leads_csv", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}, {"filePath", "/nonexistent/x.csv"}, {"ruleIds", {a.rule}}}; }},
    {"export_claimed_leads_cloud", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}, {"ruleIds", {a.rule}}}; }},

    {"get_presort_quota", Signed, Sums, no_args},
    {"preview_presort", Signed, Sums, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}, {"mailClass", "first_class"}, {"excludeNonDeliverable", false}}; }},
    {"export_claimed_leads_with_presort", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}, {"filePath", "/nonexistent/x.csv"}, {"mailClass", "first_class"}, {"excludeNonDeliverable", false}, {"ruleIds", {a.rule}}}; }},
    {"export_claimed_leads_cloud_with_presort", Editor, Changes, [](const Ids& a) -> Json { return {{"claimedLeadIds", {a.claimed}}, {"mailClass", "first_class"}, {"excludeNonDeliverable", false}, {"ruleIds", {a.rule}}}; }},

    {"storage_get_status", Signed, Sums, no_args},
    {"storage_get_quota", Signed, Sums, no_args},
    {"storage_enable", Admin, Changes, no_args},
    {"storage_list_files", Signed, Reads, [](const Ids&) -> Json { return {{"path", "documents"}}; }},
    {"storage_download_file", Signed, Reads, [](const Ids& a) -> Json { return {{"path", a.file}}; }},
    {"storage_get_download_url", Signed, Reads, [](const Ids& a) -> Json { return {{"path", a.file}}; }},
    {"storage_upload_file", Editor, Changes, [](const Ids& a) -> Json { return {{"path", a.file}, {"data", {120}}, {"contentType", "text/plain"}}; }},
    {"storage_create_folder", Editor, Changes, [](const Ids&) -> Json { return {{"path", "documents/new"}}; }},
    {"storage_delete", Editor, Changes, [](const Ids& a) -> Json { return {{"path", a.file}}; }},
    {"storage_rename", Editor, Changes, [](const Ids& a) -> Json { return {{"oldPath", a.file}, {"newName", "renamed.txt"}}; }},
    {"storage_move", Editor, Changes, [](const Ids& a) -> Json { return {{"oldPath", a.file}, {"newPath", "exports/moved.txt"}}; }},
    {"storage_export_leads", Editor, Changes, [](const Ids&) -> Json { return {{"filename", "x.csv"}, {"data", {120}}, {"contentType", "text/csv"}}; }},

    {"ai_get_quota", Signed, Sums, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"ai_get_history", Signed, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"ai_get_generation", Signed, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}, {"generationId", a.generation}}; }},
    {"ai_generate_letter", Editor, Changes, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}, {"userId", a.admin}, {"request", {{"prompt", "Write"}}}}; }},

    {"analytics_get_dashboard_bundle", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_summary", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_filings_over_time", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_filings_over_time_v2", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_filings_by_type", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_filings_by_court", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_filings_by_county", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_case_types", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_case_status", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_top_charges", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},
    {"analytics_get_top_plaintiffs", Signed, Court, [](const Ids&) -> Json { return {{"filters", Json::object()}}; }},

    {"get_gender_db_status", Signed, NoData, no_args},
    {"sync_gender_data", Signed, NoData, no_args},
    {"dev_upload_gender_csv", Developer, Changes, [](const Ids&) -> Json { return {{"csvPath", "/nonexistent/names.csv"}}; }},

    {"dev_list_tenants", Developer, Reads, no_args},
    {"dev_get_tenant", Developer, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"dev_create_tenant", Developer, Changes, [](const Ids&) -> Json { return {{"request", {{"name", "Stranger's tenant"}}}}; }},
    {"dev_update_tenant", Developer, Changes, [](const Ids& a) -> Json { return {{"request", {{"tenant_id", a.tenant}, {"name", "Renamed"}}}}; }},
    {"dev_list_users", Developer, Reads, no_args},
    {"dev_get_user", Developer, Reads, [](const Ids& a) -> Json { return {{"userId", a.admin}}; }},
    {"dev_get_tenant_users", Developer, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"dev_create_user", Developer, Changes, [](const Ids& a) -> Json { return {{"request", {{"email", "mole@stranger.example"}, {"first_name", "M"}, {"last_name", "M"}, {"role", "admin"}, {"tenant_id", a.tenant}}}}; }},
    {"dev_update_user", Developer, Changes, [](const Ids& a) -> Json { return {{"request", {{"user_id", a.viewer}, {"role", "admin"}}}}; }},
    {"dev_list_plans", Developer, Reads, no_args},
    {"dev_get_plan", Developer, Reads, [](const Ids&) -> Json { return {{"planId", "free"}}; }},
    {"dev_create_plan", Developer, Changes, [](const Ids&) -> Json { return {{"request", {{"name", "Stranger's plan"}}}}; }},
    {"dev_update_plan", Developer, Changes, [](const Ids&) -> Json { return {{"request", {{"plan_id", "free"}, {"name", "Renamed"}}}}; }},
    {"dev_assign_plan", Developer, Changes, [](const Ids& a) -> Json { return {{"request", {{"tenant_id", a.tenant}, {"plan_id", "free"}}}}; }},
    {"dev_list_all_quotas", Developer, Reads, no_args},
    {"dev_get_quota_usage", Developer, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"dev_reset_quota", Developer, Changes, [](const Ids& a) -> Json { return {{"request", {{"tenant_id", a.tenant}, {"quota_type", "lead_claim"}, {"reset_daily", true}, {"reset_monthly", true}}}}; }},
    {"dev_list_tenant_invitations", Developer, Reads, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}}; }},
    {"dev_send_invitation", Developer, Changes, [](const Ids& a) -> Json { return {{"tenantId", a.tenant}, {"email", "spy@stranger.example"}, {"role", "admin"}}; }},
    {"dev_cancel_invitation", Developer, Changes, [](const Ids& a) -> Json { return {{"invitationId", a.invitation}}; }},
};
// clang-format on

const char* kMasterKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
// Words that occur only in A's records.
const std::vector<std::string> kCanaries = {"kestrel", "osprey"};
// A cache of court-record figures shared by every tenant.
const std::set<std::string> kSharedCaches = {"query_cache"};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The answer as searchable text; file bytes (base64, or an array of 0..255) are added as text.
std::string answer_text(const Json& answer) {
  std::string text = answer.dump();
  const Json value = answer.value("ok", Json());
  if ((value.is_array() && !value.empty()) || value.is_object())
    if (auto bytes = core::read_bytes(value)) text += "\n" + std::string(bytes->begin(), bytes->end());
  return lower(text);
}

class TenantMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    // Webhook and e-mail secrets can be stored only under a master key; the harness inherits it.
    ASSERT_EQ(setenv("MASTER_ENCRYPTION_KEY", kMasterKey, 1), 0);
    signed_in = std::make_unique<testing_support::StorageHarness>();
  }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  Json call(std::string_view cmd, const Json& args) { return signed_in->harness->call(std::string(cmd), args); }
  // Signs in Kate (A's admin) or someone else by first name, self-registered.
  void as(const std::string& who) {
    const bool kate = who == "kate";
    signed_in->sign_in_as("auth0|matrix-" + who, who + (kate ? "@kestrel.example" : "@people.example"),
                          kate ? "Kate" : who, kate ? "Kestrel" : "Person");
  }
  // The provider's next sign-in (one-shot) is the outsider's, whatever command signs in.
  void queue_outsider() {
    signed_in->idp.control("identity", {{"sub", "auth0|matrix-otto"},
                                        {"email", "otto@people.example"},
                                        {"given_name", "otto"},
                                        {"family_name", "Person"},
                                        {"metadata", Json::object()}});
  }

  // Tenant A with one of everything, its member and viewer, and the outsider's own tenant.
  void build_fixture() {
    signed_in->databases.leads.load_script_file(testing_support::fixture_path("court-records-leads.sql"));
    as("kate");
    a.tenant = signed_in->tenant_id;
    a.admin = signed_in->user_id;
    signed_in->ok("update_tenant_details", {{"name", "Kestrel Law"}, {"address", "1 Kestrel Way"}});
    signed_in->set_plan(true, 100);  // the seeded plan, shared by every tenant here
    signed_in->ok("storage_enable");
    a.file = "documents/kestrel-brief.txt";
    ASSERT_TRUE(signed_in->upload(a.file, "osprey brief").contains("ok"));
    a.lead = 101;
    a.only_a_lead = 104;
    const Json claimed = signed_in->ok("claim_leads", {{"leadIds", {a.lead, a.only_a_lead}}});
    ASSERT_EQ(claimed.size(), 2u) << claimed.dump();
    a.claimed = claimed[0]["id"];
    signed_in->ok("update_claimed_lead_notes", {{"claimedLeadId", a.claimed}, {"notes", "Kestrel notes"}});
    a.search = signed_in->ok("create_saved_search", {{"name", "Kestrel search"}, {"filters", Json::object()}})["id"];
    a.webhook = signed_in->ok("create_webhook", {{"request",
                                                 {{"name", "Kestrel hook"},
                                                  {"url", "https://127.0.0.1:1/kestrel"},
                                                  {"secret", "osprey-webhook-secret"},
                                                  {"events", {"saved_search_created"}}}}})["id"];
    Json mail = kEmailSettings;
    mail["from_name"] = "Kestrel Law";
    mail["smtp_password"] = "osprey-smtp-password";
    signed_in->ok("save_email_settings", {{"settings", mail}});
    Json rule = kRuleInput;
    rule["name"] = "Kestrel rule";
    a.rule = signed_in->ok("create_export_rule", {{"rule", rule}})["id"];
    a.generation = std::stoll(app().scalar(
        "INSERT INTO ai_generation_history (tenant_id, user_id, prompt, result, status)"
        " VALUES ($1, $2, 'Kestrel prompt', 'Kestrel letter', 'completed') RETURNING id",
        {a.tenant, a.admin}));
    const std::string member_invite =
        signed_in->ok("send_invitation", {{"email", "mia@people.example"}, {"role", "member"}})["id"];
    const std::string viewer_invite =
        signed_in->ok("send_invitation", {{"email", "vic@people.example"}, {"role", "viewer"}})["id"];
    a.invitation = signed_in->ok("send_invitation", {{"email", "invitee@kestrel.example"}, {"role", "member"}})["id"];
    // Their first sign-in takes up the invitation; they then work in A.
    for (auto [who, invite, id] : {std::tuple{"mia", member_invite, &a.member}, std::tuple{"vic", viewer_invite, &a.viewer}}) {
      as(who);
      *id = signed_in->user_id;
      EXPECT_FALSE(app().scalar("SELECT accepted_at FROM invitations WHERE id = $1", {invite}).empty()) << who;
      signed_in->ok("switch_tenant", {{"tenantId", a.tenant}});
    }
    marks = kCanaries;
    for (const std::string* id : {&a.tenant, &a.admin, &a.member, &a.viewer, &a.claimed, &a.search, &a.webhook,
                                  &a.invitation, &a.rule})
      marks.push_back(lower(*id));
  }

  // Whether `value` holds the number `n` anywhere.
  static bool holds_number(const Json& value, std::int64_t n) {
    if (value.is_number_integer()) return value.get<std::int64_t>() == n;
    if (!value.is_structured()) return false;
    return std::any_of(value.begin(), value.end(), [&](const Json& v) { return holds_number(v, n); });
  }

  // The marks of A in `answer` that are not in `args`. Court records are everyone's, so
  // A's lead counts as a mark only in answers about tenant data.
  std::vector<std::string> leaked(const Row& row, const Json& answer, const Json& args) {
    const std::string sent = lower(args.dump()), text = answer_text(answer);
    std::vector<std::string> found;
    for (const auto& mark : marks)
      if (text.find(mark) != std::string::npos && sent.find(mark) == std::string::npos) found.push_back(mark);
    if (row.data != Court && holds_number(answer.value("ok", Json()), a.only_a_lead))
      found.push_back("lead " + std::to_string(a.only_a_lead));
    return found;
  }

  // A refusal: an error, or for a batch a result whose every item carries the viewers' refusal.
  static bool refused(const Json& answer) {
    if (answer.contains("err")) return true;
    const Json results = answer["ok"].value("results", Json::array());
    return !results.empty() && std::all_of(results.begin(), results.end(), [](const Json& item) {
      return item.value("success", true) == false && item.value("message", "") == auth::kViewerRefused;
    });
  }

  std::vector<TableRow> rows() { return testing_support::table_rows(app(), kSharedCaches); }

  // The rows that are not the caller's own: those that name the user or one of its tenants
  // other than A, unless they also name one of A's ids.
  std::vector<TableRow> not_owned_by(const std::string& user, const std::vector<TableRow>& all) {
    std::vector<std::string> own = {user};
    const db::PgResult tenants =
        app().exec("SELECT tenant_id FROM user_tenants WHERE user_id = $1 AND tenant_id <> $2"
                   " UNION SELECT tenant_id FROM users WHERE id = $1 AND tenant_id <> $2",
                   {user, a.tenant});
    for (int i = 0; i < tenants.rows(); ++i) own.emplace_back(tenants.raw(i, 0));
    const std::vector<std::string> theirs = {a.tenant, a.admin, a.member, a.viewer};
    std::vector<TableRow> kept;
    auto names = [](const TableRow& r, const std::vector<std::string>& ids) {
      return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return r.row.find(id) != std::string::npos; });
    };
    for (const auto& r : all)
      if (!names(r, own) || names(r, theirs)) kept.push_back(r);
    return kept;
  }

  // A call's answer must come from the command's body, not from argument checks.
  void expect_reached(const Row& row, const Json& args, const Json& answer) {
    const std::string err = answer.value("err", "");
    EXPECT_FALSE(err.starts_with("invalid args") || err.starts_with("Command ")) << row.name << " " << args.dump() << ": " << err;
  }

  // The outsider, signed in again and back in its own tenant after each call.
  void settle_outsider(const std::string& own_tenant) {
    const Json me = call("get_current_user", Json::object());
    if (!me.contains("ok") || me["ok"].value("id", "") != outsider) as("otto");
    app().exec("UPDATE users SET tenant_id = $1 WHERE id = $2 AND tenant_id <> $1", {own_tenant, outsider});
  }

  std::unique_ptr<testing_support::StorageHarness> signed_in;
  Ids a;
  std::vector<std::string> marks;
  std::string outsider;
};

TEST_F(TenantMatrix, EveryCommandKeepsTenantsApartAndRolesInForce) {
  // The table covers the command table exactly.
  std::map<std::string_view, const Row*> by_name;
  for (const Row& row : kRows) {
    EXPECT_TRUE(by_name.emplace(row.name, &row).second) << "two rows for " << row.name;
    EXPECT_NE(app::find_command(row.name), nullptr) << "a row for " << row.name << ", which is not in the command table";
    if (row.data == Changes) {
      EXPECT_TRUE(row.access == Editor || row.access == Admin || row.access == Developer)
          << row.name << " changes tenant data but is open to viewers";
    }
  }
  int unbuilt = 0;
  for (const auto& command : app::command_table()) {
    EXPECT_TRUE(by_name.contains(command.name))
        << command.name << " has no row in the tenant matrix (tests/integration/security/tenant_matrix_test.cpp)";
    if (!command.handler) ++unbuilt;
  }
  ASSERT_FALSE(HasFailure());

  build_fixture();
  ASSERT_FALSE(HasFailure());
  as("otto");
  outsider = signed_in->user_id;
  const std::string outsider_tenant = signed_in->tenant_id;
  signed_in->ok("storage_enable");

  std::map<Data, int> counts;
  for (const Row& row : kRows) {
    ++counts[row.data];
    const Json args = row.args(a);
    const auto before = rows();
    queue_outsider();
    const Json answer = call(row.name, args);
    expect_reached(row, args, answer);
    settle_outsider(outsider_tenant);
    EXPECT_EQ(leaked(row, answer, args), std::vector<std::string>()) << row.name << " showed the outsider A's records: " << answer.dump();
    EXPECT_EQ(testing_support::row_changes(not_owned_by(outsider, before), not_owned_by(outsider, rows())), "")
        << row.name << " called by an outsider changed rows that are not its own";
  }

  for (const auto& [who, gated] : {std::pair{"vic", std::set{Editor, Admin, Developer}}, std::pair{"mia", std::set{Admin, Developer}}}) {
    as(who);
    ASSERT_EQ(signed_in->tenant_id, a.tenant);
    for (const Row& row : kRows) {
      if (!gated.contains(row.access)) continue;
      const Json args = row.args(a);
      const auto before = rows();
      const Json answer = call(row.name, args);
      expect_reached(row, args, answer);
      EXPECT_TRUE(refused(answer)) << row.name << " was not refused to " << who << ": " << answer.dump();
      EXPECT_EQ(testing_support::row_changes(before, rows()), "") << row.name << " called by " << who << " changed rows";
    }
  }

  as("kate");
  for (const Row& row : kRows) {
    if (row.data != Reads || row.access == Developer || !app::find_command(row.name)->handler) continue;
    const Json answer = call(row.name, row.args(a));
    ASSERT_TRUE(answer.contains("ok")) << row.name << " failed for A's admin: " << answer.dump();
    const std::string text = answer_text(answer);
    EXPECT_TRUE(holds_number(answer["ok"], a.only_a_lead) ||
                std::any_of(marks.begin(), marks.end(), [&](const std::string& m) { return text.find(m) != std::string::npos; }))
        << row.name << " shows A's admin none of A's records: " << answer.dump();
  }

  std::cout << "[tenant matrix] covered " << std::size(kRows) << " commands (" << counts[Reads] << " reading tenant records, "
            << counts[Sums] << " tenant figures, " << counts[Changes] << " changing tenant data, " << counts[Self]
            << " on the caller's own user, " << counts[Court] << " court records, " << counts[NoData] << " no tenant data); "
            << unbuilt << " of them not built in this build\n";
}

}  // namespace
