// The checks of the settings screens' input before it is stored: texts trimmed of Unicode
// white space, lengths counted in characters, blank optional texts stored as null, and the
// USPS Mailer ID's 6-or-9-digit rule. Each answers the value to store or the refusal text.
// Pure functions; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace org {

template <class T>
using Checked = std::expected<T, std::string>;

// The trimmed organization name, 1 to 200 characters.
Checked<std::string> organization_name(std::string_view name);

// The trimmed text, or null when absent or blank.
std::optional<std::string> optional_text(const std::optional<std::string>& text);

// Null when absent or blank, else the trimmed text when it is exactly 6 or 9 ASCII digits.
Checked<std::optional<std::string>> usps_mailer_id(const std::optional<std::string>& mailer_id);

// The trimmed first and last name, 1 to 100 characters each.
Checked<std::pair<std::string, std::string>> person_name(std::string_view first_name, std::string_view last_name);

}  // namespace org
