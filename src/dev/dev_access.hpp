// The developer access check: only a signed-in user whose verified e-mail address is one of
// DEVELOPER_EMAILS passes. It guards every developer command. Safe from any thread; it
// holds the session lock only while it compares.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/records.hpp"

namespace dev {

// The entries of a DEVELOPER_EMAILS value: split at commas, trimmed, in lower case, empty
// ones dropped.
std::vector<std::string> developer_emails(std::string_view setting);

// The session's e-mail address (in its own letter case) when it passes; otherwise
// "Not authenticated", "No email in session" or "Access denied: Dev account required".
std::expected<std::string, std::string> check_dev_access(const std::optional<auth::AuthSession>& session,
                                                         const std::vector<std::string>& developers);

// check_dev_access against the current session and the DEVELOPER_EMAILS read now.
std::expected<std::string, std::string> verify_dev_access();

}  // namespace dev
