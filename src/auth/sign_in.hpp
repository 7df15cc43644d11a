// The sign-in: the authorization-code flow with PKCE in the sign-in window, the code
// exchange, the identity token, provisioning of the local user and tenant, and the new
// session. Also the provisioning inputs that the session query shares. Safe from any
// thread but the window system's (the sign-in waits for its window).
#pragma once

#include <expected>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "auth/auth_state.hpp"
#include "auth/records.hpp"
#include "command/app_handle.hpp"
#include "db/app_database.hpp"
#include "models/tenant.hpp"
#include "models/user.hpp"

namespace auth {

// "admin" when the roles hold "admin", else "viewer" when they hold "viewer", else "member".
std::string role_from(const std::vector<std::string>& roles);
// True unless the metadata's "self_registered" is present and not exactly "true".
bool self_registered_from(const std::map<std::string, std::string>& metadata);

// The text a sign-in shows for a provisioning failure: "Record not found" as it is; a
// database failure as a plain sentence, its detail (statement, constraint) going to the log.
std::string provisioning_failure_text(const db::AppDbError& error);

// Provisions `user`: a missing e-mail is passed as empty (the database stores its placeholder
// for a new user) and missing names as "Unknown" and "User". Fails with
// provisioning_failure_text().
std::expected<std::pair<models::User, models::Tenant>, std::string> provision(
    const db::AppDatabase& db, const UserInfo& user, std::string_view role, bool self_registered);

// Signs a user in and stores the session; the user and tenant, or the error text. A sign-in
// that fails (but for one refused because another's window is open) forgets the sign-in
// window's cookies and site data.
std::expected<std::pair<models::User, models::Tenant>, std::string> sign_in(app::AppHandle& handle, AuthState& auth,
                                                                            const db::AppDatabase& db);

}  // namespace auth
