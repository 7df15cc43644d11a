// A tenant's outgoing e-mail settings in the table tenant_settings: one statement per
// operation on the database's pool, no lock of its own; safe from any thread. The two
// secrets are taken and given in their stored (encrypted) form.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "db/app_database.hpp"
#include "models/email_settings.hpp"

namespace email {

// The tenant's settings; a tenant without a row reads as provider none, disabled, no TLS
// and every other field null. Stored provider texts read leniently, NULL as none; a NULL
// enabled reads as false and a NULL smtp_use_tls as true.
std::expected<models::EmailSettings, db::AppDbError> get_email_settings(const db::AppDatabase& db,
                                                                        std::string_view tenant_id);

// Writes every field of `settings` but its secrets and updated_at in one statement, stamped
// now. Each secret column takes the stored form given, or keeps its value when none is
// given (a new row gets NULL there).
std::expected<void, db::AppDbError> save_email_settings(const db::AppDatabase& db, std::string_view tenant_id,
                                                        const models::EmailSettings& settings,
                                                        const std::optional<std::string>& stored_password,
                                                        const std::optional<std::string>& stored_api_key);

}  // namespace email
