/*
 * Loads one tenant joined with its subscription plan, and maps an auth-provider id and entity type
 * to a local id. Both tenant lookups share one statement text and the reader read_tenant, which
 * the sign-in lookup also uses for the tenant half of its row. The AppDatabase member runs on the
 * pool; the free function runs on a connection the caller holds.
 */
#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/app_db/user_tenant_rows.hpp"

namespace db {
namespace {

const std::string kTenantById =
    std::string("SELECT ") + std::string(kTenantColumns) + "FROM tenants t\n" + std::string(kPlanOfTenant) + "WHERE t.id = $1";

constexpr std::string_view kLocalId = "SELECT local_id FROM zitadel_mappings WHERE zitadel_id = $1 AND entity_type = $2";

}  // namespace

// Column indices follow kTenantColumns, which lists the presort limits last (25, 26). The fields
// follow the declaration order that designated initializers require, so the indices are out of
// sequence.
models::Tenant read_tenant(Row& r) {
  models::Tenant t{
      .id = r.text(0),
      .name = r.text(1),
      .address = r.opt_text(2),
      .usps_mailer_id = r.opt_text(3),
      .plan_id = r.opt_text(4).value_or("free"),
      .plan_period_start = r.opt_text(5),
      .plan_period_end = r.opt_text(6),
      .stripe_customer_id = r.opt_text(7),
      .created_at = r.text(8),
      .updated_at = r.text(9),
  };
  // The plan is set even when no subscription_plans row matched the tenant; its fields then come
  // from NULL columns.
  t.plan = models::SubscriptionPlan{
      .plan_name = r.opt_text(10),
      .max_users = r.opt_i32(11),
      .max_leads_daily = r.opt_i32(12),
      .max_leads_monthly = r.opt_i32(13),
      .max_enrichments_daily = r.opt_i32(14),
      .max_enrichments_monthly = r.opt_i32(15),
      .max_address_validations_daily = r.opt_i32(16),
      .max_address_validations_monthly = r.opt_i32(17),
      .max_storage_mb = r.opt_i32(18),
      .max_saved_searches = r.opt_i32(19),
      .max_webhooks = r.opt_i32(20),
      .max_exports_daily = r.opt_i32(21),
      .max_presorts_daily = r.opt_i32(25),
      .max_presorts_monthly = r.opt_i32(26),
      .api_access_enabled = r.opt_bool(22),
      .storage_enabled = r.opt_bool(23),
      .third_party_storage_enabled = r.opt_bool(24),
  };
  return t;
}

std::expected<std::optional<models::Tenant>, AppDbError> AppDatabase::get_tenant_by_id(std::string_view tenant_id) const {
  return query_one(kTenantById, {tenant_id}, read_tenant);
}

std::expected<std::optional<models::Tenant>, AppDbError> get_tenant_by_id_internal(PgConnection& connection,
                                                                                  std::string_view tenant_id) {
  return AppDatabase::first_row(exec_on(connection, kTenantById, {tenant_id}), read_tenant);
}

std::expected<std::optional<std::string>, AppDbError> AppDatabase::get_local_id_by_auth_provider_id(
    std::string_view provider_id, std::string_view entity_type) const {
  return query_one(kLocalId, {provider_id, entity_type}, [](Row& r) { return r.text(0); });
}

}  // namespace db
