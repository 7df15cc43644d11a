// The parts of an absolute URL as libcurl reads it, so checks of an address see the host
// that a request would really reach. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // IPv4 numbers in dotted form, IPv6 in brackets; empty when none
  std::string port;    // as written; empty when none
};

// nullopt when `url` is no URL libcurl can read.
std::optional<UrlParts> url_parts(std::string_view url);

}  // namespace core
