// The descriptive fields that the settings screens edit: a tenant's name and address, its
// USPS Mailer ID, and a user's own first and last name. Each write is one update statement
// that also sets updated_at to now; whether a row matched is not looked at. No lock of its
// own; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "db/app_database.hpp"

namespace org {

std::expected<void, db::AppDbError> update_tenant_details(const db::AppDatabase& db, std::string_view tenant_id,
                                                          std::string_view name,
                                                          const std::optional<std::string>& address);
std::expected<void, db::AppDbError> update_tenant_mailer_id(const db::AppDatabase& db, std::string_view tenant_id,
                                                            const std::optional<std::string>& mailer_id);
std::expected<void, db::AppDbError> update_user_profile(const db::AppDatabase& db, std::string_view user_id,
                                                        std::string_view first_name, std::string_view last_name);

}  // namespace org
