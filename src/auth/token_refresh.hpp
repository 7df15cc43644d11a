// Keeps the signed-in session alive: a background task looks at the session every 30
// seconds and renews it with its refresh token once 300 seconds or less remain, telling the
// interface "auth:session-refreshed" or, when it cannot be renewed, "auth:session-expired"
// (payload null) and ending it. The store is replaced or emptied only while it still holds
// the session that was looked at, so a sign-out or a new sign-in meanwhile wins.
// The task runs on a thread of its own for the life of the process.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "auth/auth_state.hpp"
#include "auth/records.hpp"
#include "command/app_handle.hpp"

namespace auth {

inline constexpr std::string_view kSessionRefreshed = "auth:session-refreshed";
inline constexpr std::string_view kSessionExpired = "auth:session-expired";

// Whether the store's content is still the session whose access token is `access_token`.
bool still_holds(const std::optional<AuthSession>& stored, std::string_view access_token);

// One look at the session, with the renewal or the end it calls for.
void check_session(app::AppHandle& handle, const AuthState& auth);

// Starts the task and returns at once; the task is never stopped.
void spawn_token_refresh_task(app::AppHandle& handle, std::shared_ptr<AuthState> auth,
                              std::chrono::milliseconds interval = std::chrono::seconds(30));

}  // namespace auth
