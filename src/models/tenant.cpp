/*
 * Writes tenants and their plans as JSON objects for the interface. A plan is written as its own
 * object of seventeen keys. When a tenant has a plan, that object is built and its keys are added
 * to the tenant's object, so the interface sees one flat object rather than a nested plan.
 */
#include "models/tenant.hpp"

namespace models {

using core::nullable;

// json is reset to an empty object first, so a reused value carries no keys from before. Every
// plan key is written, empty limits included.
void to_json(core::Json& json, const SubscriptionPlan& p) {
  json = core::Json::object();
  json["plan_name"] = nullable(p.plan_name);
  json["max_users"] = nullable(p.max_users);
  json["max_leads_daily"] = nullable(p.max_leads_daily);
  json["max_leads_monthly"] = nullable(p.max_leads_monthly);
  json["max_enrichments_daily"] = nullable(p.max_enrichments_daily);
  json["max_enrichments_monthly"] = nullable(p.max_enrichments_monthly);
  json["max_address_validations_daily"] = nullable(p.max_address_validations_daily);
  json["max_address_validations_monthly"] = nullable(p.max_address_validations_monthly);
  json["max_storage_mb"] = nullable(p.max_storage_mb);
  json["max_saved_searches"] = nullable(p.max_saved_searches);
  json["max_webhooks"] = nullable(p.max_webhooks);
  json["max_exports_daily"] = nullable(p.max_exports_daily);
  json["max_presorts_daily"] = nullable(p.max_presorts_daily);
  json["max_presorts_monthly"] = nullable(p.max_presorts_monthly);
  json["api_access_enabled"] = nullable(p.api_access_enabled);
  json["storage_enabled"] = nullable(p.storage_enabled);
  json["third_party_storage_enabled"] = nullable(p.third_party_storage_enabled);
}

// The ten tenant keys are written in every case. address, usps_mailer_id, the plan period ends and
// stripe_customer_id pass through nullable.
void to_json(core::Json& json, const Tenant& t) {
  json = core::Json::object();
  json["id"] = t.id;
  json["name"] = t.name;
  json["address"] = nullable(t.address);
  json["usps_mailer_id"] = nullable(t.usps_mailer_id);
  json["plan_id"] = t.plan_id;
  json["plan_period_start"] = nullable(t.plan_period_start);
  json["plan_period_end"] = nullable(t.plan_period_end);
  json["stripe_customer_id"] = nullable(t.stripe_customer_id);
  json["created_at"] = t.created_at;
  json["updated_at"] = t.updated_at;
  // Without a plan, only the ten tenant keys are written. With one, the plan's seventeen keys are
  // added after them.
  if (t.plan) core::flatten_into(json, core::Json(*t.plan));
}

}  // namespace models
