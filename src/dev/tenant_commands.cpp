/*
 * Exposes the tenant store as developer console commands, each wrapped in developer_only. Reads go
 * straight to list_tenants or get_tenant. Create and update first write, then read the tenant back
 * through written_then, so the answer shows the stored row.
 */
#include "dev/tenant_commands.hpp"

#include "command/app_state.hpp"
#include "dev/guard.hpp"
#include "dev/tenant_store.hpp"

namespace dev {

using app::CommandResult;

CommandResult dev_list_tenants(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    // list_query turns the three optional arguments into the store query. The total counts every
    // match, not just this page.
    auto page = list_tenants(*context.state->app_db,
                             list_query(args.opt_i32("limit"), args.opt_i32("offset"), args.opt_text("search")));
    if (!page) return std::unexpected(page.error().text());
    return core::Json{{"tenants", core::json_array(page->first)}, {"total", page->second}};
  });
}

CommandResult dev_get_tenant(const app::Args& args, app::CommandContext& context) {
  return developer_only(
      [&] { return record_or(get_tenant(*context.state->app_db, args.text("tenantId")), "Tenant not found"); });
}

CommandResult dev_create_tenant(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    // The id from with_new_id is used both for the insert and for the read-back.
    return with_new_id([&](const std::string& id) {
      const auto& db = *context.state->app_db;
      return written_then(create_tenant(db, id, args.record<DevCreateTenantRequest>("request")),
                          [&] { return get_tenant(db, id); }, "Tenant not found after creation");
    });
  });
}

CommandResult dev_update_tenant(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    const auto& db = *context.state->app_db;
    // The request is read once, so the update and the read-back name the same tenant_id.
    const auto request = args.record<DevUpdateTenantRequest>("request");
    // An unknown tenant_id makes the updates touch no row, so only the read-back finds that the
    // tenant is missing.
    return written_then(update_tenant(db, request), [&] { return get_tenant(db, request.tenant_id); },
                        "Tenant not found after update");
  });
}

}  // namespace dev
