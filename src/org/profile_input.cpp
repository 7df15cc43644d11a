/*
 * Every check trims with core::trim_white_space before testing. Lengths are counted with
 * core::code_point_count, so the limits are in code points, not bytes. The refusal texts are the
 * messages the commands answer as they stand.
 */
#include "org/profile_input.hpp"

#include <algorithm>

#include "core/utf8.hpp"

namespace org {
namespace {

// Code points: "é" counts as one character toward these limits, though it takes two bytes in
// UTF-8.
constexpr std::size_t kMaxOrganizationName = 200;
constexpr std::size_t kMaxPersonName = 100;

std::string trimmed(std::string_view text) { return std::string(core::trim_white_space(text)); }

bool longer_than(std::string_view text, std::size_t characters) { return core::code_point_count(text) > characters; }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Checked<std::string> organization_name(std::string_view name) {
  std::string value = trimmed(name);
  // Blank input is refused before its length is checked.
  if (value.empty()) return std::unexpected(std::string("Organization name is required"));
  if (longer_than(value, kMaxOrganizationName))
    return std::unexpected(std::string("Organization name cannot exceed 200 characters"));
  return value;
}

std::optional<std::string> optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string value = trimmed(*text);
  if (value.empty()) return std::nullopt;
  return value;
}

Checked<std::optional<std::string>> usps_mailer_id(const std::optional<std::string>& mailer_id) {
  auto value = optional_text(mailer_id);
  // Blank input becomes null before the digit check, so "   " clears the ID instead of being
  // refused.
  if (!value) return std::nullopt;
  // Once every character is an ASCII digit, the byte size equals the character count: "12345" is
  // refused, while "123456" and "123456789" pass.
  const bool digits_only = std::all_of(value->begin(), value->end(), is_ascii_digit);
  if (!digits_only || (value->size() != 6 && value->size() != 9))
    return std::unexpected(std::string("USPS Mailer ID must be 6 or 9 digits"));
  return value;
}

Checked<std::pair<std::string, std::string>> person_name(std::string_view first_name, std::string_view last_name) {
  std::string first = trimmed(first_name), last = trimmed(last_name);
  // One message covers either name being blank after trimming.
  if (first.empty() || last.empty()) return std::unexpected(std::string("First name and last name are required"));
  if (longer_than(first, kMaxPersonName) || longer_than(last, kMaxPersonName))
    return std::unexpected(std::string("Name cannot exceed 100 characters"));
  return std::pair{std::move(first), std::move(last)};
}

}  // namespace org
