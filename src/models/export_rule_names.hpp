// The JSON names of the export-rule enumerations and tagged variants, in declaration order,
// shared by the rule reader and writer.
#pragma once

#include <string_view>
#include <vector>

namespace models::rule_names {

inline const std::vector<std::string_view> kLogic = {"and", "or", "always"};
inline const std::vector<std::string_view> kOperator = {
    "equals",       "not_equals", "contains",     "not_contains",
    "starts_with",  "ends_with",  "greater_than", "less_than",
    "greater_than_or_equal",      "less_than_or_equal",
    "is_empty",     "is_not_empty", "regex_match", "is_one_of",
    "is_not_one_of"};
inline const std::vector<std::string_view> kOperation = {"multiply", "divide", "add", "subtract", "percentage", "set"};
inline const std::vector<std::string_view> kFormat = {"currency", "decimal", "pennies", "integer", "raw"};
inline const std::vector<std::string_view> kDirection = {"up", "down", "nearest"};
inline const std::vector<std::string_view> kActionType = {"calculation", "set_value", "copy_field", "template"};
inline const std::vector<std::string_view> kFallbackType = {"none", "empty", "default_value", "original_field"};

}  // namespace models::rule_names
