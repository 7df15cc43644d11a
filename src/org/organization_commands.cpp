/*
 * Each command first resolves the signed-in user and current tenant, answers that lookup's error
 * text unchanged, and only then calls the membership store. Creating an organization and switching
 * tenants write through db::in_transaction on one connection. The two lists read straight from the
 * database. answer turns a store result into JSON or its error text.
 */
#include "org/organization_commands.hpp"

#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "db/transaction.hpp"
#include "org/membership_store.hpp"

namespace org {
namespace {

using app::CommandResult;

// This one text covers two cases: the user has no membership in the tenant, or the tenant row is
// gone after the switch.
constexpr std::string_view kTenantNotFound = "Tenant not found";

// A database error becomes its text; a value becomes JSON through T's own conversion.
template <class T>
CommandResult answer(const DbResult<T>& result) {
  if (!result) return std::unexpected(result.error().text());
  return core::Json(*result);
}

}  // namespace

CommandResult create_organization_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const std::string name = args.text("name");
  // The tenant and its first membership together: never a tenant without members.
  return answer(db::in_transaction(db, [&](db::PgConnection& c) -> DbResult<models::Tenant> {
    auto tenant = create_tenant(c, name);
    if (!tenant) return tenant;
    // The primary flag is false, so the user's primary membership and current tenant stay as they
    // were.
    if (auto added = add_user_to_tenant(c, current->first.id, tenant->id, "admin", false); !added)
      return std::unexpected(added.error());
    return tenant;
  }));
}

CommandResult get_user_tenants_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  return answer(get_user_tenants(db, current->first.id));
}

CommandResult switch_tenant_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const std::string tenant_id = args.text("tenantId");
  // The flags and the current tenant move together: never two primary memberships.
  auto switched = db::in_transaction(
      db, [&](db::PgConnection& c) { return set_primary_tenant(c, current->first.id, tenant_id); });
  if (!switched) return std::unexpected(switched.error().text());
  // False means the user has no membership in that tenant, and set_primary_tenant changed nothing.
  if (!*switched) return std::unexpected(std::string(kTenantNotFound));
  // The tenant is read after the transaction, through the database rather than the switch's
  // connection.
  auto tenant = db.get_tenant_by_id(tenant_id);
  if (!tenant) return std::unexpected(tenant.error().text());
  if (!*tenant) return std::unexpected(std::string(kTenantNotFound));
  return core::Json(**tenant);
}

CommandResult get_team_members_command(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // Only the current tenant's members are listed, never those of the user's other memberships.
  return answer(get_team_members(db, current->second.id));
}

}  // namespace org
