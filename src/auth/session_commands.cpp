/*
 * Implements the sign-in and session commands over the shared CURRENT_SESSION store. The session
 * query copies what it needs under the store's lock and refreshes an expired session with the lock
 * released. It stores the renewed session only while the store still holds the access token it
 * examined, and auth_get_session retries once when that check fails. Logout empties the store
 * first, then clears the window's site data, and calls the provider's sign-out only when a session
 * was held.
 */
#include "auth/session_commands.hpp"

#include "auth/current_session.hpp"
#include "auth/current_user.hpp"
#include "auth/sign_in.hpp"
#include "auth/token_refresh.hpp"
#include "command/app_handle.hpp"
#include "command/app_state.hpp"
#include "db/app_database.hpp"

namespace auth {
namespace {

using core::Json;

Json user_and_tenant(const std::pair<models::User, models::Tenant>& pair) {
  return Json{{"user", pair.first}, {"tenant", pair.second}};
}

// Who is signed in, re-provisioned; `stale` is set (and nothing stored) when the store
// stopped holding the session while it was being refreshed.
app::CommandResult session_query(const app::AppState& state, bool& stale) {
  UserInfo user;
  // After a refresh the prefix changes, so a provisioning failure then reads as a failed sync.
  std::string prefix = "Failed to get user: ";
  // A non-empty examined marks that a refresh is needed. It is also the token that still_holds
  // compares against later.
  std::string examined, refresh_token;
  {
    auto session = CURRENT_SESSION.lock();
    // No session is an answer of null, not an error.
    if (!*session) return Json(nullptr);
    // While the session is unexpired, its stored user is provisioned without any network call.
    if (unix_now() < (*session)->expires_at) {
      user = (*session)->user;
    } else if (!(*session)->refresh_token) {
      return Json(nullptr);  // the refresh task ends it
    } else {
      examined = (*session)->access_token;
      refresh_token = *(*session)->refresh_token;
    }
  }
  // The refresh and token verification run outside the lock, so other commands and the refresh
  // task are not blocked meanwhile.
  if (!examined.empty()) {
    auto tokens = state.auth_state->refresh_token(refresh_token);
    if (!tokens) return std::unexpected(tokens.error().text());
    // Unlike check_session, which keeps the old user information, a refresh without an identity
    // token fails this query.
    if (!tokens->id_token) return std::unexpected(std::string("No ID token in refresh response"));
    auto fresh = state.auth_state->get_user_info(*tokens->id_token);
    if (!fresh) return std::unexpected(fresh.error().text());
    user = *fresh;
    {
      auto session = CURRENT_SESSION.lock();
      // A sign-out or new sign-in during the refresh replaced the stored session; nothing is
      // written, and the caller asks again.
      if (!still_holds(*session, examined)) {
        stale = true;
        return Json(nullptr);
      }
      *session = AuthSession::from_tokens(std::move(*tokens), std::move(*fresh));
    }
    prefix = "Failed to sync user: ";
  }
  // Both paths provision as "member" and not self-registered, unlike sign-in, which derives these
  // from the token's roles and metadata.
  auto provisioned = provision(*state.app_db, user, "member", false);
  if (!provisioned) return std::unexpected(prefix + provisioned.error());
  return user_and_tenant(*provisioned);
}

}  // namespace

app::CommandResult auth_login(const app::Args&, app::CommandContext& context) {
  auto signed_in = sign_in(*context.handle, *context.state->auth_state, *context.state->app_db);
  if (!signed_in) return std::unexpected(signed_in.error());
  return user_and_tenant(*signed_in);
}

app::CommandResult auth_get_session(const app::Args&, app::CommandContext& context) {
  // A sign-out or a new sign-in during the refresh wins; then answer for what is stored now.
  bool stale = false;
  // The second query reads whatever is stored now. If that is also replaced mid-refresh, the
  // answer is null.
  auto answer = session_query(*context.state, stale);
  if (!stale) return answer;
  stale = false;
  answer = session_query(*context.state, stale);
  return stale ? Json(nullptr) : answer;
}

app::CommandResult auth_is_authenticated(const app::Args&, app::CommandContext&) {
  // Only whether a session is stored counts; an expired one still answers true until the refresh
  // task ends it.
  return Json(CURRENT_SESSION.lock()->has_value());
}

app::CommandResult auth_logout(const app::Args&, app::CommandContext& context) {
  std::optional<AuthSession> taken;
  {
    auto session = CURRENT_SESSION.lock();
    // A moved-from optional still holds a value, so the reset is what actually empties the store.
    taken = std::move(*session);
    session->reset();
  }
  // The next sign-in on this desktop must ask again, not reuse the provider's cookies,
  // even when no one was signed in (after a failed sign-in, say).
  if (context.handle) context.handle->clear_outside_data();
  // The provider's sign-out request is sent only when a session was actually taken.
  if (!taken) return Json(nullptr);
  // clear_session ignores the sign-out response, so a provider that cannot be reached does not
  // fail logout.
  context.state->auth_state->clear_session();
  return Json(nullptr);
}

app::CommandResult get_current_user(const app::Args&, app::CommandContext& context) {
  auto current = get_current_user_and_tenant(*context.state->app_db);
  if (!current) return std::unexpected(current.error());
  // The rows are re-read by id. A missing row answers null; a database error answers its text.
  auto user = context.state->app_db->get_user_by_id(current->first.id);
  if (!user) return std::unexpected(user.error().text());
  return *user ? Json(**user) : Json(nullptr);
}

app::CommandResult get_current_tenant(const app::Args&, app::CommandContext& context) {
  auto current = get_current_user_and_tenant(*context.state->app_db);
  if (!current) return std::unexpected(current.error());
  auto tenant = context.state->app_db->get_tenant_by_id(current->first.tenant_id);
  if (!tenant) return std::unexpected(tenant.error().text());
  return *tenant ? Json(**tenant) : Json(nullptr);
}

}  // namespace auth
