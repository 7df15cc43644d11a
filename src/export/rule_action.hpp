// What a rule writes into its column, compiled once against the field slots of the rows it
// will read: its action's text when its conditions hold, else its fallback's. Never fails.
// Immutable once built: several threads may run one at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "export/field_map.hpp"
#include "export/field_slots.hpp"
#include "export/rule_template.hpp"
#include "models/export_rule.hpp"

namespace exports {

class CompiledAction {
 public:
  CompiledAction(const models::RuleAction& action, FieldSlots& slots);

  std::string run(SlotValues values) const;
  // The same, or none when the text would be longer than `max_size` bytes.
  std::optional<std::string> run(SlotValues values, std::size_t max_size) const;

 private:
  struct Calculation {
    models::CalculationAction calculation;
    std::optional<Slot> source;
  };
  struct Copy {
    std::optional<Slot> source;
  };
  std::variant<Calculation, models::SetValueAction, Copy, CompiledTemplate> action_;
};

class CompiledFallback {
 public:
  CompiledFallback(const models::RuleFallback& fallback, FieldSlots& slots);
  std::string value(SlotValues values) const;

 private:
  std::string text_;           // a default value; empty for the others
  std::optional<Slot> field_;  // the original field's slot
};

// An action, or a fallback, compiled for and run on one field map.
std::string execute_action(const models::RuleAction& action, const FieldMap& fields);
std::optional<std::string> execute_action(const models::RuleAction& action, const FieldMap& fields,
                                          std::size_t max_size);
std::string apply_fallback(const models::RuleFallback& fallback, const FieldMap& fields);

}  // namespace exports
