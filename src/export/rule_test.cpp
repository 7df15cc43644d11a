/*
 * Bounds the sample lead, builds a field map from it, then evaluates the rule's conditions to
 * choose between the action's output and the rule's fallback. It returns the result with an
 * explanation naming the rule's target column. Size failures and an output beyond the bound are
 * errors; a mismatch is not.
 */
#include "export/rule_test.hpp"

#include <fmt/format.h>

#include "export/field_map.hpp"
#include "export/rule_action.hpp"
#include "export/rule_clause.hpp"

namespace exports {

core::Json RuleTestResult::to_json() const {
  return core::Json{{"matched", matched}, {"output_value", output_value}, {"explanation", explanation}};
}

std::expected<RuleTestResult, std::string> test_export_rule(const models::RuleTestRequest& request) {
  std::size_t sample_size = 0;
  // Counts the bytes of every key and value together; {"first": "Ann"} counts 8.
  for (const auto& [key, value] : request.sample_lead) sample_size += key.size() + value.size();
  if (request.sample_lead.size() > kMaxSampleFields || sample_size > kMaxSampleSize)
    return std::unexpected(fmt::format("The sample lead is too large: at most {} fields of {} characters in all",
                                       kMaxSampleFields, kMaxSampleSize));
  FieldMap sample;
  for (const auto& [key, value] : request.sample_lead) {
    // The value goes under the normalized name and then the given name. When several keys share a
    // name, the value written last is kept.
    sample.insert_or_assign(normalize_field_name(key), value);
    sample.insert_or_assign(key, value);
  }
  const auto& rule = request.rule;
  // Failing conditions are a normal result: matched is false and the fallback supplies the value.
  if (!conditions_hold(rule.conditions, sample))
    return RuleTestResult{false, apply_fallback(rule.fallback, sample),
                          "Conditions did not match. Fallback value applied for column '" + rule.target_column + "'."};
  // The bound makes the action give none instead of a longer output, and that none becomes the
  // error below.
  auto output = execute_action(rule.action, sample, kMaxOutputSize);
  if (!output) return std::unexpected(fmt::format("The rule's output is longer than {} characters", kMaxOutputSize));
  return RuleTestResult{true, std::move(*output),
                        "Conditions matched successfully. Output calculated for column '" + rule.target_column + "'."};
}

}  // namespace exports
