/*
 * Reads and writes subscription plans with SQL built from kPlanLimits, so column lists,
 * placeholders and row reading follow one order. The SELECT and INSERT texts are built once on
 * first use and then reused; updates send one statement per carried field, with each value bound
 * as a parameter.
 */
#include "dev/plan_store.hpp"

namespace dev {
namespace {

// "SELECT p.id, p.name, <the limits>, ... FROM subscription_plans p"
const std::string& plan_query() {
  static const std::string sql = [] {
    std::string s = "SELECT p.id, p.name";
    // Columns use the table's names, so the AI limit reads max_ai_generations_period.
    for (const auto& limit : kPlanLimits) s += ", p." + std::string(limit.column);
    s += ", p.storage_enabled, p.max_storage_mb,\n"
         "(SELECT COUNT(*) FROM tenants WHERE plan_id = p.id) as tenant_count\n"
         "FROM subscription_plans p";
    return s;
  }();
  return sql;
}

const std::string& insert_statement() {
  static const std::string sql = [] {
    std::string columns = "id, name", values = "$1, $2";
    int n = 2;
    for (const auto& limit : kPlanLimits) {
      columns += ", " + std::string(limit.column);
      values += ", $" + std::to_string(++n);
    }
    columns += ", storage_enabled, max_storage_mb";
    // n ends at 13 after the eleven limits, so id and name take $1 and $2, the limits $3 to $13,
    // storage_enabled $14 and max_storage_mb $15.
    values += ", $" + std::to_string(n + 1) + ", $" + std::to_string(n + 2);
    return "INSERT INTO subscription_plans (" + columns + ") VALUES (" + values + ")";
  }();
  return sql;
}

DevPlanInfo read_plan(db::Row& r) {
  DevPlanInfo plan{.id = r.text(0), .name = r.text(1)};
  int column = 2;
  // Limits sit at columns 2 to 12, then storage_enabled at 13, max_storage_mb at 14 and
  // tenant_count at 15, as plan_query selects them.
  for (auto& limit : plan.limits) limit = r.opt_i32(column++);
  plan.storage_enabled = r.opt_bool(column++);
  plan.max_storage_mb = r.opt_i32(column++);
  plan.tenant_count = r.i64(column);
  return plan;
}

// `column` comes from the fixed field table, never from a request.
DbResult<void> set_column(const db::AppDatabase& db, std::string_view column, db::Param value,
                          std::string_view plan_id) {
  return execute(db, "UPDATE subscription_plans SET " + std::string(column) + " = $1 WHERE id = $2",
                 {std::move(value), plan_id});
}

}  // namespace

DbResult<std::vector<DevPlanInfo>> list_plans(const db::AppDatabase& db) {
  // Plans come back ordered by name, and each row reads the tenant count from the subquery.
  return db::AppDatabase::all_rows(db.query(plan_query() + "\nORDER BY p.name"), read_plan);
}

DbResult<std::optional<DevPlanInfo>> get_plan(const db::AppDatabase& db, std::string_view plan_id) {
  return db.query_one(plan_query() + "\nWHERE p.id = $1", {plan_id}, read_plan);
}

DbResult<void> create_plan(const db::AppDatabase& db, std::string_view id, const DevCreatePlanRequest& request) {
  // Parameters must follow the insert's column order exactly.
  db::Params params{id, request.name};
  for (const auto& limit : request.limits) params.emplace_back(limit);
  // A missing storage_enabled is stored as false, not NULL.
  params.emplace_back(request.storage_enabled.value_or(false));
  params.emplace_back(request.max_storage_mb);
  return execute(db, insert_statement(), params);
}

DbResult<void> update_plan(const db::AppDatabase& db, const DevUpdatePlanRequest& request) {
  const std::string_view id = request.plan_id;
  // Each carried field is its own UPDATE; the first failure returns, and fields set before it stay
  // changed.
  if (request.name)
    if (auto done = set_column(db, "name", *request.name, id); !done) return done;
  for (std::size_t i = 0; i < kPlanLimitCount; ++i)
    if (request.limits[i])
      if (auto done = set_column(db, kPlanLimits[i].column, *request.limits[i], id); !done) return done;
  if (request.storage_enabled)
    if (auto done = set_column(db, "storage_enabled", *request.storage_enabled, id); !done) return done;
  if (request.max_storage_mb)
    if (auto done = set_column(db, "max_storage_mb", *request.max_storage_mb, id); !done) return done;
  return {};
}

DbResult<void> assign_plan(const db::AppDatabase& db, std::string_view tenant_id, std::string_view plan_id) {
  return execute(db, "UPDATE tenants SET plan_id = $1 WHERE id = $2", {plan_id, tenant_id});
}

}  // namespace dev
