// Reading export rules from parsed JSON and from stored JSON texts.
#include <algorithm>

#include "core/json_strict.hpp"
#include "models/export_rule.hpp"
#include "models/export_rule_names.hpp"

namespace models {
namespace {

namespace reader = core::reader;
using core::Json;
template <class T>
using Result = reader::Result<T>;

// A reader of one enumeration, by its names in declaration order.
template <class E>
auto enumeration(const std::vector<std::string_view>& names) {
  // The lambda holds a reference to `names`, so the table must outlive it; the rule_names tables
  // live at namespace scope and do. The index of the matched name becomes the enumerator, which
  // works only while each table lists its names in the enumeration's declaration order:
  // "greater_than" is index 6 in kOperator, and RuleOperator::GreaterThan is the seventh
  // enumerator.
  return [&names](const Json& value) -> Result<E> {
    auto index = reader::unit_variant(value, names);
    if (!index) return std::unexpected(index.error());
    return static_cast<E>(*index);
  };
}

// A field whose key may be missing (it keeps its default) but never null, while the caller
// still learns that it was missing.
template <class F>
auto present_or_missing(F read) {
  // The return type is deduced from the wrapped reader, so wrapping reader::i32 gives a reader of
  // std::optional<std::int32_t>. A value that was read is always engaged, so after reading, an
  // engaged sort_order means the key was given and nullopt means it was not.
  return [read](const Json& value) -> Result<std::optional<typename decltype(read(value))::value_type>> {
    auto item = read(value);
    if (!item) return std::unexpected(item.error());
    return std::optional(std::move(*item));
  };
}

// alias is the extra name accepted on input; key is the name the record reader looks for and the
// writer emits.
struct SecondName {
  std::string_view alias;
  std::string_view key;
};

// An object with its second names turned into their keys; both names given is a duplicate.
Result<Json> with_second_names(const Json& value, std::initializer_list<SecondName> names) {
  // Arrays and other non-objects pass through untouched, so second names apply only to the object
  // form.
  if (!value.is_object()) return value;
  Json out = value;
  for (const auto& name : names) {
    auto alias = out.find(name.alias);
    if (alias == out.end()) continue;
    // Giving both names is refused rather than letting one win: {"min_value":1,"min_clamp":2}
    // fails with duplicate field `min_clamp`.
    if (out.contains(name.key)) return std::unexpected("duplicate field `" + std::string(name.key) + "`");
    // The value is taken out before erase, because erasing the alias key invalidates the iterator
    // that points at it.
    Json moved = std::move(*alias);
    out.erase(std::string(name.alias));
    out[std::string(name.key)] = std::move(moved);
  }
  return out;
}

Result<RuleClause> read_clause(const Json& value) {
  RuleClause clause;
  // 4 matches the number of fields read below, and the calls follow RuleClause's field order. The
  // calls return nothing that is checked here; any failure among them is reported by finish.
  reader::RecordReader r(value, "RuleClause", 4);
  r.required("field", clause.field, reader::text);
  r.required("operator", clause.op, enumeration<RuleOperator>(rule_names::kOperator));
  r.optional("value", clause.value, reader::text);
  r.defaulted("case_sensitive", clause.case_sensitive, reader::boolean);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return clause;
}

Result<CalculationAction> read_calculation(const Json& fields) {
  // Accepts min_value, max_value and format as second names, so {"format":"currency"} reads as
  // output_format Currency.
  auto value = with_second_names(fields, {{"min_value", "min_clamp"}, {"max_value", "max_clamp"}, {"format", "output_format"}});
  if (!value) return std::unexpected(value.error());
  CalculationAction c;
  reader::RecordReader r(*value, "calculation", 10);
  r.required("source_field", c.source_field, reader::text);
  r.required("operation", c.operation, enumeration<MathOperation>(rule_names::kOperation));
  r.required("operand", c.operand, reader::f64);
  r.optional("min_clamp", c.min_clamp, reader::f64);
  r.optional("max_clamp", c.max_clamp, reader::f64);
  r.optional("round_decimals", c.round_decimals, reader::u32);
  r.optional("round_to_nearest", c.round_to_nearest, reader::f64);
  r.optional("round_direction", c.round_direction, enumeration<RoundDirection>(rule_names::kDirection));
  // output_format must be given, even though the struct defaults it to Raw; among the fields that
  // are not std::optional, only input_is_cents may be left out.
  r.required("output_format", c.output_format, enumeration<NumberFormat>(rule_names::kFormat));
  r.defaulted("input_is_cents", c.input_is_cents, reader::boolean);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return c;
}

// Reads the variant's one text field `key` from `fields`.
template <class Variant>
Result<Variant> read_single_text(const Json& fields, std::string_view variant, std::string_view key) {
  Variant out;
  std::string text;
  // The variant's name stands as the record name in error texts, and exactly one field is read, so
  // this helper serves every variant that holds one text.
  reader::RecordReader r(fields, std::string(variant), 1);
  r.required(key, text, reader::text);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return Variant{std::move(text)};
}

// The type name of a tagged record and the value that holds the variant's own fields: the
// object itself, or the array without its first element.
Result<std::pair<std::size_t, Json>> split_tagged(const Json& value, std::string_view record,
                                                 const std::vector<std::string_view>& types) {
  // tag points into `value` in both forms, so it stays valid, while fields is a separate copy.
  const Json* tag = nullptr;
  Json fields;
  if (value.is_object()) {
    auto it = value.find("type");
    if (it == value.end()) return std::unexpected(reader::missing_field("type"));
    tag = &*it;
    // The object form keeps its `type` key in fields; record readers skip unknown keys, so it is
    // ignored there.
    fields = value;
  } else if (value.is_array()) {
    if (value.empty()) return std::unexpected(reader::invalid_length(0, "a tag first"));
    tag = &value[0];
    // The array form drops the tag: ["set_value","x"] gives index 1 and fields ["x"].
    fields = Json(value.begin() + 1, value.end());
  } else {
    return std::unexpected(reader::invalid_type(value, "internally tagged enum " + std::string(record)));
  }
  if (!tag->is_string()) return std::unexpected(reader::invalid_type(*tag, "a string"));
  const auto& name = tag->get_ref<const std::string&>();
  // The returned index is the tag's position in `types`, and the callers' switches treat it as the
  // variant alternative; both type tables list their names in the same order as the alternatives
  // of RuleAction and RuleFallback.
  auto it = std::find(types.begin(), types.end(), name);
  if (it == types.end()) return std::unexpected(reader::unknown_variant(name, types));
  return std::pair{static_cast<std::size_t>(it - types.begin()), std::move(fields)};
}

// A variant without fields: anything beside `type` in an object is skipped.
Result<void> no_fields(const Json& fields, std::string_view variant) {
  // In the array form nothing may follow the tag, so ["none","x"] is refused with length 1, while
  // {"type":"none","x":1} is accepted.
  if (fields.is_array() && !fields.empty())
    return std::unexpected(reader::invalid_length(fields.size(), "0 elements in " + std::string(variant)));
  return {};
}

template <class T>
Result<T> read_text_form(std::string_view text, Result<T> (*read)(const Json&)) {
  auto parsed = core::parse_strict_text(text);
  if (!parsed) return std::unexpected(parsed.error().text());
  auto value = read(*parsed);
  if (!value) {
    // A fault found after parsing is placed at the end of the value.
    auto last = text.find_last_not_of(" \t\r\n");
    return std::unexpected(core::fault_at(value.error(), text, last == std::string_view::npos ? 0 : last).text());
  }
  return value;
}

}  // namespace

// Both keys may be missing, so {} reads as And logic with no clauses; each clause in the list is
// read with read_clause.
Result<RuleConditionGroup> read_condition_group(const Json& value) {
  RuleConditionGroup group;
  reader::RecordReader r(value, "RuleConditionGroup", 2);
  r.defaulted("logic", group.logic, enumeration<RuleLogic>(rule_names::kLogic));
  r.defaulted("clauses", group.clauses, [](const Json& v) { return reader::list(v, read_clause); });
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return group;
}

Result<RuleAction> read_action(const Json& value) {
  auto tagged = split_tagged(value, "RuleAction", rule_names::kActionType);
  if (!tagged) return std::unexpected(tagged.error());
  const Json& fields = tagged->second;
  // wrap turns each alternative's result into a RuleAction and passes any error through unchanged.
  auto wrap = [](auto result) -> Result<RuleAction> {
    if (!result) return std::unexpected(result.error());
    return RuleAction(std::move(*result));
  };
  switch (tagged->first) {
    case 0: return wrap(read_calculation(fields));
    case 1: return wrap(read_single_text<SetValueAction>(fields, "set_value", "value"));
    case 2: return wrap(read_single_text<CopyFieldAction>(fields, "copy_field", "source_field"));
    // split_tagged returns only positions within kActionType, so default is reached only by index
    // 3, template; its one field is also named template.
    default: return wrap(read_single_text<TemplateAction>(fields, "template", "template"));
  }
}

Result<RuleFallback> read_fallback(const Json& value) {
  auto tagged = split_tagged(value, "RuleFallback", rule_names::kFallbackType);
  if (!tagged) return std::unexpected(tagged.error());
  const Json& fields = tagged->second;
  switch (tagged->first) {
    // none and empty carry no fields; no_fields only checks that an array form ends at the tag.
    case 0:
      if (auto ok = no_fields(fields, "none"); !ok) return std::unexpected(ok.error());
      return RuleFallback(NoFallback{});
    case 1:
      if (auto ok = no_fields(fields, "empty"); !ok) return std::unexpected(ok.error());
      return RuleFallback(EmptyFallback{});
    case 2: {
      auto v = read_single_text<DefaultValueFallback>(fields, "default_value", "value");
      if (!v) return std::unexpected(v.error());
      return RuleFallback(std::move(*v));
    }
    default: {
      // original_field also accepts source_field as the name of its field key; giving both names
      // counts as a duplicate.
      auto renamed = with_second_names(fields, {{"source_field", "field"}});
      if (!renamed) return std::unexpected(renamed.error());
      auto v = read_single_text<OriginalFieldFallback>(*renamed, "original_field", "field");
      if (!v) return std::unexpected(v.error());
      return RuleFallback(std::move(*v));
    }
  }
}

Result<ExportRuleInput> ExportRuleInput::read(const Json& value) {
  ExportRuleInput in;
  // 9 matches the fields read below. A missing override_existing keeps false and a missing enabled
  // keeps true; conditions, action and fallback are required and go through the readers above.
  reader::RecordReader r(value, "ExportRuleInput", 9);
  r.required("name", in.name, reader::text);
  r.optional("description", in.description, reader::text);
  r.required("target_column", in.target_column, reader::text);
  r.defaulted("override_existing", in.override_existing, reader::boolean);
  r.required("conditions", in.conditions, read_condition_group);
  r.required("action", in.action, read_action);
  r.required("fallback", in.fallback, read_fallback);
  r.defaulted("enabled", in.enabled, reader::boolean);
  r.defaulted("sort_order", in.sort_order, present_or_missing(reader::i32));
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return in;
}

Result<RuleTestRequest> RuleTestRequest::read(const Json& value) {
  RuleTestRequest request;
  // The sample must be an object; each of its values is read with reader::text, and the first
  // value that reader refuses fails the whole request.
  auto sample = [](const Json& v) -> Result<std::vector<std::pair<std::string, std::string>>> {
    if (!v.is_object()) return std::unexpected(reader::invalid_type(v, "a map"));
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, field] : v.items()) {
      auto text = reader::text(field);
      if (!text) return std::unexpected(text.error());
      out.emplace_back(key, std::move(*text));
    }
    return out;
  };
  reader::RecordReader r(value, "RuleTestRequest", 2);
  r.required("rule", request.rule, ExportRuleInput::read);
  r.required("sample_lead", request.sample_lead, sample);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return request;
}

// The three text readers differ only in the value reader they pass to read_text_form.
Result<RuleConditionGroup> read_condition_group_text(std::string_view text) {
  return read_text_form<RuleConditionGroup>(text, read_condition_group);
}
Result<RuleAction> read_action_text(std::string_view text) { return read_text_form<RuleAction>(text, read_action); }
Result<RuleFallback> read_fallback_text(std::string_view text) {
  return read_text_form<RuleFallback>(text, read_fallback);
}

}  // namespace models
