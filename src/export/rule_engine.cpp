/*
 * Compiles a tenant's export rules once per export and evaluates them for each row. Each distinct
 * target column gets its enabled rules and a fallback, compiled against field slots. Each row's
 * values fill those slots, and then the first matching rule of each column gives the output.
 * RowRules owns the slots, the compiled rules and reused buffers.
 */
#include "export/rule_engine.hpp"

#include <algorithm>

#include "export/rule_field_map.hpp"

namespace exports {

// A linear search keeps first-seen order: enabled rules targeting X, Y, X give [X, Y].
std::vector<std::string> get_distinct_target_columns(const std::vector<models::ExportRule>& rules) {
  std::vector<std::string> columns;
  for (const auto& rule : rules)
    if (rule.enabled && std::find(columns.begin(), columns.end(), rule.target_column) == columns.end())
      columns.push_back(rule.target_column);
  return columns;
}

CompiledRules::CompiledRules(const std::vector<models::ExportRule>& rules, const std::vector<std::string>& columns,
                             FieldSlots& slots) {
  columns_.reserve(columns.size());
  for (const auto& name : columns) {
    Column& column = columns_.emplace_back();
    // Rules are tried in the order the caller listed them. A column with no enabled rule evaluates
    // to an empty string.
    for (const auto& rule : rules) {
      if (!rule.enabled || rule.target_column != name) continue;
      // Only the first enabled rule of a column supplies the fallback; the fallbacks of later
      // rules are ignored.
      if (!column.fallback) column.fallback.emplace(rule.fallback, slots);
      column.rules.push_back({CompiledConditions(rule.conditions, slots), CompiledAction(rule.action, slots)});
    }
  }
}

void CompiledRules::evaluate(SlotValues values, std::vector<std::string>& out) const {
  out.resize(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    const auto held = std::ranges::find_if(column.rules, [&](const Rule& rule) { return rule.conditions.hold(values); });
    if (held != column.rules.end()) out[i] = held->action.run(values);
    else out[i] = column.fallback ? column.fallback->value(values) : std::string();
  }
}

RowRules::RowRules(const std::vector<models::ExportRule>& rules) : RowRules(rules, get_distinct_target_columns(rules)) {}

// compiled_ is built from columns_ and slots_, so those members must stay declared before it.
RowRules::RowRules(const std::vector<models::ExportRule>& rules, std::vector<std::string> columns)
    : columns_(std::move(columns)), slots_(row_field_slots()), compiled_(rules, columns_, slots_) {}

const std::vector<std::string>& RowRules::evaluate(const StandardRowData& row) {
  // fields_ and values_ are reused across rows, so the returned reference changes on the next
  // call.
  fill_row_values(row, slots_, fields_);
  compiled_.evaluate(fields_, values_);
  return values_;
}

std::vector<std::string> evaluate_rules(const std::vector<models::ExportRule>& rules,
                                        const std::vector<std::string>& columns, const FieldMap& fields) {
  MappedFields mapped(fields);
  std::vector<std::string> values;
  CompiledRules(rules, columns, mapped.slots).evaluate(mapped.values, values);
  return values;
}

std::vector<std::string> evaluate_rules_for_row_data(const std::vector<models::ExportRule>& rules,
                                                     const std::vector<std::string>& columns,
                                                     const StandardRowData& row) {
  return RowRules(rules, columns).evaluate(row);
}

}  // namespace exports
