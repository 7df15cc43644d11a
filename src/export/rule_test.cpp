#include "export/rule_test.hpp"

#include "export/field_map.hpp"
#include "export/rule_action.hpp"
#include "export/rule_clause.hpp"

namespace exports {

core::Json RuleTestResult::to_json() const {
  return core::Json{{"matched", matched}, {"output_value", output_value}, {"explanation", explanation}};
}

RuleTestResult test_export_rule(const models::RuleTestRequest& request) {
  FieldMap sample;
  for (const auto& [key, value] : request.sample_lead) {
    sample.insert_or_assign(normalize_field_name(key), value);
    sample.insert_or_assign(key, value);
  }
  const auto& rule = request.rule;
  if (conditions_hold(rule.conditions, sample))
    return {true, execute_action(rule.action, sample),
            "Conditions matched successfully. Output calculated for column '" + rule.target_column + "'."};
  return {false, apply_fallback(rule.fallback, sample),
          "Conditions did not match. Fallback value applied for column '" + rule.target_column + "'."};
}

}  // namespace exports
