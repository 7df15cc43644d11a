// The application database as start-up leaves it: tables, indexes, the standard plans and
// the migration, on a fresh database, on later starts and on a database of an older shape.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/harness_process.hpp"
#include "support/startup_databases.hpp"

using testing_support::HarnessRun;
using testing_support::StartupDatabases;
using testing_support::TestDatabase;

namespace {

// Runs the harness against the test databases. A non-zero exit status is recorded as a failure
// showing stderr, but the run is still returned so callers can inspect its out and err.
HarnessRun start(const StartupDatabases& databases) {
  HarnessRun run = testing_support::run_harness(databases.harness_options());
  EXPECT_EQ(run.status, 0) << run.err;
  return run;
}

// Collects the public schema's table names as a set, so order does not matter. Comparing with
// kTables catches both missing and extra tables.
std::set<std::string> tables(TestDatabase& db) {
  auto r = db.exec("SELECT tablename FROM pg_tables WHERE schemaname = 'public'");
  std::set<std::string> out;
  for (int i = 0; i < r.rows(); ++i) out.emplace(r.raw(i, 0));
  return out;
}

// Maps index name to its definition as pg_indexes prints it. Only names matching 'idx_%' are kept,
// so indexes named otherwise are left out. In LIKE, "_" matches any one character.
std::map<std::string, std::string> indexes(TestDatabase& db) {
  auto r = db.exec("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' AND indexname LIKE 'idx_%'");
  std::map<std::string, std::string> out;
  for (int i = 0; i < r.rows(); ++i) out.emplace(r.raw(i, 0), r.raw(i, 1));
  return out;
}

// Every column of every plan, tenant and recorded migration, as JSON text.
std::string rows_snapshot(TestDatabase& db) {
  // Builds one JSON array of three parts: all plans ordered by id, all tenants ordered by id and
  // all recorded migrations ordered by name. The fixed ordering makes two snapshots comparable as
  // plain text.
  return db.scalar(
      "SELECT json_build_array((SELECT json_agg(p ORDER BY id) FROM subscription_plans p), "
      "(SELECT json_agg(t ORDER BY id) FROM tenants t), (SELECT json_agg(m ORDER BY name) FROM schema_migrations m))::text");
}

// Counts occurrences of what in text. The search resumes one character after each match, so
// overlaps count: "aa" in "aaa" gives 2. Used to check that the seed line was printed exactly
// once.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The exact set of tables in the public schema after start-up, 25 names. Any table outside this
// set fails the comparison.
const std::set<std::string> kTables = {
    "subscription_plans", "tenants", "users", "claimed_leads", "saved_searches", "tenant_settings",
    "webhooks", "export_rules", "invitations", "zitadel_mappings", "user_tenants", "usage_events",
    "lead_enrichments", "tenant_files", "tenant_storage_settings", "storage_usage", "storage_object_locks",
    "ai_generation_quota",
    "ai_generation_history", "ai_letter_templates", "query_cache", "countries", "gender_mappings",
    "imb_serial_numbers", "schema_migrations"};

// Maps each idx_ index to its table and its column list as pg_indexes renders it. left is a
// keyword, so the expression index on the first ten characters of claimed_at prints it quoted.
// DESC keys appear with their direction.
const std::map<std::string, std::pair<std::string, std::string>> kIndexes = {
    {"idx_users_tenant", {"users", "tenant_id"}},
    {"idx_users_email", {"users", "email"}},
    {"idx_claimed_leads_tenant", {"claimed_leads", "tenant_id"}},
    {"idx_claimed_leads_lead", {"claimed_leads", "lead_id"}},
    {"idx_claimed_leads_date", {"claimed_leads", "claimed_at"}},
    {"idx_claimed_leads_tenant_date", {"claimed_leads", "tenant_id, claimed_at"}},
    {"idx_claimed_leads_tenant_day_time", {"claimed_leads", "tenant_id, \"left\"(claimed_at, 10), claimed_at"}},
    {"idx_saved_searches_tenant", {"saved_searches", "tenant_id"}},
    {"idx_saved_searches_user", {"saved_searches", "user_id"}},
    {"idx_webhooks_tenant", {"webhooks", "tenant_id"}},
    {"idx_export_rules_tenant", {"export_rules", "tenant_id"}},
    {"idx_invitations_email", {"invitations", "email"}},
    {"idx_invitations_token", {"invitations", "token"}},
    {"idx_invitations_tenant", {"invitations", "tenant_id"}},
    {"idx_zitadel_mappings_local", {"zitadel_mappings", "entity_type, local_id"}},
    {"idx_user_tenants_user", {"user_tenants", "user_id"}},
    {"idx_user_tenants_tenant", {"user_tenants", "tenant_id"}},
    {"idx_usage_tenant_period", {"usage_events", "tenant_id, billing_period, event_type"}},
    {"idx_enrichments_tenant", {"lead_enrichments", "tenant_id"}},
    {"idx_enrichments_lead", {"lead_enrichments", "lead_id"}},
    {"idx_files_tenant", {"tenant_files", "tenant_id"}},
    {"idx_ai_quota_tenant", {"ai_generation_quota", "tenant_id"}},
    {"idx_ai_history_tenant", {"ai_generation_history", "tenant_id"}},
    {"idx_ai_history_created", {"ai_generation_history", "created_at"}},
    {"idx_ai_templates_tenant", {"ai_letter_templates", "tenant_id"}},
    {"idx_query_cache_tenant", {"query_cache", "tenant_id"}},
    {"idx_query_cache_expiry", {"query_cache", "expires_at"}},
    {"idx_gender_mappings_name", {"gender_mappings", "name"}},
    {"idx_imb_serial_tenant", {"imb_serial_numbers", "tenant_id"}},
    {"idx_imb_serial_created", {"imb_serial_numbers", "created_at"}},
    {"idx_imb_serial_tenant_latest", {"imb_serial_numbers", "tenant_id, created_at DESC, id DESC"}},
};

// The standard plans: id, then the 21 seeded columns, then the defaulted flags
// priority_support, custom_branding, is_active, storage_enabled, third_party_storage_enabled.
const char* kPlanColumns =
    "id, name, description, price_monthly_cents, price_yearly_cents, max_users, max_leads_daily, "
    "max_leads_monthly, max_enrichments_daily, max_enrichments_monthly, max_address_validations_daily, "
    "max_address_validations_monthly, max_storage_mb, max_webhooks, max_saved_searches, max_exports_daily, "
    "max_ai_generations_daily, max_ai_generations_period, max_presorts_daily, max_presorts_monthly, "
    "api_access_enabled, sort_order, priority_support, custom_branding, is_active, storage_enabled, "
    "third_party_storage_enabled";
// One row per plan, in kPlanColumns order joined by "|". SQL NULL is written as NULL and booleans
// appear as PostgreSQL's text t/f. Rows follow sort_order 1 to 5: free, dev, starter, pro,
// enterprise. Enterprise has NULL for every price and limit.
const std::vector<std::string> kStandardPlans = {
    "free|Free|Get started with basic features|0|0|1|10|50|0|0|0|0|100|0|3|5|0|1|0|0|f|1|f|f|t|f|f",
    "dev|Developer|For development and testing|0|0|5|100|1000|50|500|50|500|5120|10|100|100|500|10000|5000|50000|t|2|f|f|t|f|f",
    "starter|Starter|Perfect for solo practitioners|4900|47000|3|50|500|10|50|10|50|500|1|10|25|10|100|500|5000|f|3|f|f|t|f|f",
    "pro|Professional|For growing law firms|14900|143000|10|200|2000|50|250|50|250|2048|5|50|100|50|500|2500|25000|t|4|f|f|t|f|f",
    "enterprise|Enterprise|Unlimited access for large organizations|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|"
    "NULL|NULL|NULL|NULL|NULL|NULL|NULL|t|5|f|f|t|f|f",
};

// Renders every plan as text in kPlanColumns order, sorted by sort_order and then id. is_null
// turns SQL NULL into "NULL", so it differs from an empty string.
std::vector<std::string> plan_rows(TestDatabase& db) {
  auto r = db.exec(std::string("SELECT ") + kPlanColumns + " FROM subscription_plans ORDER BY sort_order, id");
  std::vector<std::string> out;
  for (int i = 0; i < r.rows(); ++i) {
    std::string row;
    for (int c = 0; c < r.columns(); ++c) row += (c ? "|" : "") + (r.is_null(i, c) ? "NULL" : std::string(r.raw(i, c)));
    out.push_back(row);
  }
  return out;
}

TEST(AppDatabaseSchema, AFreshDatabaseGetsEveryTableAndIndexAndTheFivePlans) {
  StartupDatabases databases;
  HarnessRun run = start(databases);
  // A fresh start seeds the plans and prints the seed line exactly once.
  EXPECT_EQ(count(run.out, "Seeded subscription plans\n"), 1u) << run.out;
  EXPECT_EQ(tables(databases.app), kTables);
  std::map<std::string, std::string> expected_indexes;
  for (const auto& [name, on] : kIndexes)
    expected_indexes[name] = "CREATE INDEX " + name + " ON public." + on.first + " USING btree (" + on.second + ")";
  EXPECT_EQ(indexes(databases.app), expected_indexes);
  EXPECT_EQ(plan_rows(databases.app), kStandardPlans);
  // The tenant "global" is written once the plans it refers to exist: a fresh start has
  // nothing to report.
  EXPECT_EQ(run.err.find("notice"), std::string::npos) << run.err;
  // Exactly one tenant is expected: the global one, whose plan_id is free.
  EXPECT_EQ(databases.app.scalar("SELECT name || '|' || plan_id FROM tenants"), "Global System Tenant|free");
}

// 3000000000 is above 2147483647, the largest 32-bit INTEGER. Adding it and reading back the exact
// value shows used_bytes holds 64-bit values after a fresh start.
TEST(AppDatabaseSchema, StoredBytesTakeMoreThanTwoGibibytes) {
  StartupDatabases databases;
  start(databases);
  auto& db = databases.app;
  db.exec("INSERT INTO tenants (id, name) VALUES ('t1', 'Firm')");
  db.exec("INSERT INTO storage_usage (tenant_id, id, used_bytes, file_count, created_at) VALUES ('t1', 'u1', 0, 0, 'now')");
  db.exec("UPDATE storage_usage SET used_bytes = used_bytes + 3000000000 WHERE tenant_id = 't1'");
  EXPECT_EQ(db.scalar("SELECT used_bytes FROM storage_usage WHERE tenant_id = 't1'"), "3000000000");
}

// A second start is expected to be idempotent. It prints no seed line and no notice, and leaves
// plans, tenants, migrations, tables and indexes exactly as the first start did.
TEST(AppDatabaseSchema, ASecondStartChangesNothingAndPrintsNoSeedLine) {
  StartupDatabases databases;
  start(databases);
  auto rows = rows_snapshot(databases.app);
  auto first_indexes = indexes(databases.app);
  // Runs start-up again on the same databases.
  HarnessRun again = start(databases);
  EXPECT_EQ(again.out.find("Seeded"), std::string::npos) << again.out;
  EXPECT_EQ(again.err.find("notice"), std::string::npos) << again.err;
  EXPECT_EQ(rows_snapshot(databases.app), rows);
  EXPECT_EQ(tables(databases.app), kTables);
  EXPECT_EQ(indexes(databases.app), first_indexes);
}

// Seeding depends on the plan table being empty, not on the first start having run.
TEST(AppDatabaseSchema, AnEmptiedPlanTableIsSeededAgain) {
  StartupDatabases databases;
  start(databases);
  // Tenants are deleted first, since the global tenant refers to the free plan.
  databases.app.exec("DELETE FROM tenants");
  databases.app.exec("DELETE FROM subscription_plans");
  HarnessRun again = start(databases);
  // The second start finds no plans, so it seeds again, once, with the standard rows.
  EXPECT_EQ(count(again.out, "Seeded subscription plans\n"), 1u) << again.out;
  EXPECT_EQ(plan_rows(databases.app), kStandardPlans);
}

// A non-empty plan table is not reseeded. The edited name, limit and storage flag survive the
// restart unchanged.
TEST(AppDatabaseSchema, APlanEditedBySqlKeepsItsEdit) {
  StartupDatabases databases;
  start(databases);
  databases.app.exec("UPDATE subscription_plans SET max_leads_daily = 77, name = 'Starter Plus', storage_enabled = true "
                     "WHERE id = 'starter'");
  HarnessRun again = start(databases);
  EXPECT_EQ(again.out.find("Seeded"), std::string::npos);
  EXPECT_EQ(databases.app.scalar("SELECT name || '|' || max_leads_daily || '|' || storage_enabled FROM "
                                 "subscription_plans WHERE id = 'starter'"),
            "Starter Plus|77|true");
}

// query_cache is emptied on each start. The row inserted here expires far in the future, so only
// the start-up can remove it, while the expiry index stays.
TEST(AppDatabaseMigration, TheAnalyticsCacheIsEmptyAfterEveryStart) {
  StartupDatabases databases;
  start(databases);
  EXPECT_EQ(databases.app.scalar("SELECT COUNT(*) FROM query_cache"), "0");
  databases.app.exec("INSERT INTO query_cache (cache_key, tenant_id, query_type, data_json, expires_at) "
                     "VALUES ('k', 'global', 'summary', '{}', '2999-01-01')");
  start(databases);
  EXPECT_EQ(databases.app.scalar("SELECT COUNT(*) FROM query_cache"), "0");
  EXPECT_EQ(indexes(databases.app).count("idx_query_cache_expiry"), 1u);
}

// The edits put NULL, 0, 1 and 3 into limits of several plans, including the limits the migration
// concerns. Two further starts must leave every edited row exactly as it was.
TEST(AppDatabaseMigration, PlanLimitsEditedBySqlSurviveRestarts) {
  StartupDatabases databases;
  start(databases);
  const char* edits =
      "UPDATE subscription_plans SET max_presorts_monthly = NULL WHERE id IN ('free', 'starter', 'pro', 'dev');"
      "UPDATE subscription_plans SET max_ai_generations_period = NULL WHERE id IN ('free', 'starter', 'pro');"
      "UPDATE subscription_plans SET max_presorts_monthly = 0, max_ai_generations_period = 1 WHERE id = 'enterprise';"
      "UPDATE subscription_plans SET max_presorts_daily = 0, max_presorts_monthly = 0, max_ai_generations_daily = 0,"
      "  max_ai_generations_period = 1, max_leads_daily = 3 WHERE id = 'pro'";
  // exec_script runs the semicolon-separated statements in one call.
  databases.app.exec_script(edits);
  auto edited = plan_rows(databases.app);
  start(databases);
  start(databases);
  EXPECT_EQ(plan_rows(databases.app), edited);
}

// Builds the older plan table before any start: no presort or AI limit columns, overage columns
// that kStandardPlans does not read, and no dev plan.
TEST(AppDatabaseMigration, APlanTableOfTheOlderShapeEndsWithTheStandardLimits) {
  StartupDatabases databases;
  // The plan table as it was before the presort and AI limits, with the plans of that time.
  databases.app.exec_script(R"SQL(
    CREATE TABLE subscription_plans (
      id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT,
      price_monthly_cents INTEGER DEFAULT 0, price_yearly_cents INTEGER DEFAULT 0,
      max_users INTEGER DEFAULT 1, max_leads_daily INTEGER, max_leads_monthly INTEGER,
      max_enrichments_daily INTEGER DEFAULT 0, max_enrichments_monthly INTEGER DEFAULT 0,
      max_address_validations_daily INTEGER DEFAULT 0, max_address_validations_monthly INTEGER DEFAULT 0,
      max_storage_mb INTEGER DEFAULT 100, max_saved_searches INTEGER DEFAULT 5, max_webhooks INTEGER DEFAULT 1,
      max_exports_daily INTEGER DEFAULT 10, api_access_enabled BOOLEAN DEFAULT false,
      priority_support BOOLEAN DEFAULT false, custom_branding BOOLEAN DEFAULT false,
      overage_lead_cents INTEGER DEFAULT 10, overage_enrichment_cents INTEGER DEFAULT 50,
      overage_validation_cents INTEGER DEFAULT 5, overage_user_cents INTEGER DEFAULT 1500,
      overage_storage_cents INTEGER DEFAULT 50, is_active BOOLEAN DEFAULT true, sort_order INTEGER DEFAULT 0,
      created_at TEXT DEFAULT CURRENT_TIMESTAMP, updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
      storage_enabled BOOLEAN DEFAULT false, third_party_storage_enabled BOOLEAN DEFAULT false);
    INSERT INTO subscription_plans (id, name, description, price_monthly_cents, price_yearly_cents, max_users,
      max_leads_daily, max_leads_monthly, max_enrichments_daily, max_enrichments_monthly,
      max_address_validations_daily, max_address_validations_monthly, max_storage_mb, max_webhooks,
      max_saved_searches, max_exports_daily, api_access_enabled, sort_order) VALUES
      ('free', 'Free', 'Get started with basic features', 0, 0, 1, 10, 50, 0, 0, 0, 0, 100, 0, 3, 5, false, 1),
      ('starter', 'Starter', 'Perfect for solo practitioners', 4900, 47000, 3, 50, 500, 10, 50, 10, 50, 500, 1, 10, 25, false, 3),
      ('pro', 'Professional', 'For growing law firms', 14900, 143000, 10, 200, 2000, 50, 250, 50, 250, 2048, 5, 50, 100, true, 4),
      ('enterprise', 'Enterprise', 'Unlimited access for large organizations', NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, true, 5);
  )SQL");
  // The table is not empty, so no seeding happens and no migration notice is printed. The
  // migration alone adds the missing columns and the dev plan and brings every plan to the
  // standard values.
  HarnessRun run = start(databases);
  EXPECT_EQ(run.out.find("Seeded"), std::string::npos);
  EXPECT_EQ(run.err.find("Migration notice"), std::string::npos) << run.err;
  EXPECT_EQ(plan_rows(databases.app), kStandardPlans);
  // schema_migrations holds exactly one name, the migration that ran.
  EXPECT_EQ(databases.app.scalar("SELECT string_agg(name, ',') FROM schema_migrations"),
            "standard_plan_presort_and_ai_limits");
  // A further start leaves the migrated rows as they are.
  start(databases);
  EXPECT_EQ(plan_rows(databases.app), kStandardPlans);
}

// Deleting only dev leaves the table non-empty, so no seed line appears, yet dev comes back with
// its standard row.
TEST(AppDatabaseMigration, ADeletedDeveloperPlanComesBack) {
  StartupDatabases databases;
  start(databases);
  databases.app.exec("DELETE FROM subscription_plans WHERE id = 'dev'");
  HarnessRun again = start(databases);
  EXPECT_EQ(again.out.find("Seeded"), std::string::npos);
  EXPECT_EQ(plan_rows(databases.app), kStandardPlans);
}

// Narrows used_bytes to INTEGER, as an older schema had it, and stores 2000000000, which fits in
// 32 bits.
TEST(AppDatabaseMigration, StoredBytesOfAnOlderTableBecome64Bits) {
  StartupDatabases databases;
  start(databases);
  // As an older schema left it: 32 bits.
  databases.app.exec_script(
      "ALTER TABLE storage_usage ALTER COLUMN used_bytes TYPE INTEGER;"
      "INSERT INTO tenants (id, name) VALUES ('t1', 'Firm');"
      "INSERT INTO storage_usage (tenant_id, id, used_bytes, file_count, created_at) VALUES ('t1', 's', 2000000000, 1, 'c')");
  // Start-up widens the column to bigint and keeps the stored value.
  start(databases);
  EXPECT_EQ(databases.app.scalar("SELECT data_type FROM information_schema.columns WHERE table_name = 'storage_usage' "
                                 "AND column_name = 'used_bytes'"),
            "bigint");
  EXPECT_EQ(databases.app.scalar("SELECT used_bytes FROM storage_usage"), "2000000000");
}

}  // namespace
