/*
 * Parses one header mailbox. parse_mailbox trims blanks and tabs and splits at the last '<'.
 * Without one, the whole text must be an address. With one, the text must end in '>', the part
 * before is the display name and the part inside is the address. An address needs text on both
 * sides of its last '@', a dot-atom local part, and ASCII labels of letters, digits and hyphens.
 */
#include "email/mailbox.hpp"

#include "core/utf8.hpp"

namespace email {
namespace {

constexpr std::string_view kMissing = "Missing domain or user";
constexpr std::string_view kInvalidUser = "Invalid email user";
constexpr std::string_view kInvalidDomain = "Invalid email domain";
constexpr std::string_view kInvalidInput = "Invalid input found";

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// RFC 5322 atext.
bool is_atext(char c) { return is_alnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool valid_local_part(std::string_view local) {
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  for (char c : local)
    if (c != '.' && !is_atext(c)) return false;
  return true;
}

bool valid_domain(std::string_view domain) {
  if (domain.size() > 253) return false;
  std::size_t start = 0;
  // Walks the dot-separated labels; a leading, trailing or doubled dot yields an empty label and
  // fails, e.g. "example.com.".
  while (start <= domain.size()) {
    std::size_t end = domain.find('.', start);
    if (end == std::string_view::npos) end = domain.size();
    std::string_view label = domain.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!is_alnum(c) && c != '-') return false;
    start = end + 1;
  }
  return true;
}

std::expected<std::string, std::string> parse_address(std::string_view text) {
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return std::unexpected(std::string(kMissing));
  if (!valid_local_part(text.substr(0, at))) return std::unexpected(std::string(kInvalidUser));
  if (!valid_domain(text.substr(at + 1))) return std::unexpected(std::string(kInvalidDomain));
  return std::string(text);
}

// A display name: a quoted string, or a phrase without the characters that end one.
std::expected<std::optional<std::string>, std::string> parse_name(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (!core::is_valid_utf8(text)) return std::unexpected(std::string(kInvalidInput));
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::unexpected(std::string(kInvalidInput));
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string name;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      char c = text[i];
      // A backslash escapes the next character unless that character is the closing quote; a bare
      // quote, or a backslash just before the closing quote, is refused.
      if (c == '\\' && i + 2 < text.size()) c = text[++i];
      else if (c == '"' || c == '\\') return std::unexpected(std::string(kInvalidInput));
      name += c;
    }
    return name;
  }
  // An unquoted name may not hold specials, so "Doe, Jane" is refused.
  for (char c : text)
    if (std::string_view("()<>[]:;@\\,\"").find(c) != std::string_view::npos)
      return std::unexpected(std::string(kInvalidInput));
  return std::string(text);
}

}  // namespace

std::expected<Mailbox, std::string> parse_mailbox(std::string_view text) {
  text = trimmed(text);
  const std::size_t open = text.rfind('<');
  if (open == std::string_view::npos) {
    auto address = parse_address(text);
    if (!address) return std::unexpected(address.error());
    return Mailbox{std::nullopt, std::move(*address)};
  }
  // Text after the '>', or a '<' with no closing '>', gives "Invalid input found".
  if (!text.ends_with('>')) return std::unexpected(std::string(kInvalidInput));
  auto name = parse_name(trimmed(text.substr(0, open)));
  if (!name) return std::unexpected(name.error());
  auto address = parse_address(text.substr(open + 1, text.size() - open - 2));
  if (!address) return std::unexpected(address.error());
  return Mailbox{std::move(*name), std::move(*address)};
}

}  // namespace email
