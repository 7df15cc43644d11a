#include "export/rule_clause.hpp"

#include <re2/re2.h>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/unicode_case.hpp"
#include "core/utf8.hpp"
#include "export/rule_numbers.hpp"

namespace exports {
namespace {

using models::RuleOperator;

std::string ascii_folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool equals(std::string_view f, std::string_view v, bool case_sensitive) {
  if (case_sensitive) return f == v;
  auto nf = parse_number(f), nv = parse_number(v);
  if (nf && nv) return std::fabs(*nf - *nv) < kEpsilon;  // false for not-a-number
  return f.size() == v.size() && ascii_folded(f) == ascii_folded(v);
}

bool contains(std::string_view f, std::string_view v, bool case_sensitive) {
  if (case_sensitive) return f.find(v) != std::string_view::npos;
  return core::to_lower_full(f).find(core::to_lower_full(v)) != std::string::npos;
}

bool starts_with(std::string_view f, std::string_view v, bool case_sensitive) {
  if (case_sensitive) return f.starts_with(v);
  return core::to_lower_full(f).starts_with(core::to_lower_full(v));
}

bool ends_with(std::string_view f, std::string_view v, bool case_sensitive) {
  if (case_sensitive) return f.ends_with(v);
  return core::to_lower_full(f).ends_with(core::to_lower_full(v));
}

// -1, 0 or 1 as f compares to v: numerically when both read as numbers once "$" and ","
// are gone (nullopt when one is not a number), else by unsigned bytes.
std::optional<int> order(std::string_view f, std::string_view v) {
  auto nf = parse_number(without_money_signs(f)), nv = parse_number(without_money_signs(v));
  if (nf && nv) {
    if (std::isnan(*nf) || std::isnan(*nv)) return std::nullopt;
    return *nf < *nv ? -1 : *nf > *nv ? 1 : 0;
  }
  const int c = f.compare(v);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool ordered(RuleOperator op, std::string_view f, std::string_view v) {
  auto c = order(f, v);
  if (!c) return false;
  switch (op) {
    case RuleOperator::GreaterThan: return *c > 0;
    case RuleOperator::LessThan: return *c < 0;
    case RuleOperator::GreaterThanOrEqual: return *c >= 0;
    default: return *c <= 0;
  }
}

// Compiled patterns of this thread, by case flag and pattern; emptied when it grows large.
const RE2& compiled(const std::string& pattern, bool case_sensitive) {
  thread_local std::unordered_map<std::string, std::unique_ptr<RE2>> cache;
  std::string key = (case_sensitive ? "s:" : "i:") + pattern;
  if (auto it = cache.find(key); it != cache.end()) return *it->second;
  if (cache.size() >= 256) cache.clear();
  RE2::Options options;
  options.set_case_sensitive(case_sensitive);
  options.set_log_errors(false);
  return *cache.emplace(std::move(key), std::make_unique<RE2>(pattern, options)).first->second;
}

bool regex_match(std::string_view f, const std::string& pattern, bool case_sensitive) {
  const RE2& re = compiled(pattern, case_sensitive);
  return re.ok() && RE2::PartialMatch(f, re);
}

bool is_one_of(std::string_view f, std::string_view v, bool case_sensitive) {
  const std::string field = case_sensitive ? std::string(f) : core::to_lower_full(f);
  std::size_t start = 0;
  while (start <= v.size()) {
    std::size_t end = v.find(',', start);
    if (end == std::string_view::npos) end = v.size();
    std::string_view piece = core::trim_white_space(v.substr(start, end - start));
    if (!piece.empty()) {
      const std::string item = case_sensitive ? std::string(piece) : core::to_lower_full(piece);
      if (field.find(item) != std::string::npos) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool evaluate_clause(const models::RuleClause& clause, const FieldMap& fields) {
  const std::string f = get_field_value(fields, clause.field).value_or("");
  const std::string v = clause.value.value_or("");
  const bool cs = clause.case_sensitive;
  switch (clause.op) {
    case RuleOperator::Equals: return equals(f, v, cs);
    case RuleOperator::NotEquals: return !equals(f, v, cs);
    case RuleOperator::Contains: return contains(f, v, cs);
    case RuleOperator::NotContains: return !contains(f, v, cs);
    case RuleOperator::StartsWith: return starts_with(f, v, cs);
    case RuleOperator::EndsWith: return ends_with(f, v, cs);
    case RuleOperator::GreaterThan:
    case RuleOperator::LessThan:
    case RuleOperator::GreaterThanOrEqual:
    case RuleOperator::LessThanOrEqual: return ordered(clause.op, f, v);
    case RuleOperator::IsEmpty: return core::trim_white_space(f).empty();
    case RuleOperator::IsNotEmpty: return !core::trim_white_space(f).empty();
    case RuleOperator::RegexMatch: return regex_match(f, v, cs);
    case RuleOperator::IsOneOf: return is_one_of(f, v, cs);
    case RuleOperator::IsNotOneOf: return !is_one_of(f, v, cs);
  }
  return false;
}

bool conditions_hold(const models::RuleConditionGroup& conditions, const FieldMap& fields) {
  switch (conditions.logic) {
    case models::RuleLogic::Always: return true;
    case models::RuleLogic::Or:
      if (conditions.clauses.empty()) return true;
      for (const auto& clause : conditions.clauses)
        if (evaluate_clause(clause, fields)) return true;
      return false;
    case models::RuleLogic::And:
      for (const auto& clause : conditions.clauses)
        if (!evaluate_clause(clause, fields)) return false;
      return true;
  }
  return false;
}

}  // namespace exports
