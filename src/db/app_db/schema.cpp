/*
 * Creates the full schema of a new database as one SQL script; every table and index defined in
 * this file is guarded by IF NOT EXISTS, so running it again leaves existing objects alone.
 * schema_script joins the pieces so that each table follows the tables its REFERENCES name, since
 * Postgres needs a referenced table to exist when the foreign key is created. kExportRules,
 * kQueryCache and kGenderTables come from the shared statements header and also go into the
 * migration script, so a new and an upgraded database get the same definitions of them. The column
 * lists here already hold the columns migration.cpp adds, which makes its ADD COLUMN IF NOT EXISTS
 * statements no-ops on a new database.
 */
#include "db/app_db/scripts.hpp"

#include "db/app_db/shared_statements.hpp"

namespace db::scripts {
namespace {

const std::string_view kCoreTables = R"SQL(
-- Subscription plans: defines quotas and pricing for each tier
CREATE TABLE IF NOT EXISTS subscription_plans (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT,
    -- Pricing (in cents)
    price_monthly_cents INTEGER DEFAULT 0,
    price_yearly_cents INTEGER DEFAULT 0,
    -- Quotas (NULL = unlimited)
    max_users INTEGER DEFAULT 1,
    max_leads_daily INTEGER,
    max_leads_monthly INTEGER,
    max_enrichments_daily INTEGER DEFAULT 0,
    max_enrichments_monthly INTEGER DEFAULT 0,
    max_address_validations_daily INTEGER DEFAULT 0,
    max_address_validations_monthly INTEGER DEFAULT 0,
    max_storage_mb INTEGER DEFAULT 100,
    max_saved_searches INTEGER DEFAULT 5,
    max_webhooks INTEGER DEFAULT 1,
    max_exports_daily INTEGER DEFAULT 10,
    max_ai_generations_daily INTEGER DEFAULT 0,
    max_ai_generations_period INTEGER DEFAULT 1,
    max_presorts_daily INTEGER DEFAULT 0,
    max_presorts_monthly INTEGER DEFAULT 0,
    -- Feature flags
    api_access_enabled BOOLEAN DEFAULT false,
    priority_support BOOLEAN DEFAULT false,
    custom_branding BOOLEAN DEFAULT false,
    -- Overage pricing (cents per unit)
    overage_lead_cents INTEGER DEFAULT 10,
    overage_enrichment_cents INTEGER DEFAULT 50,
    overage_validation_cents INTEGER DEFAULT 5,
    overage_user_cents INTEGER DEFAULT 1500,
    overage_storage_cents INTEGER DEFAULT 50,
    is_active BOOLEAN DEFAULT true,
    sort_order INTEGER DEFAULT 0,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
    storage_enabled BOOLEAN DEFAULT false,
    third_party_storage_enabled BOOLEAN DEFAULT false
);

-- Tenants (companies)
CREATE TABLE IF NOT EXISTS tenants (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    address TEXT,
    plan_id TEXT DEFAULT 'free' REFERENCES subscription_plans(id),
    plan_period_start TEXT,
    plan_period_end TEXT,
    stripe_customer_id TEXT,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
    usps_mailer_id TEXT
);

-- Users: tenant_id is the current tenant of the user
CREATE TABLE IF NOT EXISTS users (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    email TEXT NOT NULL UNIQUE,
    phone TEXT,
    password_hash TEXT,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'member',
    avatar_url TEXT,
    is_active BOOLEAN DEFAULT true,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP
);

)SQL";

// UNIQUE (tenant_id, lead_id) lets each tenant claim a lead once, while several tenants may each
// claim it. lead_id has no REFERENCES, so nothing in this schema checks it. Each outreach or
// outcome flag pairs a boolean with a TEXT time column. The day-time index keys on the expression
// LEFT(claimed_at, 10), the first ten characters of the stored text; Postgres uses an expression
// index only when a query writes that same expression. tenant_settings is keyed by tenant_id, so a
// tenant has at most one settings row, while webhooks rows carry their own id.
const std::string_view kLeadAndSettingsTables = R"SQL(
-- Claimed leads: tracking which leads were downloaded by which tenant
CREATE TABLE IF NOT EXISTS claimed_leads (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    user_id TEXT NOT NULL REFERENCES users(id),
    lead_id BIGINT NOT NULL,
    docket_number TEXT NOT NULL,
    claimed_at TEXT DEFAULT CURRENT_TIMESTAMP,
    notes TEXT,
    enriched BOOLEAN DEFAULT false,
    enriched_at TEXT,
    exported BOOLEAN DEFAULT false,
    exported_at TEXT,
    validated BOOLEAN DEFAULT false,
    validated_at TEXT,
    mailed BOOLEAN DEFAULT false,
    mailed_at TEXT,
    emailed BOOLEAN DEFAULT false,
    emailed_at TEXT,
    texted BOOLEAN DEFAULT false,
    texted_at TEXT,
    responded BOOLEAN DEFAULT false,
    responded_at TEXT,
    hired BOOLEAN DEFAULT false,
    hired_at TEXT,
    UNIQUE (tenant_id, lead_id)
);

-- Saved lead filters
CREATE TABLE IF NOT EXISTS saved_searches (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    user_id TEXT NOT NULL REFERENCES users(id),
    name TEXT NOT NULL,
    description TEXT,
    filters_json TEXT NOT NULL,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_users_tenant ON users(tenant_id);
CREATE INDEX IF NOT EXISTS idx_users_email ON users(email);
CREATE INDEX IF NOT EXISTS idx_claimed_leads_tenant ON claimed_leads(tenant_id);
CREATE INDEX IF NOT EXISTS idx_claimed_leads_lead ON claimed_leads(lead_id);
CREATE INDEX IF NOT EXISTS idx_claimed_leads_date ON claimed_leads(claimed_at);
-- A tenant's pages, newest claim first, and its claim-date bounds
CREATE INDEX IF NOT EXISTS idx_claimed_leads_tenant_date ON claimed_leads(tenant_id, claimed_at);
-- A tenant's claim days, each in claim order: a page of a few days reads only their claims
CREATE INDEX IF NOT EXISTS idx_claimed_leads_tenant_day_time ON claimed_leads(tenant_id, (LEFT(claimed_at, 10)), claimed_at);
CREATE INDEX IF NOT EXISTS idx_saved_searches_tenant ON saved_searches(tenant_id);
CREATE INDEX IF NOT EXISTS idx_saved_searches_user ON saved_searches(user_id);

-- Tenant settings: outgoing e-mail configuration
CREATE TABLE IF NOT EXISTS tenant_settings (
    tenant_id TEXT PRIMARY KEY REFERENCES tenants(id),
    email_provider TEXT DEFAULT 'none',
    email_enabled BOOLEAN DEFAULT false,
    email_smtp_host TEXT,
    email_smtp_port INTEGER,
    email_smtp_username TEXT,
    email_smtp_password TEXT,
    email_smtp_use_tls BOOLEAN DEFAULT true,
    email_api_key TEXT,
    email_api_domain TEXT,
    email_from_email TEXT,
    email_from_name TEXT,
    email_reply_to TEXT,
    email_updated_at TEXT,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP
);

-- Webhooks: several per tenant
CREATE TABLE IF NOT EXISTS webhooks (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    name TEXT NOT NULL,
    url TEXT NOT NULL,
    secret TEXT,
    enabled BOOLEAN DEFAULT true,
    events TEXT NOT NULL,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
    last_triggered_at TEXT,
    last_status TEXT
);

CREATE INDEX IF NOT EXISTS idx_webhooks_tenant ON webhooks(tenant_id);

)SQL";

// Most tables here reference tenants or users, so this piece must follow kCoreTables. invitations
// keeps one row per tenant and email, accepted or not, and its token is unique across all tenants.
// usage_events has a nullable user_id and a required billing_period; its index leads with
// tenant_id, billing_period and event_type, which fits totals per tenant, period and type.
// lead_enrichments keeps one row per tenant, lead and enrichment type. Only storage_object_locks
// stores expires_at as TIMESTAMPTZ, so lease expiry compares as time rather than as text.
// ai_generation_quota holds one row per tenant through its UNIQUE tenant_id.
// ai_letter_templates.tenant_id may be NULL, which gives a template no tenant.
const std::string_view kFeatureTables = R"SQL(
-- Pending invitations
CREATE TABLE IF NOT EXISTS invitations (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    email TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'member',
    invited_by TEXT NOT NULL REFERENCES users(id),
    token TEXT NOT NULL UNIQUE,
    expires_at TEXT NOT NULL,
    accepted_at TEXT,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    UNIQUE (tenant_id, email)
);

CREATE INDEX IF NOT EXISTS idx_invitations_email ON invitations(email);
CREATE INDEX IF NOT EXISTS idx_invitations_token ON invitations(token);
CREATE INDEX IF NOT EXISTS idx_invitations_tenant ON invitations(tenant_id);

-- Identity-provider ids of users and organizations
CREATE TABLE IF NOT EXISTS zitadel_mappings (
    zitadel_id TEXT PRIMARY KEY,
    entity_type TEXT NOT NULL,
    local_id TEXT NOT NULL,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_zitadel_mappings_local ON zitadel_mappings(entity_type, local_id);

-- Memberships: a user may belong to several tenants
CREATE TABLE IF NOT EXISTS user_tenants (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id),
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    role TEXT NOT NULL DEFAULT 'member',
    is_primary BOOLEAN DEFAULT false,
    joined_at TEXT DEFAULT CURRENT_TIMESTAMP,
    UNIQUE (user_id, tenant_id)
);

CREATE INDEX IF NOT EXISTS idx_user_tenants_user ON user_tenants(user_id);
CREATE INDEX IF NOT EXISTS idx_user_tenants_tenant ON user_tenants(tenant_id);

-- Billable events for metering
CREATE TABLE IF NOT EXISTS usage_events (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    user_id TEXT REFERENCES users(id),
    event_type TEXT NOT NULL,
    quantity INTEGER DEFAULT 1,
    metadata_json TEXT,
    billing_period TEXT NOT NULL,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_usage_tenant_period ON usage_events(tenant_id, billing_period, event_type);

-- Tracks enrichment requests and results
CREATE TABLE IF NOT EXISTS lead_enrichments (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    user_id TEXT NOT NULL REFERENCES users(id),
    lead_id BIGINT NOT NULL,
    enrichment_type TEXT NOT NULL,
    provider TEXT,
    status TEXT DEFAULT 'pending',
    result_json TEXT,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    UNIQUE (tenant_id, lead_id, enrichment_type)
);

CREATE INDEX IF NOT EXISTS idx_enrichments_tenant ON lead_enrichments(tenant_id);
CREATE INDEX IF NOT EXISTS idx_enrichments_lead ON lead_enrichments(lead_id);

-- Tracks file storage usage
CREATE TABLE IF NOT EXISTS tenant_files (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    user_id TEXT NOT NULL REFERENCES users(id),
    file_name TEXT NOT NULL,
    file_type TEXT,
    file_size_bytes BIGINT NOT NULL,
    storage_path TEXT NOT NULL,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    expires_at TEXT
);

CREATE INDEX IF NOT EXISTS idx_files_tenant ON tenant_files(tenant_id);

-- Cloud-storage configuration, one row per tenant
CREATE TABLE IF NOT EXISTS tenant_storage_settings (
    tenant_id TEXT PRIMARY KEY REFERENCES tenants(id),
    id TEXT,
    provider TEXT DEFAULT 'zizivido',
    enabled BOOLEAN DEFAULT false,
    zizivido_folder_path TEXT,
    endpoint_url TEXT,
    access_key_id_encrypted TEXT,
    secret_access_key_encrypted TEXT,
    bucket_name TEXT,
    region TEXT,
    webdav_url TEXT,
    username_encrypted TEXT,
    password_encrypted TEXT,
    ftp_host TEXT,
    ftp_port INTEGER,
    ftp_username_encrypted TEXT,
    ftp_password_encrypted TEXT,
    ftp_use_ssl BOOLEAN,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
    credentials_json TEXT,
    folder_path TEXT
);

-- Stored bytes and files, one row per tenant (BIGINT: plans allow more than 2 GiB)
CREATE TABLE IF NOT EXISTS storage_usage (
    tenant_id TEXT PRIMARY KEY REFERENCES tenants(id),
    id TEXT,
    used_bytes BIGINT,
    file_count BIGINT,
    last_calculated_at TEXT,
    created_at TEXT,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
    bytes_used BIGINT DEFAULT 0,
    files_count INTEGER DEFAULT 0
);

-- Leases that serialise the changes of one stored object, so usage counts each change once
CREATE TABLE IF NOT EXISTS storage_object_locks (
    tenant_id TEXT NOT NULL,
    object_key TEXT NOT NULL,
    holder TEXT NOT NULL,
    expires_at TIMESTAMPTZ NOT NULL,
    PRIMARY KEY (tenant_id, object_key)
);

-- Tracks letter generation usage per tenant
CREATE TABLE IF NOT EXISTS ai_generation_quota (
    id SERIAL PRIMARY KEY,
    tenant_id TEXT NOT NULL UNIQUE REFERENCES tenants(id),
    generations_used INTEGER DEFAULT 0,
    generations_limit INTEGER DEFAULT 1,
    reset_period_days INTEGER DEFAULT 180,
    last_reset_at TEXT,
    next_reset_at TEXT,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_ai_quota_tenant ON ai_generation_quota(tenant_id);

-- One row per letter generation request
CREATE TABLE IF NOT EXISTS ai_generation_history (
    id SERIAL PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    user_id TEXT REFERENCES users(id),
    prompt TEXT NOT NULL,
    result TEXT,
    tokens_used INTEGER,
    letter_type TEXT,
    model TEXT,
    model_version TEXT,
    status TEXT DEFAULT 'pending',
    error_message TEXT,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_ai_history_tenant ON ai_generation_history(tenant_id);
CREATE INDEX IF NOT EXISTS idx_ai_history_created ON ai_generation_history(created_at);

-- Saved prompt templates
CREATE TABLE IF NOT EXISTS ai_letter_templates (
    id TEXT PRIMARY KEY,
    tenant_id TEXT REFERENCES tenants(id),
    name TEXT NOT NULL,
    description TEXT,
    prompt TEXT NOT NULL,
    case_type TEXT,
    is_default BOOLEAN DEFAULT false,
    is_public BOOLEAN DEFAULT false,
    created_at TEXT DEFAULT CURRENT_TIMESTAMP,
    updated_at TEXT DEFAULT CURRENT_TIMESTAMP
);

CREATE INDEX IF NOT EXISTS idx_ai_templates_tenant ON ai_letter_templates(tenant_id);

)SQL";

// The data changes recorded as applied, so each runs once per database.
const std::string_view kAppliedMigrations = R"SQL(
-- Data changes of the migration that run once per database
CREATE TABLE IF NOT EXISTS schema_migrations (
    name TEXT PRIMARY KEY,
    applied_at TEXT NOT NULL
);
)SQL";

}  // namespace

// Run by the statement runner: a `;` only ends a statement, comments stand on their own lines.
// The tenant "global" is written by the migration script, once the plans its plan_id
// refers to are seeded.
const std::string& schema_script() {
  // kExportRules goes after the lead and settings tables and before the feature tables, and
  // kQueryCache and kGenderTables come after all of this file's tables. Moving any of them means
  // checking first what it references in the shared statements header. kAppliedMigrations comes
  // last. C++ builds this string once, on the first call, even when first calls race.
  static const std::string script = join({kCoreTables, kLeadAndSettingsTables, kExportRules,
                                            kFeatureTables, kQueryCache, kGenderTables, kAppliedMigrations});
  // The returned reference stays valid for the rest of the program, so callers need not copy it.
  return script;
}

}  // namespace db::scripts
