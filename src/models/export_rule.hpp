// Export rules: a custom CSV column filled by a condition, an action and a fallback, with the
// JSON forms in which rules cross the command boundary and are kept in the rule store.
// Plain values, copied freely; the readers and writers are pure and safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace models {

enum class RuleLogic { And, Or, Always };

enum class RuleOperator {
  Equals,
  NotEquals,
  Contains,
  NotContains,
  StartsWith,
  EndsWith,
  GreaterThan,
  LessThan,
  GreaterThanOrEqual,
  LessThanOrEqual,
  IsEmpty,
  IsNotEmpty,
  RegexMatch,
  IsOneOf,
  IsNotOneOf,
};

enum class MathOperation { Multiply, Divide, Add, Subtract, Percentage, Set };
enum class NumberFormat { Currency, Decimal, Pennies, Integer, Raw };
enum class RoundDirection { Up, Down, Nearest };

struct RuleClause {
  std::string field;
  RuleOperator op = RuleOperator::Equals;
  std::optional<std::string> value;
  bool case_sensitive = false;
};

struct RuleConditionGroup {
  RuleLogic logic = RuleLogic::And;
  std::vector<RuleClause> clauses;
};

struct CalculationAction {
  std::string source_field;
  MathOperation operation = MathOperation::Multiply;
  double operand = 0;
  std::optional<double> min_clamp;
  std::optional<double> max_clamp;
  std::optional<std::uint32_t> round_decimals;
  std::optional<double> round_to_nearest;
  std::optional<RoundDirection> round_direction;
  NumberFormat output_format = NumberFormat::Raw;
  bool input_is_cents = false;
};
struct SetValueAction {
  std::string value;
};
struct CopyFieldAction {
  std::string source_field;
};
struct TemplateAction {
  std::string text;  // JSON key "template"
};
using RuleAction = std::variant<CalculationAction, SetValueAction, CopyFieldAction, TemplateAction>;

struct NoFallback {};
struct EmptyFallback {};
struct DefaultValueFallback {
  std::string value;
};
struct OriginalFieldFallback {
  std::string field;
};
using RuleFallback = std::variant<NoFallback, EmptyFallback, DefaultValueFallback, OriginalFieldFallback>;

// A rule as a caller sends it. `sort_order` stays empty when the caller left it out.
struct ExportRuleInput {
  std::string name;
  std::optional<std::string> description;
  std::string target_column;
  bool override_existing = false;
  RuleConditionGroup conditions;
  RuleAction action;
  RuleFallback fallback;
  bool enabled = true;
  std::optional<std::int32_t> sort_order;

  static core::reader::Result<ExportRuleInput> read(const core::Json& value);
};

// A stored rule, as the store gives it and the commands answer it.
struct ExportRule {
  std::string id;
  std::string tenant_id;
  std::string name;
  std::optional<std::string> description;
  std::string target_column;
  bool override_existing = false;
  RuleConditionGroup conditions;
  RuleAction action;
  RuleFallback fallback;
  bool enabled = true;
  std::int32_t sort_order = 0;
  std::string created_at;
  std::string updated_at;

  core::Json to_json() const;
};

// The argument of the rule test: a rule and a sample lead's fields by name, in the order given.
struct RuleTestRequest {
  ExportRuleInput rule;
  std::vector<std::pair<std::string, std::string>> sample_lead;

  static core::reader::Result<RuleTestRequest> read(const core::Json& value);
};

// Readers of parsed values: objects (unknown keys skipped, second names taken), the array
// form of records and the one-key object form of enumeration names.
core::reader::Result<RuleConditionGroup> read_condition_group(const core::Json& value);
core::reader::Result<RuleAction> read_action(const core::Json& value);
core::reader::Result<RuleFallback> read_fallback(const core::Json& value);

// Readers of stored texts: exactly one JSON value, no key twice at any level. The error is
// the reader's message followed by " at line <l> column <c>".
core::reader::Result<RuleConditionGroup> read_condition_group_text(std::string_view text);
core::reader::Result<RuleAction> read_action_text(std::string_view text);
core::reader::Result<RuleFallback> read_fallback_text(std::string_view text);

// Writers: every field in declaration order, absent optionals as null, tagged records with
// `type` first, second names never written.
core::Json to_json(const RuleConditionGroup& group);
core::Json to_json(const RuleAction& action);
core::Json to_json(const RuleFallback& fallback);

}  // namespace models
