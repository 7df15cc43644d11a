/*
 * Reads the link origin from INVITE_URL_BASE and joins it with "/invite/" and an invitation's
 * token.
 */
#include "org/invitation_link.hpp"

#include "core/env_var.hpp"
#include "core/utf8.hpp"

namespace org {

std::optional<std::string> invite_url_base() {
  auto value = core::env_text("INVITE_URL_BASE");
  if (!value) return std::nullopt;
  std::string_view base = core::trim_white_space(*value);
  while (base.ends_with('/')) base.remove_suffix(1);
  if (base.empty()) return std::nullopt;
  return std::string(base);
}

std::string invitation_link(std::string_view base, std::string_view token) {
  return std::string(base) + "/invite/" + std::string(token);
}

}  // namespace org
