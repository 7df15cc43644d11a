#include "auth/token_refresh.hpp"

#include <exception>
#include <string>
#include <thread>

#include "auth/current_session.hpp"
#include "core/console.hpp"

namespace auth {
namespace {

constexpr std::int64_t kRenewWithin = 300;  // seconds before expiry

// Ends the session it looked at, telling the interface first.
void end_session(app::AppHandle& handle, const std::string& examined) {
  if (!still_holds(*CURRENT_SESSION.lock(), examined)) return;
  handle.emit(kSessionExpired, nullptr);
  auto session = CURRENT_SESSION.lock();
  if (still_holds(*session, examined)) session->reset();
}

}  // namespace

bool still_holds(const std::optional<AuthSession>& stored, std::string_view access_token) {
  return stored && stored->access_token == access_token;
}

void check_session(app::AppHandle& handle, const AuthState& auth) {
  std::string examined;
  std::optional<std::string> refresh_token;
  UserInfo user;
  std::int64_t expires_at = 0;
  {
    auto session = CURRENT_SESSION.lock();
    if (!*session) return;
    examined = (*session)->access_token;
    refresh_token = (*session)->refresh_token;
    user = (*session)->user;
    expires_at = (*session)->expires_at;
  }
  if (expires_at - unix_now() > kRenewWithin) return;
  if (!refresh_token) return end_session(handle, examined);

  auto tokens = auth.refresh_token(*refresh_token);
  if (!tokens) return end_session(handle, examined);
  if (tokens->id_token) {
    // A token that does not verify keeps the user information the session had.
    if (auto fresh = auth.get_user_info(*tokens->id_token)) user = std::move(*fresh);
  }
  auto renewed = AuthSession::from_tokens(std::move(*tokens), std::move(user));
  {
    auto session = CURRENT_SESSION.lock();
    if (!still_holds(*session, examined)) return;
    *session = std::move(renewed);
  }
  handle.emit(kSessionRefreshed, nullptr);
}

void spawn_token_refresh_task(app::AppHandle& handle, std::shared_ptr<AuthState> auth,
                              std::chrono::milliseconds interval) {
  std::thread([&handle, auth = std::move(auth), interval] {
    for (;;) {
      std::this_thread::sleep_for(interval);
      try {
        check_session(handle, *auth);
      } catch (const std::exception& e) {
        // The task lives as long as the process; one bad round must not end either.
        core::print_error_line(std::string("[auth] session check failed: ") + e.what());
      }
    }
  }).detach();
}

}  // namespace auth
