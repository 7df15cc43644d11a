// A rule's condition compiled once against the field slots of the rows it will test: field
// lookups resolved, the compared value read once (as a number, case-folded, split into a
// list) and a regular expression built once on RE2 (linear time; a pattern it refuses makes
// its clause false). Immutable once built: several threads may test rows at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/field_map.hpp"
#include "export/field_slots.hpp"
#include "models/export_rule.hpp"

namespace re2 {
class RE2;
}

namespace exports {

class CompiledClause {
 public:
  CompiledClause(const models::RuleClause& clause, FieldSlots& slots);
  bool holds(SlotValues values) const;

 private:
  bool equals(std::string_view f) const;
  bool contains(std::string_view f) const;
  bool ordered(std::string_view f) const;
  bool one_of(std::string_view f) const;

  models::RuleOperator op_;
  bool case_sensitive_;
  std::optional<Slot> field_;
  std::string value_;               // as given; empty when absent
  std::string folded_;              // value_ case-folded as its operator compares it
  std::optional<double> number_;    // value_ as a number, as its operator reads it
  std::vector<std::string> items_;  // the list of a membership, folded unless case-sensitive
  std::shared_ptr<const re2::RE2> regex_;
};

class CompiledConditions {
 public:
  CompiledConditions(const models::RuleConditionGroup& conditions, FieldSlots& slots);
  // and: every clause (none: true); or: any clause (none: true); always: true. Stops as
  // soon as the answer is known.
  bool hold(SlotValues values) const;

 private:
  models::RuleLogic logic_;
  std::vector<CompiledClause> clauses_;
};

// One clause, or a whole condition, compiled for and tested on one field map.
bool evaluate_clause(const models::RuleClause& clause, const FieldMap& fields);
bool conditions_hold(const models::RuleConditionGroup& conditions, const FieldMap& fields);

}  // namespace exports
