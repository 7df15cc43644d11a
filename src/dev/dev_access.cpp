/*
 * Parses the DEVELOPER_EMAILS list and tests a session against it. verify_dev_access reads the
 * setting anew and locks the current session on each call, then hands both to check_dev_access.
 */
#include "dev/dev_access.hpp"

#include <algorithm>

#include "auth/current_session.hpp"
#include "core/env_var.hpp"
#include "core/lower_case.hpp"

namespace dev {
namespace {

std::string_view trim(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // first was found, so find_last_not_of cannot be npos here.
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<std::string> developer_emails(std::string_view setting) {
  std::vector<std::string> out;
  while (true) {
    auto comma = setting.find(',');
    auto entry = trim(setting.substr(0, comma));
    if (!entry.empty()) out.push_back(core::to_lower_unicode(entry));
    if (comma == std::string_view::npos) break;
    setting.remove_prefix(comma + 1);
  }
  return out;
}

std::expected<std::string, std::string> check_dev_access(const std::optional<auth::AuthSession>& session,
                                                         const std::vector<std::string>& developers) {
  if (!session) return std::unexpected(std::string("Not authenticated"));
  const auto& user = session->user;
  if (!user.email) return std::unexpected(std::string("No email in session"));
  // Anyone can register an address at the provider; only one it has verified counts.
  const bool listed = std::find(developers.begin(), developers.end(), core::to_lower_unicode(*user.email)) !=
                      developers.end();
  // An unset email_verified fails like false; the address is compared lower-cased against the
  // entries.
  if (user.email_verified != true || !listed) return std::unexpected(std::string("Access denied: Dev account required"));
  return *user.email;
}

std::expected<std::string, std::string> verify_dev_access() {
  const auto developers = developer_emails(core::env_text("DEVELOPER_EMAILS").value_or(""));
  // The lock guard lives until the return, so the session stays locked while it is compared.
  auto session = auth::CURRENT_SESSION.lock();
  return check_dev_access(*session, developers);
}

}  // namespace dev
