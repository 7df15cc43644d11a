/*
 * Defines the SQL pieces listed in shared_statements.hpp, plus join, which concatenates string
 * views in order. Each table and index statement uses IF NOT EXISTS and the tenant insert ignores
 * conflicts, so running them on a database that already has these objects raises no error.
 */
#include "db/app_db/shared_statements.hpp"

namespace db::scripts {

// ON CONFLICT DO NOTHING has no target here, so any conflict skips the row: an existing 'global'
// tenant keeps its name and created_at.
const std::string_view kGlobalTenant = R"SQL(
-- Ensure global system tenant exists
INSERT INTO tenants (id, name, created_at)
VALUES ('global', 'Global System Tenant', CURRENT_TIMESTAMP)
ON CONFLICT DO NOTHING;
)SQL";

// Deleting a tenant removes its rules through the cascade. Because of IF NOT EXISTS, a column
// added here reaches an existing table only through a statement that alters it.
const std::string_view kExportRules = R"SQL(
-- Export rules: custom headers and calculation rules per tenant
CREATE TABLE IF NOT EXISTS export_rules (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT,
    target_column TEXT NOT NULL,
    override_existing BOOLEAN DEFAULT false,
    conditions_json TEXT NOT NULL,
    action_json TEXT NOT NULL,
    fallback_json TEXT NOT NULL,
    enabled BOOLEAN DEFAULT true,
    sort_order INTEGER DEFAULT 0,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_export_rules_tenant ON export_rules(tenant_id);
)SQL";

// Unlike export_rules, tenant_id here has no foreign key, so rows outlive a deleted tenant. The
// expires_at index serves lookups by expiry.
const std::string_view kQueryCache = R"SQL(
-- Cached analytics results
CREATE TABLE IF NOT EXISTS query_cache (
    cache_key TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    query_type TEXT NOT NULL,
    data_json TEXT NOT NULL,
    expires_at TEXT NOT NULL,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_query_cache_tenant ON query_cache(tenant_id);
CREATE INDEX IF NOT EXISTS idx_query_cache_expiry ON query_cache(expires_at);
)SQL";

// In PostgreSQL a primary key column is implicitly NOT NULL, so every gender mapping needs a
// country even though country_id is declared without that constraint.
const std::string_view kGenderTables = R"SQL(
-- Gender prediction tables
CREATE TABLE IF NOT EXISTS countries (
    id SERIAL PRIMARY KEY,
    code TEXT NOT NULL UNIQUE
);

CREATE TABLE IF NOT EXISTS gender_mappings (
    name TEXT NOT NULL,
    gender TEXT NOT NULL,
    country_id INTEGER REFERENCES countries(id),
    PRIMARY KEY (name, country_id)
);

CREATE INDEX IF NOT EXISTS idx_gender_mappings_name ON gender_mappings(name);
)SQL";

const std::string_view kInsertPlan =
    "INSERT INTO subscription_plans (id, name, description, price_monthly_cents, price_yearly_cents, max_users, "
    "max_leads_daily, max_leads_monthly, max_enrichments_daily, max_enrichments_monthly, "
    "max_address_validations_daily, max_address_validations_monthly, max_storage_mb, max_webhooks, "
    "max_saved_searches, max_exports_daily, max_ai_generations_daily, max_ai_generations_period, "
    "max_presorts_daily, max_presorts_monthly, api_access_enabled, sort_order)\n";

// Dev's max_storage_mb of 5120 becomes 5368709120 bytes. It is the only zero-price plan with API
// access enabled.
const std::string_view kDevPlanValues =
    "('dev', 'Developer', 'For development and testing', 0, 0, 5, 100, 1000, 50, 500, 50, 500, 5120, 10, 100, 100, "
    "500, 10000, 5000, 50000, true, 2)";

// An empty list gives an empty string. For example, join({"a", "b"}) gives "ab".
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out += part;
  return out;
}

}  // namespace db::scripts
