/*
 * Checks a webhook address by its text alone: first the scheme prefix, then the host that
 * core::url_parts finds. That host is classed as loopback or link-local from a numeric IPv4 or
 * IPv6 form, or from the localhost names. Host names are never resolved, so only literal addresses
 * and localhost names get a class.
 */
#include "webhooks/url_rule.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <optional>

#include "core/url_parts.hpp"

namespace webhooks {
namespace {

// The host a request would reach: IPv4 numbers written out, IPv6 without its brackets.
std::optional<std::string> host_of(std::string_view url) {
  auto parts = core::url_parts(url);
  if (!parts) return std::nullopt;
  std::string host = std::move(parts->host);
  // Only a bracketed host is unwrapped, so inet_pton sees "::1" for a host written "[::1]".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

struct Address {
  bool loopback = false;
  bool link_local = false;
};

Address classify(const std::string& host) {
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET, host.c_str(), bytes.data()) == 1)
    return {bytes[0] == 127, bytes[0] == 169 && bytes[1] == 254};
  if (inet_pton(AF_INET6, host.c_str(), bytes.data()) == 1) {
    constexpr std::array<unsigned char, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin()))
      return {bytes[12] == 127, bytes[12] == 169 && bytes[13] == 254};
    const std::array<unsigned char, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // fe80::/10 means a first byte of 0xfe and a second byte whose top two bits are 10: fe80::1
    // (0x80) and febf:: (0xbf) are link-local, fec0:: (0xc0) is not.
    return {bytes == kLoopback, bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80};
  }
  // Any other text is a name; only "localhost" and names ending in ".localhost" count as this
  // machine, compared exactly as written.
  return {host == "localhost" || host.ends_with(".localhost"), false};
}

}  // namespace

std::expected<void, std::string> check_webhook_url(std::string_view url) {
  const bool plain = url.starts_with("http://");
  if (!plain && !url.starts_with("https://")) return std::unexpected("Invalid URL format. Must start with http:// or https://");
  auto host = host_of(url);
  if (!host || host->empty()) return std::unexpected("Invalid URL: it names no host");
  const Address address = classify(*host);
  if (address.link_local) return std::unexpected("Invalid URL: link-local addresses are not allowed");
  if (plain && !address.loopback)
    return std::unexpected("Invalid URL: plain http is allowed only to this machine (localhost); use https");
  return {};
}

}  // namespace webhooks
