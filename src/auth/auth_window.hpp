// The sign-in window: the provider's pages in a second window of the program, whose
// navigation hook catches the redirect to the callback address before it loads and hands
// its code and state (or the provider's error) to the waiting sign-in. open_auth_window()
// blocks its caller until then; any thread but the window system's may call it.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "auth/auth_error.hpp"
#include "command/app_handle.hpp"

namespace auth {

inline constexpr std::string_view kAuthWindowLabel = "auth-login";
inline constexpr std::string_view kAuthWindowTitle = "Sign in to Zizivido";
inline constexpr std::string_view kWindowAlreadyOpen = "Login window already open";

struct CallbackCode {
  std::string code;
  std::string state;
};

// What a redirect to the callback carries: code and state when both are present, else the
// "error" parameter, else "unknown". The query is form-decoded; the last of repeated names
// counts.
std::expected<CallbackCode, std::string> read_callback(std::string_view url);

// Opens the window on `auth_url` and waits, without a time limit, for the redirect to
// `redirect_uri`, then closes the window whatever the redirect carried. Fails with
// OAuthFlow (kWindowAlreadyOpen, "Invalid auth URL: ...", the provider's error,
// "Login cancelled — window was closed") or CallbackServer ("Failed to open auth window: ...").
std::expected<CallbackCode, AuthError> open_auth_window(app::AppHandle& handle, const std::string& auth_url,
                                                        const std::string& redirect_uri);

}  // namespace auth
