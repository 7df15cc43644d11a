/*
 * Holds the SQL behind the developer console's tenant views. kSummary selects each tenant with its
 * plan name and its member and claim counts. It serves both the paged search, through list_page
 * with kList, and the lookup by id, which appends a WHERE. Creation inserts one row with
 * timestamps, and an update runs one statement per field supplied.
 */
#include "dev/tenant_store.hpp"

#include "core/utc_time.hpp"

namespace dev {
namespace {

// The plan is left-joined, so tenants whose plan_id is null or unknown still appear, with a null
// plan name. The correlated counts give 0 for a tenant without members or claims.
constexpr std::string_view kSummary =
    "SELECT t.id, t.name, t.plan_id, p.name as plan_name, t.created_at,\n"
    "(SELECT COUNT(*) FROM user_tenants WHERE tenant_id = t.id) as user_count,\n"
    "(SELECT COUNT(*) FROM claimed_leads WHERE tenant_id = t.id) as claimed_count\n"
    "FROM tenants t\n"
    "LEFT JOIN subscription_plans p ON t.plan_id = p.id";

// count_where filters bare columns for the count, and page_where filters the t alias for the
// summary. Both must select the same tenants, or the total will disagree with the pages.
constexpr ListStatements kList{
    .count = "SELECT COUNT(*) FROM tenants",
    .count_where = "LOWER(name) LIKE $1",
    .page = kSummary,
    .page_where = "LOWER(t.name) LIKE $1",
    .order = "ORDER BY t.created_at DESC",
};

// Column positions follow kSummary's select list, so reordering one requires reordering the other.
DevTenantInfo read_tenant(db::Row& r) {
  return {.id = r.text(0),
          .name = r.text(1),
          .plan_id = r.opt_text(2),
          .plan_name = r.opt_text(3),
          .created_at = r.text(4),
          .user_count = r.i64(5),
          .claimed_leads_count = r.i64(6)};
}

}  // namespace

DbResult<std::pair<std::vector<DevTenantInfo>, std::int64_t>> list_tenants(
    const db::AppDatabase& db, const ListQuery& query) {
  return list_page(db, query, kList, read_tenant);
}

DbResult<std::optional<DevTenantInfo>> get_tenant(const db::AppDatabase& db,
                                                                        std::string_view tenant_id) {
  // The WHERE is appended after the join. An unknown id yields no row and so an empty optional.
  return db.query_one(std::string(kSummary) + "\nWHERE t.id = $1", {tenant_id}, read_tenant);
}

DbResult<void> create_tenant(const db::AppDatabase& db, std::string_view id,
                                                  const DevCreateTenantRequest& request) {
  // One timestamp fills both columns, so a new tenant's created_at equals its updated_at.
  const std::string now = core::now_rfc3339();
  return execute(db,
             "INSERT INTO tenants (id, name, plan_id, created_at, updated_at) VALUES ($1, $2, $3, $4, $5)",
             {id, request.name, request.plan_id.value_or(std::string(kDefaultPlanId)), now, now});
}

DbResult<void> update_tenant(const db::AppDatabase& db, const DevUpdateTenantRequest& request) {
  // The name and the plan are separate statements, so a failed plan update keeps the new name.
  // Neither statement sets updated_at.
  if (request.name)
    if (auto done = execute(db, "UPDATE tenants SET name = $1 WHERE id = $2", {*request.name, request.tenant_id}); !done)
      return done;
  if (request.plan_id)
    if (auto done = execute(db, "UPDATE tenants SET plan_id = $1 WHERE id = $2", {*request.plan_id, request.tenant_id});
        !done)
      return done;
  return {};
}

}  // namespace dev
