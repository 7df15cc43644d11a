// Writing export rules as JSON: compact, every field in order, absent values as null.
#include "models/export_rule.hpp"
#include "models/export_rule_names.hpp"

namespace models {
namespace {

using core::Json;

// Indexes the name table by the enumerator's value, so RoundDirection::Nearest, value 2, becomes
// "nearest"; this depends on each table keeping declaration order.
template <class E>
Json name_of(E value, const std::vector<std::string_view>& names) {
  return std::string(names[static_cast<std::size_t>(value)]);
}

Json clause_json(const RuleClause& c) {
  return Json{{"field", c.field},
              {"operator", name_of(c.op, rule_names::kOperator)},
              {"value", core::nullable(c.value)},
              {"case_sensitive", c.case_sensitive}};
}

Json calculation_json(const CalculationAction& c) {
  // name_of needs a value, so an empty round_direction is written as null by hand.
  Json direction = nullptr;
  if (c.round_direction) direction = name_of(*c.round_direction, rule_names::kDirection);
  // operand goes through number_or_null like the optional numbers, so a non-finite operand is
  // written as null; the keys are the names read_calculation reads, never its second names.
  return Json{{"type", "calculation"},
              {"source_field", c.source_field},
              {"operation", name_of(c.operation, rule_names::kOperation)},
              {"operand", core::number_or_null(c.operand)},
              {"min_clamp", core::number_or_null(c.min_clamp)},
              {"max_clamp", core::number_or_null(c.max_clamp)},
              {"round_decimals", core::nullable(c.round_decimals)},
              {"round_to_nearest", core::number_or_null(c.round_to_nearest)},
              {"round_direction", direction},
              {"output_format", name_of(c.output_format, rule_names::kFormat)},
              {"input_is_cents", c.input_is_cents}};
}

}  // namespace

// An empty clause list is written as [] rather than null.
Json to_json(const RuleConditionGroup& group) {
  Json clauses = Json::array();
  for (const auto& clause : group.clauses) clauses.push_back(clause_json(clause));
  return Json{{"logic", name_of(group.logic, rule_names::kLogic)}, {"clauses", std::move(clauses)}};
}

Json to_json(const RuleAction& action) {
  struct Writer {
    Json operator()(const CalculationAction& c) const { return calculation_json(c); }
    // Each action writes its single text under the key its reader expects (value, source_field,
    // template), so the output reads back through read_action.
    Json operator()(const SetValueAction& a) const { return Json{{"type", "set_value"}, {"value", a.value}}; }
    Json operator()(const CopyFieldAction& a) const {
      return Json{{"type", "copy_field"}, {"source_field", a.source_field}};
    }
    Json operator()(const TemplateAction& a) const { return Json{{"type", "template"}, {"template", a.text}}; }
  };
  return std::visit(Writer{}, action);
}

Json to_json(const RuleFallback& fallback) {
  struct Writer {
    // Fallbacks without data write only the type key, which no_fields accepts.
    Json operator()(const NoFallback&) const { return Json{{"type", "none"}}; }
    Json operator()(const EmptyFallback&) const { return Json{{"type", "empty"}}; }
    Json operator()(const DefaultValueFallback& f) const {
      return Json{{"type", "default_value"}, {"value", f.value}};
    }
    Json operator()(const OriginalFieldFallback& f) const {
      // Always writes field, never the second name source_field.
      return Json{{"type", "original_field"}, {"field", f.field}};
    }
  };
  return std::visit(Writer{}, fallback);
}

// The nested writers are called as models::to_json because, inside this member, the unqualified
// name would find ExportRule::to_json first and stop looking.
Json ExportRule::to_json() const {
  return Json{{"id", id},
              {"tenant_id", tenant_id},
              {"name", name},
              {"description", core::nullable(description)},
              {"target_column", target_column},
              {"override_existing", override_existing},
              {"conditions", models::to_json(conditions)},
              {"action", models::to_json(action)},
              {"fallback", models::to_json(fallback)},
              {"enabled", enabled},
              {"sort_order", sort_order},
              {"created_at", created_at},
              {"updated_at", updated_at}};
}

}  // namespace models
