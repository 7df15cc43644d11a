#include "export/rule_action.hpp"

#include <cmath>

#include "core/unicode_case.hpp"
#include "core/utf8.hpp"
#include "export/rule_numbers.hpp"

namespace exports {
namespace {

using models::MathOperation;
using models::NumberFormat;
using models::RoundDirection;

double source_number(const models::CalculationAction& c, const FieldMap& fields) {
  const std::string text = without_money_signs(get_field_value(fields, c.source_field).value_or("0"));
  return parse_number(core::trim_white_space(text)).value_or(0.0);
}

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

// Every "{key}" and "{Key}" (first character upper-cased) replaced, one key after another.
void replace_all(std::string& text, const std::string& needle, const std::string& value) {
  if (needle.empty()) return;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(needle, start)) != std::string::npos; start = at + needle.size())
    out.append(text, start, at - start).append(value);
  if (start == 0) return;
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

std::string fill_template(std::string text, const FieldMap& fields) {
  for (const auto& [key, value] : fields) {
    replace_all(text, "{" + key + "}", value);
    replace_all(text, "{" + core::upper_first(key) + "}", value);
  }
  return text;
}

}  // namespace

double calculate(const models::CalculationAction& c, const FieldMap& fields) {
  double v = source_number(c, fields);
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
    case NumberFormat::Currency: return "$" + fixed_number(v, 2);
    case NumberFormat::Decimal: return fixed_number(v, c.round_decimals.value_or(2));
    case NumberFormat::Pennies: return std::to_string(rounded_integer(v * 100.0));
    case NumberFormat::Integer: return std::to_string(rounded_integer(v));
    case NumberFormat::Raw: return plain_number(v);
  }
  return {};
}

std::string execute_action(const models::RuleAction& action, const FieldMap& fields) {
  struct Run {
    const FieldMap& fields;
    std::string operator()(const models::CalculationAction& c) const { return format_number(calculate(c, fields), c); }
    std::string operator()(const models::SetValueAction& a) const { return a.value; }
    std::string operator()(const models::CopyFieldAction& a) const {
      return get_field_value(fields, a.source_field).value_or("");
    }
    std::string operator()(const models::TemplateAction& a) const { return fill_template(a.text, fields); }
  };
  return std::visit(Run{fields}, action);
}

std::string apply_fallback(const models::RuleFallback& fallback, const FieldMap& fields) {
  if (auto* d = std::get_if<models::DefaultValueFallback>(&fallback)) return d->value;
  if (auto* o = std::get_if<models::OriginalFieldFallback>(&fallback))
    return get_field_value(fields, o->field).value_or("");
  return {};
}

}  // namespace exports
