// Whether one clause, or a rule's whole condition, holds for a row's fields. Regular
// expressions run on RE2 (linear time); a pattern it refuses makes its clause false.
// Pure functions; safe from any thread (compiled patterns are cached per thread).
#pragma once

#include "export/field_map.hpp"
#include "models/export_rule.hpp"

namespace exports {

bool evaluate_clause(const models::RuleClause& clause, const FieldMap& fields);

// and: every clause (none: true); or: any clause (none: true); always: true. Stops as soon
// as the answer is known.
bool conditions_hold(const models::RuleConditionGroup& conditions, const FieldMap& fields);

}  // namespace exports
