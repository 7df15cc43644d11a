// The user and tenant lookups and usage metering on a connection the caller holds, so that a
// transaction can read back its own writes and count within itself. The caller's thread uses the connection alone.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "db/app_db_error.hpp"
#include "db/pg_connection.hpp"
#include "db/usage.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace db {

// One statement on `connection`; a failure is AppDbError::Database.
std::expected<PgResult, AppDbError> exec_on(PgConnection& connection, std::string_view sql, const Params& params = {});

// The user lookup, but a NULL is_active reads as true.
std::expected<std::optional<models::User>, AppDbError> get_user_by_id_internal(PgConnection& connection,
                                                                              std::string_view user_id);
// The tenant lookup: the same record as AppDatabase::get_tenant_by_id.
std::expected<std::optional<models::Tenant>, AppDbError> get_tenant_by_id_internal(PgConnection& connection,
                                                                                  std::string_view tenant_id);

// AppDatabase::get_usage_today (monthly false) or get_usage_this_month on `connection`.
std::expected<std::int32_t, AppDbError> get_usage_internal(PgConnection& connection, std::string_view tenant_id,
                                                          std::string_view event_type, bool monthly);

// AppDatabase::record_usage_event on `connection`.
std::expected<std::string, AppDbError> record_usage_event_internal(PgConnection& connection,
                                                                  std::string_view tenant_id,
                                                                  const std::optional<std::string>& user_id,
                                                                  std::string_view event_type, std::int32_t quantity);

}  // namespace db
