/*
 * Compiles one rule clause: the constructor resolves the field's slot and precomputes only what
 * its operator needs (a folded value, a number, a regex or a list), and holds() reads the row's
 * field text and dispatches on the operator. CompiledConditions combines compiled clauses under
 * And, Or or Always logic. evaluate_clause and conditions_hold compile against a single field map
 * for one-off tests.
 */
#include "export/rule_clause.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <cmath>

#include "core/unicode_case.hpp"
#include "core/utf8.hpp"
#include "export/rule_numbers.hpp"

namespace exports {
namespace {

using models::RuleOperator;

// Only ASCII A-Z fold here; case-insensitive equality uses this, while the text searches
// lower-case fully through to_lower_full.
char ascii_folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_folded(c);
  return out;
}

// Whether `f` folds to `folded` (only A-Z fold).
bool equals_folded(std::string_view f, std::string_view folded) {
  if (f.size() != folded.size()) return false;
  for (std::size_t i = 0; i < f.size(); ++i)
    if (ascii_folded(f[i]) != folded[i]) return false;
  return true;
}

// Splits on commas and drops items that are empty after trimming: "a, ,B" gives "a" and "b" when
// case-insensitive. The `<=` makes the text after the last comma count; empty input gives no
// items.
std::vector<std::string> list_items(std::string_view v, bool case_sensitive) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= v.size()) {
    std::size_t end = v.find(',', start);
    if (end == std::string_view::npos) end = v.size();
    std::string_view piece = core::trim_white_space(v.substr(start, end - start));
    if (!piece.empty()) items.push_back(case_sensitive ? std::string(piece) : core::to_lower_full(piece));
    start = end + 1;
  }
  return items;
}

std::shared_ptr<const re2::RE2> compiled_pattern(const std::string& pattern, bool case_sensitive) {
  RE2::Options options;
  options.set_case_sensitive(case_sensitive);
  // A pattern RE2 refuses gives an object whose ok() is false, and holds() then returns false.
  options.set_log_errors(false);
  return std::make_shared<const re2::RE2>(pattern, options);
}

bool is_ordering(RuleOperator op) {
  return op == RuleOperator::GreaterThan || op == RuleOperator::LessThan || op == RuleOperator::GreaterThanOrEqual ||
         op == RuleOperator::LessThanOrEqual;
}

bool is_text_search(RuleOperator op) {
  return op == RuleOperator::Contains || op == RuleOperator::NotContains || op == RuleOperator::StartsWith ||
         op == RuleOperator::EndsWith;
}

}  // namespace

CompiledClause::CompiledClause(const models::RuleClause& clause, FieldSlots& slots)
    : op_(clause.op),
      case_sensitive_(clause.case_sensitive),
      field_(slots.find(clause.field)),
      value_(clause.value.value_or("")) {
  // Exactly one precomputation runs per operator. Case-sensitive equality precomputes nothing;
  // ordering strips money signs before parsing, while case-insensitive equality parses the value
  // as given.
  const bool equality = op_ == RuleOperator::Equals || op_ == RuleOperator::NotEquals;
  if (equality && !case_sensitive_) {
    number_ = parse_number(value_);
    folded_ = ascii_folded(value_);
  } else if (is_text_search(op_) && !case_sensitive_) {
    folded_ = core::to_lower_full(value_);
  } else if (is_ordering(op_)) {
    number_ = parse_number(without_money_signs(value_));
  } else if (op_ == RuleOperator::RegexMatch) {
    regex_ = compiled_pattern(value_, case_sensitive_);
  } else if (op_ == RuleOperator::IsOneOf || op_ == RuleOperator::IsNotOneOf) {
    items_ = list_items(value_, case_sensitive_);
  }
}

bool CompiledClause::equals(std::string_view f) const {
  if (case_sensitive_) return f == value_;
  auto nf = parse_number(f);
  // Case-insensitively, "10" and "10.0" are equal as numbers; case-sensitively they differ byte
  // for byte.
  if (nf && number_) return std::fabs(*nf - *number_) < kEpsilon;  // false for not-a-number
  return equals_folded(f, folded_);
}

bool CompiledClause::contains(std::string_view f) const {
  if (case_sensitive_) return f.find(value_) != std::string_view::npos;
  // The field is lower-cased again on every row.
  return core::to_lower_full(f).find(folded_) != std::string::npos;
}

