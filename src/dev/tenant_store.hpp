// The developer console's statements on tenants: the summary with plan name, membership and
// claim counts, the paged search by name, creation and edits. Each statement commits on its
// own. Safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/app_database.hpp"
#include "dev/listing.hpp"
#include "dev/store_support.hpp"
#include "dev/tenant_records.hpp"

namespace dev {

// The plan a tenant gets when it is created without one.
inline constexpr std::string_view kDefaultPlanId = "free";

// The page of tenants matching the name search, newest first, and the count of all matches.
DbResult<std::pair<std::vector<DevTenantInfo>, std::int64_t>> list_tenants(
    const db::AppDatabase& db, const ListQuery& query);
DbResult<std::optional<DevTenantInfo>> get_tenant(const db::AppDatabase& db,
                                                                        std::string_view tenant_id);
// Inserts the tenant under `id`, created now, on `plan_id` or else kDefaultPlanId.
DbResult<void> create_tenant(const db::AppDatabase& db, std::string_view id,
                                                  const DevCreateTenantRequest& request);
// The name, then the plan, each when the request carries it.
DbResult<void> update_tenant(const db::AppDatabase& db, const DevUpdateTenantRequest& request);

}  // namespace dev
