// Trying one export rule on a sample lead, as the rule editor does while a rule is edited.
// Needs no session or database. Pure function; safe from any thread.
#pragma once

#include <string>

#include "core/json.hpp"
#include "models/export_rule.hpp"

namespace exports {

struct RuleTestResult {
  bool matched = false;
  std::string output_value;
  std::string explanation;

  core::Json to_json() const;
};

// The rule's action when its conditions hold on the sample, else its own fallback; the rule's
// enabled flag plays no part. Each sample value is found under its name as given and as
// normalized.
RuleTestResult test_export_rule(const models::RuleTestRequest& request);

}  // namespace exports
