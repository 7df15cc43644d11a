// What a rule writes into its column: its action's text when its conditions hold, else its
// fallback's. Never fails. Pure functions; safe from any thread.
#pragma once

#include <string>

#include "export/field_map.hpp"
#include "models/export_rule.hpp"

namespace exports {

std::string execute_action(const models::RuleAction& action, const FieldMap& fields);

std::string apply_fallback(const models::RuleFallback& fallback, const FieldMap& fields);

// The number a calculation computes, before it is formatted.
double calculate(const models::CalculationAction& calculation, const FieldMap& fields);

// The text of `value` in a calculation's output format.
std::string format_number(double value, const models::CalculationAction& calculation);

}  // namespace exports
