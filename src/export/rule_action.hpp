// What a rule writes into its column: its action's text when its conditions hold, else its
// fallback's. Never fails. Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "export/field_map.hpp"
#include "models/export_rule.hpp"

namespace exports {

std::string execute_action(const models::RuleAction& action, const FieldMap& fields);
// The same, or none when the text would be longer than `max_size` bytes.
std::optional<std::string> execute_action(const models::RuleAction& action, const FieldMap& fields,
                                          std::size_t max_size);

// `text` with every "{key}" of a field replaced by its value in one pass from left to right:
// the text a value brings in is never expanded again. "{Key}" names the key whose first
// character upper-cases to it when no key is "Key" itself; any other "{...}" stays. None
// when the result would be longer than `max_size` bytes.
std::optional<std::string> fill_template(std::string_view text, const FieldMap& fields, std::size_t max_size);

std::string apply_fallback(const models::RuleFallback& fallback, const FieldMap& fields);

// The number a calculation computes, before it is formatted.
double calculate(const models::CalculationAction& calculation, const FieldMap& fields);

// The text of `value` in a calculation's output format.
std::string format_number(double value, const models::CalculationAction& calculation);

}  // namespace exports
