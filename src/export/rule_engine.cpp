#include "export/rule_engine.hpp"

#include <algorithm>

#include "export/rule_action.hpp"
#include "export/rule_clause.hpp"
#include "export/rule_field_map.hpp"

namespace exports {
namespace {

std::string column_value(const std::vector<models::ExportRule>& rules, const std::string& column,
                         const FieldMap& fields) {
  const models::ExportRule* first = nullptr;
  for (const auto& rule : rules) {
    if (!rule.enabled || rule.target_column != column) continue;
    if (!first) first = &rule;
    if (conditions_hold(rule.conditions, fields)) return execute_action(rule.action, fields);
  }
  return first ? apply_fallback(first->fallback, fields) : std::string();
}

}  // namespace

std::vector<std::string> get_distinct_target_columns(const std::vector<models::ExportRule>& rules) {
  std::vector<std::string> columns;
  for (const auto& rule : rules)
    if (rule.enabled && std::find(columns.begin(), columns.end(), rule.target_column) == columns.end())
      columns.push_back(rule.target_column);
  return columns;
}

std::vector<std::string> evaluate_rules(const std::vector<models::ExportRule>& rules,
                                        const std::vector<std::string>& columns, const FieldMap& fields) {
  std::vector<std::string> values;
  values.reserve(columns.size());
  for (const auto& column : columns) values.push_back(column_value(rules, column, fields));
  return values;
}

std::vector<std::string> evaluate_rules_for_row_data(const std::vector<models::ExportRule>& rules,
                                                     const std::vector<std::string>& columns,
                                                     const StandardRowData& row) {
  return evaluate_rules(rules, columns, extract_field_map_from_row_data(row));
}

}  // namespace exports
