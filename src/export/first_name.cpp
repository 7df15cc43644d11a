/*
 * Picks the defendant first name that gender prediction uses. find_first_name prefers the trimmed
 * first-name column. Otherwise it takes the first word of the trimmed last-name column and records
 * that last name. The data variant returns the name alone; the commands variant also prints a line
 * when the fallback was used.
 */
#include "export/first_name.hpp"

#include <cstdio>
#include <string_view>

#include <fmt/core.h>

#include "core/utf8.hpp"

namespace exports {
namespace {

struct FirstName {
  std::string name;
  std::string last_name;  // the trimmed last name, when the name came from it
};

std::string_view first_word(std::string_view trimmed) {
  // Stops where white space begins, so "SMITH JOHN" gives "SMITH". The input is trimmed and
  // non-empty, so the word is never empty.
  std::size_t i = 0;
  while (i < trimmed.size() && core::leading_white_space_length(trimmed.substr(i)) == 0) ++i;
  return trimmed.substr(0, i);
}

std::optional<FirstName> find_first_name(const models::Lead& lead) {
  if (lead.defendant_first_name) {
    const std::string_view first = core::trim_white_space(*lead.defendant_first_name);
    // An empty last_name records that the name came from the first-name column.
    if (!first.empty()) return FirstName{std::string(first), {}};
  }
  if (lead.defendant_last_name) {
    const std::string_view last = core::trim_white_space(*lead.defendant_last_name);
    if (!last.empty()) return FirstName{std::string(first_word(last)), std::string(last)};
  }
  return std::nullopt;
}

}  // namespace

namespace data {

std::optional<std::string> extract_first_name(const models::Lead& lead) {
  auto found = find_first_name(lead);
  if (!found) return std::nullopt;
  return std::move(found->name);
}

}  // namespace data

namespace commands {

std::optional<std::string> extract_first_name(const models::Lead& lead) {
  auto found = find_first_name(lead);
  if (!found) return std::nullopt;
  // Only the fallback sets last_name, so the line prints only then.
  if (!found->last_name.empty())
    fmt::print("[Export] Extracted '{}' as first name from last name column '{}'\n", found->name, found->last_name);
  return std::move(found->name);
}

}  // namespace commands
}  // namespace exports
