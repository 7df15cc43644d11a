/*
 * Prepares command tests against the enrichment peer. The constructor writes or removes the three
 * environment settings, then creates the signed-in harness and clears the plan's four limits. The
 * other methods write persons, leads, claimed leads and usage rows with parameterized SQL on
 * `signed_in`'s two databases. They read usage totals and flags back as text. Every method needs
 * `signed_in`, so it works only after the constructor has finished.
 */
#include "support/enrichment_setup.hpp"

#include <cstdlib>
#include <set>
#include <stdexcept>

namespace testing_support {

using core::Json;

namespace {

// When `keep` is false the variable is removed, so the code under test sees the setting as absent
// rather than empty.
void set_or_remove(const char* name, bool keep, const std::string& value) {
  if (keep)
    ::setenv(name, value.c_str(), 1);
  else
    ::unsetenv(name);
}

}  // namespace

EnrichmentSetup::EnrichmentSetup(Settings settings) {
  // `peer` is a member, so it is built before this body runs and its URLs are already available.
  set_or_remove("ENRICHMENT_API_URL", settings.enrichment_url, peer.enrichment_url());
  set_or_remove("VALIDATION_API_URL", settings.validation_url, peer.validation_url());
  set_or_remove("ENRICHMENT_API_KEY", settings.key, kKey);
  // Created only after the environment has been written, so it starts with these settings in
  // place.
  signed_in = std::make_unique<SignedInHarness>();
  // Every limit becomes NULL, so a test starts without plan limits until it calls `set_limits`.
  set_limits(
      "max_enrichments_daily = NULL, max_enrichments_monthly = NULL, max_address_validations_daily = NULL,"
      " max_address_validations_monthly = NULL");
}

void EnrichmentSetup::add_lead(int lead_id, int person_id, const Json& person) {
  // The JSON keys become column names in the SQL text, so any key outside this set throws.
  static const std::set<std::string> kColumns = {
      "given_name",       "surname",        "street",          "city",          "state",
      "zip",              "docket_city",    "docket_state",    "docket_zip",    "address_validated",
      "address_deliverable", "validated_street", "validated_city", "validated_state", "validated_zip",
      "validated_zip4"};
  auto& leads = signed_in->databases.leads;
  if (person_id != 0) {
    // `person_id` is always $1, and each key adds the next placeholder: {"given_name", "zip"}
    // gives "id, given_name, zip" and "$1, $2, $3".
    std::string columns = "id", values = "$1";
    db::Params params{person_id};
    for (const auto& [column, value] : person.items()) {
      if (!kColumns.contains(column)) throw std::invalid_argument("no persons column " + column);
      columns += ", " + column;
      values += ", $" + std::to_string(params.size() + 1);
      // JSON null binds NULL and a boolean binds as bool; every other value is read as a string.
      if (value.is_null())
        params.push_back(std::optional<std::string>());
      else if (value.is_boolean())
        params.push_back(value.get<bool>());
      else
        params.push_back(value.get<std::string>());
    }
    leads.exec("INSERT INTO persons (" + columns + ") VALUES (" + values + ")", params);
  }
  // A `person_id` of 0 leaves `defendant_id` NULL. Lead 7 gets the docket number "MJ-7-CR-2026".
  leads.exec("INSERT INTO leads (id, docket_number, case_type, defendant_id) VALUES ($1, $2, 'criminal', $3)",
             {lead_id, "MJ-" + std::to_string(lead_id) + "-CR-2026",
              person_id != 0 ? std::optional<int>(person_id) : std::nullopt});
}

std::string EnrichmentSetup::claim(int lead_id, bool enriched, const std::string& tenant) {
  // Lead 7 gives "c7" for the signed-in tenant and "c7-t-2" for tenant "t-2", so two tenants can
  // claim the same lead.
  const std::string id = "c" + std::to_string(lead_id) + (tenant.empty() ? "" : "-" + tenant);
  signed_in->databases.app.exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, enriched) VALUES ($1, $2, $3, $4, $5, $6)",
      {id, tenant.empty() ? signed_in->tenant_id : tenant, signed_in->user_id, lead_id,
       "MJ-" + std::to_string(lead_id) + "-CR-2026", enriched});
  return id;
}

void EnrichmentSetup::set_limits(const std::string& assignments) {
  // `assignments` is pasted verbatim, and only the plan of the signed-in tenant's row changes.
  signed_in->databases.app.exec(
      "UPDATE subscription_plans SET " + assignments + " WHERE id = (SELECT plan_id FROM tenants WHERE id = $1)",
      {signed_in->tenant_id});
}

void EnrichmentSetup::record_usage(const std::string& event_type, int quantity) {
  // `billing_period` is the current UTC month and `created_at` is midnight UTC today, so the row
  // counts for both the day and the month.
  signed_in->databases.app.exec(
      "INSERT INTO usage_events (id, tenant_id, event_type, quantity, billing_period, created_at)"
      " VALUES (gen_random_uuid()::text, $1, $2, $3, to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM'),"
      " to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD') || 'T00:00:00+00:00')",
      {signed_in->tenant_id, event_type, quantity});
}

std::string EnrichmentSetup::usage(const std::string& event_type) {
  // Two events of 3 and 1 give "4/2"; no events give "0/0".
  return signed_in->databases.app.scalar(
      "SELECT COALESCE(SUM(quantity), 0) || '/' || COUNT(*) FROM usage_events WHERE tenant_id = $1 AND event_type = $2",
      {signed_in->tenant_id, event_type});
}

std::string EnrichmentSetup::flag(const std::string& claimed_id, const std::string& name) {
  if (name != "enriched" && name != "validated") throw std::invalid_argument("no flag " + name);
  // A NULL timestamp still gives "true " with an empty time after it.
  return signed_in->databases.app.scalar("SELECT CASE WHEN " + name + " THEN 'true ' || COALESCE(" + name +
                                             "_at, '') ELSE 'false' END FROM claimed_leads WHERE id = $1",
                                         {claimed_id});
}

Json EnrichmentSetup::call(const std::string& cmd, const Json& args) { return signed_in->harness->call(cmd, args); }

}  // namespace testing_support
