// The one capability of the program: which shell commands ("plugin:<family>|<name>") a
// page may call, from which windows, and only from the program's own local pages. Program
// commands need no grant but are refused to pages that are not local.
// Pure; the table is built once and read-only, so any thread may call these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kAuthWindow = "auth-login";

// "plugin:" addresses a shell command; anything else names a program command.
bool is_shell_address(std::string_view address);

// Every granted address, e.g. "plugin:fs|write_file", in table order.
const std::vector<std::string>& granted_commands();
bool is_granted(std::string_view address);

// "Command <address> not allowed by ACL".
std::string acl_refusal(std::string_view address);

// The refusal for a call from a page of window `window_label`, or nullopt when allowed. The
// sign-in window gets the app, event, path and window queries only.
std::optional<std::string> check_call(std::string_view address, std::string_view window_label,
                                      bool local_page);

// The opener's scope: URLs that begin "mailto:", "tel:", "http://" or "https://"; a mailto:
// URL that names a file to attach is outside it.
bool opener_allows(std::string_view url);
// "Not allowed to open url <url>".
std::string url_refusal(std::string_view url);

}  // namespace shell
