/*
 * Parses and formats the numbers of export rules. parse_number first checks the text against its
 * own grammar: a sign, digits with at most one point and an optional exponent, or inf, infinity or
 * nan. Only then does it call strtod under a C-locale guard. The formatters turn NaN and
 * infinities into fixed words before using decimal_text or printf, and rounded_integer clamps its
 * result to the int64 range.
 */
#include "export/rule_numbers.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/c_locale_numbers.hpp"
#include "leads/sql_values.hpp"

namespace exports {
namespace {

// The widest precision the decimal format writes; larger requests are capped here.
constexpr std::uint32_t kMaxDigits = 65535;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_decimal_syntax(std::string_view s) {
  std::size_t i = 0, digits = 0, points = 0;
  // The leading run of digits and points needs at least one digit and at most one point. "5." and
  // ".5" pass; "." and "1.2.3" fail.
  for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i) s[i] == '.' ? ++points : ++digits;
  if (digits == 0 || points > 1) return false;
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  // The exponent needs a digit after e and its optional sign, so "1e" and "1e+" fail while "1E-7"
  // passes.
  if (++i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (!is_digit(s[i])) return false;
  return true;
}

std::optional<double> special_value(std::string_view word, bool negative) {
  std::string lower;
  // Lowercasing covers ASCII only, so "INF" and "Infinity" match. A sign before nan is ignored.
  for (char c : word) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "inf" || lower == "infinity")
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

std::optional<std::string> special_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return std::nullopt;
}

}  // namespace

std::string without_money_signs(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '$' && c != ',') out += c;
  return out;
}

std::optional<double> parse_number(std::string_view text) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (auto special = special_value(body, negative)) return special;
  if (!is_decimal_syntax(body)) return std::nullopt;
  // strtod reads the nearest double; the syntax check above keeps it to our grammar.
  const std::string copy(text);
  const core::CLocaleNumbers c_locale;
  return std::strtod(copy.c_str(), nullptr);
}

std::string plain_number(double value) {
  if (auto special = special_text(value)) return *special;
  return leads::decimal_text(value);
}

std::string fixed_number(double value, std::uint32_t digits) {
  if (auto special = special_text(value)) return *special;
  const int precision = static_cast<int>(std::min(digits, kMaxDigits));
  // printf rounds the exact binary value, ties to even, and writes no point for precision 0.
  const core::CLocaleNumbers c_locale;
  // The first call only measures the length. The buffer adds one byte for the terminator, which
  // the returned string leaves out. For example, 1.005 with 2 digits gives "1.00", because its
  // binary value is just below 1.005.
  const int size = std::snprintf(nullptr, 0, "%.*f", precision, value);
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, value);
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

std::int64_t rounded_integer(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  // 9223372036854775807.0 is stored as 2^63, one past the largest int64, so anything from there up
  // saturates. -2.5 rounds to -3.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace exports
