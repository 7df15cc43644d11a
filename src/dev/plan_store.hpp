// The developer console's statements on subscription_plans and on the plan of a tenant. Each
// statement commits on its own; an update of several fields is several statements, so a
// failure half-way keeps the fields written before it. Safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "dev/plan_records.hpp"
#include "dev/store_support.hpp"

namespace dev {

// Every plan, ordered by name, with the number of tenants on it.
DbResult<std::vector<DevPlanInfo>> list_plans(const db::AppDatabase& db);
// The plan with that id, or none.
DbResult<std::optional<DevPlanInfo>> get_plan(const db::AppDatabase& db, std::string_view plan_id);
// Inserts the plan under `id`; every limit column is written, so one left out is NULL.
DbResult<void> create_plan(const db::AppDatabase& db, std::string_view id, const DevCreatePlanRequest& request);
// One UPDATE per field the request carries; a plan id that names no plan changes nothing.
DbResult<void> update_plan(const db::AppDatabase& db, const DevUpdatePlanRequest& request);
// Puts the tenant on the plan; an unknown tenant changes nothing, an unknown plan is refused.
DbResult<void> assign_plan(const db::AppDatabase& db, std::string_view tenant_id, std::string_view plan_id);

}  // namespace dev
