/*
 * Runs each data migration whose name is not yet in schema_migrations, then records the name with
 * the current time.
 */
#include "db/data_migrations.hpp"

#include "core/utc_time.hpp"
#include "db/statement_runner.hpp"

namespace db {
namespace {

constexpr std::string_view kLabel = "Migration notice: ";
constexpr std::string_view kIsApplied = "SELECT COUNT(*) FROM schema_migrations WHERE name = $1";
constexpr std::string_view kRecord =
    "INSERT INTO schema_migrations (name, applied_at) VALUES ($1, $2) ON CONFLICT DO NOTHING";

}  // namespace

void apply_data_migrations(PgPool& pool, const std::vector<scripts::DataMigration>& migrations) {
  for (const auto& migration : migrations) {
    auto applied = pool.query(kIsApplied, {migration.name});
    if (!applied) {
      print_notice(kLabel, applied.error().message, kIsApplied);
      continue;
    }
    Row row(*applied, 0);
    // A count that cannot be read also skips the migration, as if it were applied.
    if (row.i64(0) != 0 || row.error()) continue;
    if (run_statements(pool, migration.script, kLabel) != 0) continue;
    // ON CONFLICT DO NOTHING makes a second record of the same name harmless.
    if (auto recorded = pool.query(kRecord, {migration.name, core::now_rfc3339()}); !recorded)
      print_notice(kLabel, recorded.error().message, kRecord);
  }
}

}  // namespace db
