// The columns of a user row and of a tenant row with its plan, and their readers: shared by
// the lookups of one user or tenant and the sign-in lookup that reads both in one row.
#pragma once

#include <string_view>

#include "db/pg_result.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace db {

// Of `users u` with `user_tenants ut` joined by kUserMembership: 12 columns.
inline constexpr std::string_view kUserColumns =
    "u.id, u.tenant_id, u.email, u.phone, u.password_hash, u.first_name, u.last_name,\n"
    "COALESCE(ut.role, u.role) as role, u.avatar_url, u.is_active, u.created_at, u.updated_at\n";
inline constexpr std::string_view kUserMembership =
    "LEFT JOIN user_tenants ut ON ut.user_id = u.id AND ut.tenant_id = u.tenant_id\n";

// Of `tenants t` with `subscription_plans p` joined by kPlanOfTenant: 27 columns.
inline constexpr std::string_view kTenantColumns =
    "t.id, t.name, t.address, t.usps_mailer_id, t.plan_id, t.plan_period_start, t.plan_period_end,\n"
    "t.stripe_customer_id, t.created_at, t.updated_at,\n"
    "p.name as plan_name, p.max_users, p.max_leads_daily, p.max_leads_monthly,\n"
    "p.max_enrichments_daily, p.max_enrichments_monthly,\n"
    "p.max_address_validations_daily, p.max_address_validations_monthly,\n"
    "p.max_storage_mb, p.max_saved_searches,\n"
    "p.max_webhooks, p.max_exports_daily, p.api_access_enabled,\n"
    "p.storage_enabled, p.third_party_storage_enabled,\n"
    "p.max_presorts_daily, p.max_presorts_monthly\n";
// A tenant without a stored plan id is shown as "free", so it is limited as "free" too.
inline constexpr std::string_view kPlanOfTenant =
    "LEFT JOIN subscription_plans p ON COALESCE(t.plan_id, 'free') = p.id\n";
inline constexpr int kUserColumnCount = 12;

// Provisioning reads its own rows, where a NULL is_active means the column's default.
models::User read_user(Row& r, bool null_is_active);
models::Tenant read_tenant(Row& r);

}  // namespace db
