/*
 * Assembles the upgrade script that brings an existing database up to the schema, and lists the
 * data changes meant to run once per database. migration_script concatenates SQL pieces from this
 * file and from the shared statements header in a fixed order, builds the result on its first call
 * and keeps it in a function-local static; data_migrations does the same for its list. The pieces
 * defined here use IF NOT EXISTS, IF EXISTS or a same-type ALTER, so running them again changes
 * nothing. kStandardPlanLimits stays out of the script because it overwrites values and must not
 * repeat.
 */
#include "db/app_db/scripts.hpp"
#include "db/app_db/shared_statements.hpp"

namespace db::scripts {
namespace {

// The defaults fill existing plan rows with 0 and 0 for presorts and with 0 and 1 for AI
// generations. kStandardPlanLimits reads exactly those pairs as "not yet set".
const std::string_view kPlanAndLeadColumns = R"SQL(
ALTER TABLE subscription_plans ADD COLUMN IF NOT EXISTS max_ai_generations_daily INTEGER DEFAULT 0;
ALTER TABLE subscription_plans ADD COLUMN IF NOT EXISTS max_ai_generations_period INTEGER DEFAULT 1;
ALTER TABLE ai_generation_history ADD COLUMN IF NOT EXISTS letter_type TEXT;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS validated BOOLEAN DEFAULT false;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS validated_at TEXT;
ALTER TABLE subscription_plans ADD COLUMN IF NOT EXISTS max_presorts_daily INTEGER DEFAULT 0;
ALTER TABLE subscription_plans ADD COLUMN IF NOT EXISTS max_presorts_monthly INTEGER DEFAULT 0;
)SQL";

// Starts the dev plan INSERT, which spans this piece, kInsertPlan, "VALUES ", kDevPlanValues and
// the first line of kMailing. The leading newline keeps it apart from the statement before it.
const std::string_view kDevPlanComment = "\n-- Insert dev plan if it doesn't exist\n";

// The first line closes the dev plan INSERT assembled before it, so an existing dev plan row is
// left unchanged; this piece must keep following kDevPlanValues. UNIQUE (tenant_id, serial_number)
// lets two tenants issue the same serial, but one tenant only once.
const std::string_view kMailing = R"SQL(
ON CONFLICT DO NOTHING;

ALTER TABLE tenants ADD COLUMN IF NOT EXISTS usps_mailer_id TEXT;

-- Issued Intelligent Mail barcode serial numbers, for tracking uniqueness
CREATE TABLE IF NOT EXISTS imb_serial_numbers (
    id SERIAL PRIMARY KEY,
    tenant_id TEXT NOT NULL REFERENCES tenants(id),
    serial_number TEXT NOT NULL,
    claimed_lead_id TEXT REFERENCES claimed_leads(id),
    export_id TEXT,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    UNIQUE (tenant_id, serial_number)
);

CREATE INDEX IF NOT EXISTS idx_imb_serial_tenant ON imb_serial_numbers(tenant_id);
CREATE INDEX IF NOT EXISTS idx_imb_serial_created ON imb_serial_numbers(created_at);

-- Outreach flags
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS mailed BOOLEAN DEFAULT false;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS mailed_at TEXT;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS emailed BOOLEAN DEFAULT false;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS emailed_at TEXT;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS texted BOOLEAN DEFAULT false;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS texted_at TEXT;

-- Outcome flags
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS responded BOOLEAN DEFAULT false;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS responded_at TEXT;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS hired BOOLEAN DEFAULT false;
ALTER TABLE claimed_leads ADD COLUMN IF NOT EXISTS hired_at TEXT;
)SQL";

// Serial allocation reads a tenant's most recent issue.
const std::string_view kImbSerialLatest = R"SQL(
CREATE INDEX IF NOT EXISTS idx_imb_serial_tenant_latest ON imb_serial_numbers(tenant_id, created_at DESC, id DESC);
)SQL";

// Claim-day pages read the (tenant, day, time) index of the schema, which covers what the
// (tenant, day) index before it served.
const std::string_view kSupersededClaimDayIndex = R"SQL(
DROP INDEX IF EXISTS idx_claimed_leads_tenant_day;
)SQL";

