#include "export/rule_action.hpp"

#include <cmath>
#include <limits>
#include <map>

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

}  // namespace

std::optional<std::string> fill_template(std::string_view text, const FieldMap& fields, std::size_t max_size) {
  // "{Key}" names the key whose first character it upper-cases; the index of those is only
  // built when a name is not a key itself.
  std::optional<std::map<std::string, const std::string*, std::less<>>> upper_firsts;
  const auto value_of = [&](std::string_view name) -> const std::string* {
    if (auto exact = fields.find(name); exact != fields.end()) return &exact->second;
    if (!upper_firsts) {
      upper_firsts.emplace();
      for (const auto& [key, value] : fields) upper_firsts->try_emplace(core::upper_first(key), &value);
    }
    auto upper = upper_firsts->find(name);
    return upper == upper_firsts->end() ? nullptr : upper->second;
  };
  std::string out;
  std::size_t start = 0;
  for (std::size_t open; (open = text.find('{', start)) != std::string_view::npos;) {
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    const std::string* value = value_of(text.substr(open + 1, close - open - 1));
    // Text a value brings in is never read again; an unknown name stays as written.
    const std::size_t resume = value ? close + 1 : open + 1;
    const std::string_view kept = text.substr(start, open - start);
    const std::string_view put = value ? std::string_view(*value) : text.substr(open, 1);
    if (out.size() + kept.size() + put.size() > max_size) return std::nullopt;
    out.append(kept).append(put);
    start = resume;
  }
  if (out.size() + (text.size() - start) > max_size) return std::nullopt;
  out.append(text.substr(start));
  return out;
}

namespace {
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

std::optional<std::string> execute_action(const models::RuleAction& action, const FieldMap& fields,
                                          std::size_t max_size) {
  struct Run {
    const FieldMap& fields;
    std::size_t max_size;
    std::optional<std::string> operator()(const models::CalculationAction& c) const {
      return format_number(calculate(c, fields), c);
    }
    std::optional<std::string> operator()(const models::SetValueAction& a) const { return a.value; }
    std::optional<std::string> operator()(const models::CopyFieldAction& a) const {
      return get_field_value(fields, a.source_field).value_or("");
    }
    std::optional<std::string> operator()(const models::TemplateAction& a) const {
      return fill_template(a.text, fields, max_size);
    }
  };
  auto text = std::visit(Run{fields, max_size}, action);
  if (text && text->size() > max_size) return std::nullopt;
  return text;
}

std::string execute_action(const models::RuleAction& action, const FieldMap& fields) {
  return *execute_action(action, fields, std::numeric_limits<std::size_t>::max());
}

std::string apply_fallback(const models::RuleFallback& fallback, const FieldMap& fields) {
  if (auto* d = std::get_if<models::DefaultValueFallback>(&fallback)) return d->value;
  if (auto* o = std::get_if<models::OriginalFieldFallback>(&fallback))
    return get_field_value(fields, o->field).value_or("");
  return {};
}

}  // namespace exports
