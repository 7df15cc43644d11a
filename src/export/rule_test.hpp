// Trying one export rule on a sample lead, as the rule editor does while a rule is edited.
// Needs no session or database. Pure function; safe from any thread.
#pragma once

#include <cstddef>
#include <expected>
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

// Bounds of one test, which anyone may run: the sample's fields and their size, and the output.
inline constexpr std::size_t kMaxSampleFields = 1000;
inline constexpr std::size_t kMaxSampleSize = 1'000'000;
inline constexpr std::size_t kMaxOutputSize = 1'000'000;

// The rule's action when its conditions hold on the sample, else its own fallback; the rule's
// enabled flag plays no part. Each sample value is found under its name as given and as
// normalized. Fails with "The sample lead is too large: ..." or "The rule's output is longer
// than 1000000 characters".
std::expected<RuleTestResult, std::string> test_export_rule(const models::RuleTestRequest& request);

}  // namespace exports