// Cached analytics results never survive a restart.
const std::string_view kDropQueryCache = R"SQL(
DROP TABLE IF EXISTS query_cache;
)SQL";

// The storage counters outgrew 32 bits (plans allow more than 2 GiB); a no-op once both are BIGINT.
const std::string_view kWideStoredBytes = R"SQL(
ALTER TABLE storage_usage ALTER COLUMN used_bytes TYPE BIGINT;
ALTER TABLE storage_usage ALTER COLUMN file_count TYPE BIGINT;
)SQL";

// Gives the standard plans their own presort and AI limits where a plan has none yet or
// still holds what the added columns gave every row (0 and 0, or 0 and 1). Runs once per
// database, so a limit changed afterwards stays as it was set.
const std::string_view kStandardPlanLimits = R"SQL(
UPDATE subscription_plans SET max_presorts_daily = 0, max_presorts_monthly = 0
WHERE id = 'free' AND max_presorts_monthly IS NULL;
UPDATE subscription_plans SET max_presorts_daily = 500, max_presorts_monthly = 5000
WHERE id = 'starter' AND (max_presorts_monthly IS NULL OR (max_presorts_daily = 0 AND max_presorts_monthly = 0));
UPDATE subscription_plans SET max_presorts_daily = 2500, max_presorts_monthly = 25000
WHERE id = 'pro' AND (max_presorts_monthly IS NULL OR (max_presorts_daily = 0 AND max_presorts_monthly = 0));
UPDATE subscription_plans SET max_presorts_daily = NULL, max_presorts_monthly = NULL
WHERE id = 'enterprise' AND max_presorts_monthly = 0;
UPDATE subscription_plans SET max_presorts_daily = 5000, max_presorts_monthly = 50000
WHERE id = 'dev' AND (max_presorts_monthly IS NULL OR (max_presorts_daily = 0 AND max_presorts_monthly = 0));
UPDATE subscription_plans SET max_ai_generations_daily = 0, max_ai_generations_period = 1
WHERE id = 'free' AND max_ai_generations_period IS NULL;
UPDATE subscription_plans SET max_ai_generations_daily = 10, max_ai_generations_period = 100
WHERE id = 'starter' AND (max_ai_generations_period IS NULL OR (max_ai_generations_daily = 0 AND max_ai_generations_period = 1));
UPDATE subscription_plans SET max_ai_generations_daily = 50, max_ai_generations_period = 500
WHERE id = 'pro' AND (max_ai_generations_period IS NULL OR (max_ai_generations_daily = 0 AND max_ai_generations_period = 1));
UPDATE subscription_plans SET max_ai_generations_daily = NULL, max_ai_generations_period = NULL
WHERE id = 'enterprise' AND max_ai_generations_period = 1;
UPDATE subscription_plans SET max_ai_generations_daily = 500, max_ai_generations_period = 10000
WHERE id = 'dev' AND (max_ai_generations_period IS NULL OR (max_ai_generations_daily = 0 AND max_ai_generations_period = 1));
)SQL";

}  // namespace

const std::string& migration_script() {
  // Order matters here. The dev plan must be seeded before kGlobalTenant. kDropQueryCache runs
  // just before kQueryCache creates the table again, so each run of the script leaves the cache
  // empty. C++ initialises this static once, even when first calls race.
  static const std::string script =
      join({kGenderTables, kPlanAndLeadColumns, kDevPlanComment, kInsertPlan, "VALUES ", kDevPlanValues, kMailing,
            kGlobalTenant, kDropQueryCache, kQueryCache, kExportRules, kWideStoredBytes, kImbSerialLatest,
            kSupersededClaimDayIndex});
  return script;
}

const std::vector<DataMigration>& data_migrations() {
  // Each entry pairs a name with its SQL. schema_migrations keys applied changes by name, so an
  // entry's name has to stay fixed once it has run on any database.
  static const std::vector<DataMigration> migrations = {
      {"standard_plan_presort_and_ai_limits", kStandardPlanLimits},
  };
  return migrations;
}

}  // namespace db::scripts
