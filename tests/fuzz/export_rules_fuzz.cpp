// An export rule as the rule store keeps it (the conditions, action and fallback texts, split
// at NUL bytes) and, when all three read, its evaluation on one fixed exported row.
#include <cstdint>
#include <string>
#include <vector>

#include "export/rule_engine.hpp"
#include "fuzz_parts.hpp"
#include "models/export_rule.hpp"

namespace {

const models::Lead& fixed_lead() {
  // Built once on the first call and reused across inputs, so every evaluation sees the same lead.
  static const models::Lead lead = [] {
    models::Lead l;
    l.id = 42;
    l.docket_number = "MJ-05201-CV-0000123-2024";
    l.court_office = "MDJ-05-2-01-SMITH";
    l.defendant_first_name = "Ana";
    l.defendant_last_name = "Doe";
    l.defendant_street = "1 Main St";
    l.defendant_city = "Harrisburg";
    l.defendant_state = "PA";
    l.defendant_zip = "17101-2345";
    l.defendant_phone = "555-0100";
    l.claim_amount = 1250.5;
    return l;
  }();
  return lead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three parts split at NUL bytes; missing parts come back empty, so short inputs still reach all
  // three readers.
  const auto parts = fuzz::split_parts(data, size, 3);
  auto conditions = models::read_condition_group_text(parts[0]);
  auto action = models::read_action_text(parts[1]);
  auto fallback = models::read_fallback_text(parts[2]);
  // Only inputs whose three texts all read go on to evaluation; the rest end here.
  if (!conditions || !action || !fallback) return 0;

  // A single rule carries the fuzzed conditions, action and fallback, with a fixed id, name and
  // target column.
  std::vector<models::ExportRule> rules(1);
  rules[0].id = "rule-1";
  rules[0].name = "Fuzzed";
  rules[0].target_column = "Custom";
  rules[0].conditions = std::move(*conditions);
  rules[0].action = std::move(*action);
  rules[0].fallback = std::move(*fallback);
  const std::vector<models::Charge> charges = {{.statute = "18 \xC2\xA7 3921", .grade = "M1", .description = "Theft"}};
  // The row holds the address of charges, so charges must outlive the evaluation that follows.
  // That evaluation gets the target columns derived from the same rules, and its result is
  // discarded: only a crash or sanitizer report counts.
  const exports::StandardRowData row{.charges = &charges,
                                     .judge_name = "Smith",
                                     .predicted_gender = "female",
                                     .lead = fixed_lead(),
                                     .is_enriched = true,
                                     .is_validated = true};
  (void)exports::evaluate_rules_for_row_data(rules, exports::get_distinct_target_columns(rules), row);
  return 0;
}
