/*
 * Compiles a rule's action or fallback once into a variant, with source field names resolved to
 * slots through FieldSlots::find, and then runs it on each row's SlotValues. A calculation reads
 * its source text as a number, optionally converts cents, applies its operation, rounds to a step,
 * clamps and formats the result. run drops any text longer than its byte limit. execute_action and
 * apply_fallback compile against a single field map, so each call pays the compile cost.
 */
#include "export/rule_action.hpp"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/utf8.hpp"
#include "export/rule_numbers.hpp"

namespace exports {
namespace {

using models::MathOperation;
using models::NumberFormat;
using models::RoundDirection;

// The operand is the left side of multiply and add and the right side of subtract. A divisor
// within kEpsilon of zero leaves v unchanged. Percentage 15 of v 200 gives 30.
double operate(MathOperation operation, double operand, double v) {
  switch (operation) {
    case MathOperation::Multiply: return operand * v;
    case MathOperation::Divide: return std::fabs(operand) > kEpsilon ? v / operand : v;
    case MathOperation::Add: return operand + v;
    case MathOperation::Subtract: return v - operand;
    case MathOperation::Percentage: return operand / 100.0 * v;
    case MathOperation::Set: return operand;
  }
  return v;
}

double round_to_step(double v, const models::CalculationAction& c) {
  // Rounding is skipped without both a step and a direction, or when the step is not positive; a
  // NaN step also fails the > 0 test. With step 0.25 and direction Up, 1.1 gives q 4.4, ceil 5,
  // result 1.25.
  if (!c.round_to_nearest || !c.round_direction || !(*c.round_to_nearest > 0)) return v;
  const double step = *c.round_to_nearest;
  const double q = v / step;
  switch (*c.round_direction) {
    case RoundDirection::Up: return std::ceil(q) * step;
    case RoundDirection::Down: return std::floor(q) * step;
    case RoundDirection::Nearest: return std::round(q) * step;
  }
  return v;
}

// The number a calculation computes from its source's text, before it is formatted.
double calculate(const models::CalculationAction& c, std::string_view source) {
  const std::string text = without_money_signs(source);
  // Text that does not parse counts as 0 rather than failing the action.
  double v = parse_number(core::trim_white_space(text)).value_or(0.0);
  // With cents input, 480900 becomes 4809 before the operation is applied.
  if (c.input_is_cents) v /= 100.0;
  v = operate(c.operation, c.operand, v);
  v = round_to_step(v, c);
  // fmax/fmin give the other side when one side is not a number.
  if (c.min_clamp) v = std::fmax(v, *c.min_clamp);
  if (c.max_clamp) v = std::fmin(v, *c.max_clamp);
  return v;
}

std::string format_number(double v, const models::CalculationAction& c) {
  switch (c.output_format) {
    // Currency always uses two decimals, while Decimal takes round_decimals and defaults to two.
    case NumberFormat::Currency: return "$" + fixed_number(v, 2);
    case NumberFormat::Decimal: return fixed_number(v, c.round_decimals.value_or(2));
    case NumberFormat::Pennies: return std::to_string(rounded_integer(v * 100.0));
    case NumberFormat::Integer: return std::to_string(rounded_integer(v));
    case NumberFormat::Raw: return plain_number(v);
  }
  return {};
}

}  // namespace

CompiledAction::CompiledAction(const models::RuleAction& action, FieldSlots& slots)
    : action_(std::visit(
          [&](const auto& a) -> decltype(action_) {
            using A = std::decay_t<decltype(a)>;
            // A calculation keeps a copy of its action together with its source slot; a set-value
            // action is stored unchanged; a template is compiled against the same slots.
            if constexpr (std::is_same_v<A, models::CalculationAction>) return Calculation{a, slots.find(a.source_field)};
            else if constexpr (std::is_same_v<A, models::SetValueAction>) return a;
            else if constexpr (std::is_same_v<A, models::CopyFieldAction>) return Copy{slots.find(a.source_field)};
            else return CompiledTemplate(a.text, slots);
          },
          action)) {}

std::optional<std::string> CompiledAction::run(SlotValues values, std::size_t max_size) const {
  struct Run {
    SlotValues values;
    std::size_t max_size;
    std::optional<std::string> operator()(const Calculation& c) const {
      // "0" is the text value_at gives when there is no source value, so a missing field
      // calculates as zero.
      return format_number(calculate(c.calculation, value_at(values, c.source, "0")), c.calculation);
    }
    std::optional<std::string> operator()(const models::SetValueAction& a) const { return a.value; }
    std::optional<std::string> operator()(const Copy& a) const { return std::string(value_at(values, a.source)); }
    std::optional<std::string> operator()(const CompiledTemplate& t) const { return t.fill(values, max_size); }
  };
  auto text = std::visit(Run{values, max_size}, action_);
  // The limit is checked after every kind of action, including templates that were already given
  // max_size.
  if (text && text->size() > max_size) return std::nullopt;
  return text;
}

std::string CompiledAction::run(SlotValues values) const {
  // With the largest size_t as the limit, the size check cannot reject any text.
  return *run(values, std::numeric_limits<std::size_t>::max());
}

CompiledFallback::CompiledFallback(const models::RuleFallback& fallback, FieldSlots& slots) {
  // Only one of text_ and field_ is set. value() gives the original field's text through value_at,
  // with text_ as the text used otherwise.
  if (auto* d = std::get_if<models::DefaultValueFallback>(&fallback)) text_ = d->value;
  if (auto* o = std::get_if<models::OriginalFieldFallback>(&fallback)) field_ = slots.find(o->field);
}

std::string CompiledFallback::value(SlotValues values) const { return std::string(value_at(values, field_, text_)); }

std::string execute_action(const models::RuleAction& action, const FieldMap& fields) {
  // The MappedFields built here supplies both the slots for compiling and the values for running.
  MappedFields mapped(fields);
  return CompiledAction(action, mapped.slots).run(mapped.values);
}

std::optional<std::string> execute_action(const models::RuleAction& action, const FieldMap& fields,
                                          std::size_t max_size) {
  MappedFields mapped(fields);
  return CompiledAction(action, mapped.slots).run(mapped.values, max_size);
}

std::string apply_fallback(const models::RuleFallback& fallback, const FieldMap& fields) {
  MappedFields mapped(fields);
  return CompiledFallback(fallback, mapped.slots).value(mapped.values);
}

}  // namespace exports
