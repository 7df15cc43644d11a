// Tenants created by their users and the memberships of users in tenants (user_tenants):
// adding or rewriting a membership, moving the primary flag with the current tenant, and the
// lists of a user's memberships and of a tenant's members. The writes run on a connection
// the caller holds inside its transaction; no lock of its own, safe from any thread.
#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"
#include "models/user_tenant.hpp"

namespace org {

template <class T>
using DbResult = std::expected<T, db::AppDbError>;

// Stores a tenant of that name (as given) on plan "free", created and updated now, and gives
// it as written: no plan attached.
DbResult<models::Tenant> create_tenant(db::PgConnection& connection, std::string_view name);

// Adds the user to the tenant with the role text as given, or rewrites the existing
// membership of the pair (role, primary flag, joined now; its id stays). A primary one first
// clears the user's other primary flags. Gives the membership with the tenant's name (empty
// when the tenant has no row).
DbResult<models::UserTenant> add_user_to_tenant(db::PgConnection& connection, std::string_view user_id,
                                                std::string_view tenant_id, std::string_view role, bool primary);

// Makes the user's membership in the tenant its only primary one and the tenant its current
// one (the user's updated_at now). False, with nothing changed, when the user has no
// membership there. Locks the user's row first, so switches of one user wait for each other.
DbResult<bool> set_primary_tenant(db::PgConnection& connection, std::string_view user_id, std::string_view tenant_id);

// The user's memberships, the primary one first, then oldest join first.
DbResult<std::vector<models::UserTenant>> get_user_tenants(const db::AppDatabase& db, std::string_view user_id);

// The tenant's members by first and last name, each with its role in this tenant (its own
// current tenant in tenant_id), active or not.
DbResult<std::vector<models::User>> get_team_members(const db::AppDatabase& db, std::string_view tenant_id);

}  // namespace org