// Numerically when both read as numbers once "$" and "," are gone (never for not-a-number),
// else by unsigned bytes.
bool CompiledClause::ordered(std::string_view f) const {
  int c = 0;
  // "9" against "10" compares numerically as 9 < 10; when either side fails to parse, the texts
  // compare as bytes, so "9" > "10".
  if (auto nf = parse_number(without_money_signs(f)); nf && number_) {
    if (std::isnan(*nf) || std::isnan(*number_)) return false;
    c = *nf < *number_ ? -1 : *nf > *number_ ? 1 : 0;
  } else {
    c = f.compare(value_);
  }
  switch (op_) {
    case RuleOperator::GreaterThan: return c > 0;
    case RuleOperator::LessThan: return c < 0;
    case RuleOperator::GreaterThanOrEqual: return c >= 0;
    // Only reached for LessThanOrEqual, because holds() calls ordered only for the four ordering
    // operators.
    default: return c <= 0;
  }
}

bool CompiledClause::one_of(std::string_view f) const {
  const std::string field = case_sensitive_ ? std::string(f) : core::to_lower_full(f);
  // Each item is matched as a substring, not as a whole value: "Philadelphia" is one of ["phil"].
  // An empty list matches nothing, so IsNotOneOf then holds.
  return std::ranges::any_of(items_, [&](const std::string& item) { return field.find(item) != std::string::npos; });
}

bool CompiledClause::holds(SlotValues values) const {
  const std::string_view f = value_at(values, field_);
  switch (op_) {
    case RuleOperator::Equals: return equals(f);
    case RuleOperator::NotEquals: return !equals(f);
    case RuleOperator::Contains: return contains(f);
    case RuleOperator::NotContains: return !contains(f);
    case RuleOperator::StartsWith: return case_sensitive_ ? f.starts_with(value_) : core::to_lower_full(f).starts_with(folded_);
    case RuleOperator::EndsWith: return case_sensitive_ ? f.ends_with(value_) : core::to_lower_full(f).ends_with(folded_);
    case RuleOperator::GreaterThan:
    case RuleOperator::LessThan:
    case RuleOperator::GreaterThanOrEqual:
    case RuleOperator::LessThanOrEqual: return ordered(f);
    case RuleOperator::IsEmpty: return core::trim_white_space(f).empty();
    case RuleOperator::IsNotEmpty: return !core::trim_white_space(f).empty();
    // PartialMatch succeeds when the pattern matches anywhere in the field, unless the pattern is
    // anchored.
    case RuleOperator::RegexMatch: return regex_->ok() && RE2::PartialMatch(f, *regex_);
    case RuleOperator::IsOneOf: return one_of(f);
    case RuleOperator::IsNotOneOf: return !one_of(f);
  }
  return false;
}

CompiledConditions::CompiledConditions(const models::RuleConditionGroup& conditions, FieldSlots& slots)
    : logic_(conditions.logic) {
  // With Always no clauses are compiled, so clauses_ stays empty.
  if (logic_ == models::RuleLogic::Always) return;  // its clauses are never read
  clauses_.reserve(conditions.clauses.size());
  for (const auto& clause : conditions.clauses) clauses_.emplace_back(clause, slots);
}

bool CompiledConditions::hold(SlotValues values) const {
  const auto holds = [&](const CompiledClause& clause) { return clause.holds(values); };
  switch (logic_) {
    case models::RuleLogic::Always: return true;
    // Or with no clauses is true; And with none is true too, since all_of over an empty range
    // holds.
    case models::RuleLogic::Or: return clauses_.empty() || std::ranges::any_of(clauses_, holds);
    case models::RuleLogic::And: return std::ranges::all_of(clauses_, holds);
  }
  return false;
}

bool evaluate_clause(const models::RuleClause& clause, const FieldMap& fields) {
  MappedFields mapped(fields);
  return CompiledClause(clause, mapped.slots).holds(mapped.values);
}

bool conditions_hold(const models::RuleConditionGroup& conditions, const FieldMap& fields) {
  MappedFields mapped(fields);
  return CompiledConditions(conditions, mapped.slots).hold(mapped.values);
}

}  // namespace exports
