// Export rules applied to the rows of an export: the custom columns that a tenant's rules
// add, the rules compiled once per export (field lookups resolved, regular expressions
// built, templates parsed) and each row's values for those columns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/field_map.hpp"
#include "export/field_slots.hpp"
#include "export/rule_action.hpp"
#include "export/rule_clause.hpp"
#include "export/standard_row_data.hpp"
#include "models/export_rule.hpp"

namespace exports {

// The target columns of the enabled rules, each once (compared byte for byte), first seen first.
std::vector<std::string> get_distinct_target_columns(const std::vector<models::ExportRule>& rules);

// The enabled rules of each column, compiled against the slots of the rows they will read.
// Immutable once built: several threads may evaluate rows at once.
class CompiledRules {
 public:
  CompiledRules(const std::vector<models::ExportRule>& rules, const std::vector<std::string>& columns,
                FieldSlots& slots);

  // One value per column, written over `out`: the action of the first enabled rule of the
  // column whose conditions hold, else the fallback of the column's first enabled rule;
  // empty for a column no enabled rule fills.
  void evaluate(SlotValues values, std::vector<std::string>& out) const;

 private:
  struct Rule {
    CompiledConditions conditions;
    CompiledAction action;
  };
  struct Column {
    std::vector<Rule> rules;
    std::optional<CompiledFallback> fallback;
  };
  std::vector<Column> columns_;
};

// The rules of one export compiled once for its exported rows. One thread uses an instance.
class RowRules {
 public:
  // For the columns given, or by default those of get_distinct_target_columns.
  explicit RowRules(const std::vector<models::ExportRule>& rules);
  RowRules(const std::vector<models::ExportRule>& rules, std::vector<std::string> columns);

  const std::vector<std::string>& columns() const { return columns_; }

  // The row's value of each column (see CompiledRules::evaluate), valid until the next call.
  const std::vector<std::string>& evaluate(const StandardRowData& row);

 private:
  std::vector<std::string> columns_;
  FieldSlots slots_;
  CompiledRules compiled_;
  std::vector<std::string> fields_, values_;
};

// The rules compiled for one field map and evaluated on it.
std::vector<std::string> evaluate_rules(const std::vector<models::ExportRule>& rules,
                                        const std::vector<std::string>& columns, const FieldMap& fields);

// The rules compiled for one exported row and evaluated on it.
std::vector<std::string> evaluate_rules_for_row_data(const std::vector<models::ExportRule>& rules,
                                                     const std::vector<std::string>& columns,
                                                     const StandardRowData& row);

}  // namespace exports
