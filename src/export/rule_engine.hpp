// Export rules applied to the rows of an export: the custom columns that a tenant's rules
// add and each row's values for them. Pure functions over the caller's rule order; safe
// from any thread.
#pragma once

#include <string>
#include <vector>

#include "export/field_map.hpp"
#include "export/standard_row_data.hpp"
#include "models/export_rule.hpp"

namespace exports {

// The target columns of the enabled rules, each once (compared byte for byte), first seen first.
std::vector<std::string> get_distinct_target_columns(const std::vector<models::ExportRule>& rules);

// One value per column: the action of the first enabled rule of the column whose conditions
// hold, else the fallback of the column's first enabled rule; empty for a column no enabled
// rule fills.
std::vector<std::string> evaluate_rules(const std::vector<models::ExportRule>& rules,
                                        const std::vector<std::string>& columns, const FieldMap& fields);

// evaluate_rules over the row's field map, built once for the row.
std::vector<std::string> evaluate_rules_for_row_data(const std::vector<models::ExportRule>& rules,
                                                     const std::vector<std::string>& columns,
                                                     const StandardRowData& row);

}  // namespace exports
