/*
 * Reads a relay override from the environment, falling back to the published host.
 */
#include "email/relay_hosts.hpp"

#include <charconv>
#include <string_view>

#include "core/env_var.hpp"
#include "core/utf8.hpp"

namespace email {
namespace {

std::expected<RelayHost, std::string> relay(const char* setting, std::string_view published) {
  const auto value = core::env_text(setting);
  std::string_view text = value ? core::trim_white_space(*value) : std::string_view();
  // Unset or blank gives the published host on the default port 587.
  if (text.empty()) return RelayHost{std::string(published)};
  // The port follows the last colon; "localhost:2525" gives port 2525, while "localhost" keeps
  // 587.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return RelayHost{std::string(text)};
  long port = 0;
  const std::string_view digits = text.substr(colon + 1);
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // A leading colon, an empty or non-numeric port, trailing characters, or a port outside 1 to
  // 65535 is an error naming the setting.
  if (colon == 0 || error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
    return std::unexpected(std::string(setting) + " is not a host name with an optional port");
  return RelayHost{std::string(text.substr(0, colon)), port};
}

}  // namespace

std::expected<RelayHost, std::string> sendgrid_relay() { return relay("SENDGRID_SMTP_HOST", "smtp.sendgrid.net"); }
std::expected<RelayHost, std::string> mailgun_relay() { return relay("MAILGUN_SMTP_HOST", "smtp.mailgun.org"); }

}  // namespace email
