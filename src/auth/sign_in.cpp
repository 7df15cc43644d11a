/*
 * Runs the sign-in and the provisioning it shares with the session query. sign_in gets the
 * authorization URL, waits in the sign-in window for the redirect's code and state, and hands them
 * to complete_sign_in. That step exchanges the code, verifies the identity token, and provisions
 * the local user and tenant. It stores the session only after provisioning succeeds, so a failed
 * provisioning leaves nothing stored. Every failure after the window step clears the window's site
 * data, except a refusal because another sign-in's window is open.
 */
#include "auth/sign_in.hpp"

#include <algorithm>

#include "auth/auth_window.hpp"
#include "auth/current_session.hpp"
#include "core/console.hpp"

namespace auth {

std::string role_from(const std::vector<std::string>& roles) {
  const auto has = [&](std::string_view role) { return std::find(roles.begin(), roles.end(), role) != roles.end(); };
  // "admin" is checked first, so roles {"viewer", "admin"} give "admin".
  if (has("admin")) return "admin";
  if (has("viewer")) return "viewer";
  return "member";
}

bool self_registered_from(const std::map<std::string, std::string>& metadata) {
  auto it = metadata.find("self_registered");
  // An absent key counts as self-registered. "false", "TRUE" or "" all give false.
  return it == metadata.end() || it->second == "true";
}

std::string provisioning_failure_text(const db::AppDbError& error) {
  // NotFound text reaches the user unchanged. Any other database error goes to the log in full and
  // is replaced by a generic sentence.
  if (error.kind() == db::AppDbError::Kind::NotFound) return error.text();
  core::print_error_line("[auth] Provisioning the signed-in user failed: " + error.text());
  return "The account could not be saved in the database (the details are in the log)";
}

std::expected<std::pair<models::User, models::Tenant>, std::string> provision(
    const db::AppDatabase& db, const UserInfo& user, std::string_view role, bool self_registered) {
  // An absent email_verified is passed as false.
  auto provisioned = db.sync_user_from_auth_provider(
      user.sub, user.email.value_or(std::string()), user.given_name.value_or("Unknown"),
      user.family_name.value_or("User"), role, user.org_id, user.company_name, self_registered,
      user.email_verified.value_or(false));
  if (!provisioned) return std::unexpected(provisioning_failure_text(provisioned.error()));
  return std::move(*provisioned);
}

namespace {

// What follows the provider's redirect: tokens, identity, provisioning and the session.
std::expected<std::pair<models::User, models::Tenant>, std::string> complete_sign_in(AuthState& auth,
                                                                                     const db::AppDatabase& db,
                                                                                     const CallbackCode& callback) {
  // exchange_code rejects a state that does not match the one from get_auth_url, or a missing PKCE
  // verifier.
  auto tokens = auth.exchange_code(callback.code, callback.state);
  if (!tokens) return std::unexpected(tokens.error().text());
  if (!tokens->id_token) return std::unexpected(std::string("No ID token in response"));
  auto user = auth.get_user_info(*tokens->id_token);
  if (!user) return std::unexpected(user.error().text());

  // Role and self-registration come from the token's roles and metadata, unlike the session
  // query's fixed "member".
  auto provisioned = provision(db, *user, role_from(user->roles), self_registered_from(user->metadata));
  if (!provisioned) return std::unexpected("Failed to sync user: " + provisioned.error());

  auto session = AuthSession::from_tokens(std::move(*tokens), std::move(*user));
  *CURRENT_SESSION.lock() = std::move(session);
  return std::move(*provisioned);
}

}  // namespace

std::expected<std::pair<models::User, models::Tenant>, std::string> sign_in(app::AppHandle& handle, AuthState& auth,
                                                                            const db::AppDatabase& db) {
  auto url = auth.get_auth_url();
  if (!url) return std::unexpected(url.error().text());
  // A sign-in that does not end signed in leaves no provider session behind for the next
  // person at this desk, except while another sign-in's window still uses it.
  auto callback = open_auth_window(handle, *url, auth.config.redirect_uri);
  if (!callback) {
    // A window already open belongs to another sign-in in progress, so its cookies must stay.
    if (callback.error().detail != kWindowAlreadyOpen) handle.clear_outside_data();
    return std::unexpected(callback.error().text());
  }
  auto signed_in = complete_sign_in(auth, db, *callback);
  // A failed exchange, verification or provisioning after the window closed also clears its site
  // data.
  if (!signed_in) handle.clear_outside_data();
  return signed_in;
}

}  // namespace auth
