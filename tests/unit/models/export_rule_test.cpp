// Reading and writing export rules: defaults, second names, the array and one-key forms,
// the reader's messages, and stored texts with their fault positions.
#include "models/export_rule.hpp"

#include <gtest/gtest.h>

namespace models {
namespace {

using core::Json;

Json parse(const char* text) { return Json::parse(text); }

// Turns a read into a single string: "read" on success, otherwise the reader's message. Failures
// then compare directly with the expected text, and an unexpected success shows up as the word
// "read".
std::string action_error(const char* text) {
  auto read = read_action(parse(text));
  return read ? std::string("read") : read.error();
}

// An empty group takes logic And and no clauses. In a clause, an absent or null value leaves it
// unset, while "" is kept as an empty value. Unknown keys such as "extra" and "case_insensitive"
// are ignored, and case_sensitive defaults to false.
TEST(ExportRuleRead, ConditionsTakeTheirDefaults) {
  auto empty = read_condition_group(parse("{}"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->logic, RuleLogic::And);
  EXPECT_TRUE(empty->clauses.empty());

  auto only_or = read_condition_group(parse(R"({"logic":"or"})"));
  ASSERT_TRUE(only_or);
  EXPECT_EQ(only_or->logic, RuleLogic::Or);

  auto clauses = read_condition_group(parse(
      R"({"clauses":[{"field":"a","operator":"equals"},{"field":"b","operator":"contains","value":null,"extra":1},)"
      R"({"field":"c","operator":"is_one_of","value":"","case_sensitive":true,"case_insensitive":false}]})"));
  ASSERT_TRUE(clauses) << clauses.error();
  ASSERT_EQ(clauses->clauses.size(), 3u);
  EXPECT_FALSE(clauses->clauses[0].value);
  EXPECT_FALSE(clauses->clauses[1].value);
  EXPECT_EQ(clauses->clauses[2].value, "");
  EXPECT_FALSE(clauses->clauses[0].case_sensitive);
  EXPECT_TRUE(clauses->clauses[2].case_sensitive);
}

TEST(ExportRuleRead, MessagesOfBadInput) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The type name is case-sensitive, so "Calculation" is refused. "format" is a second name for
  // output_format: giving both is a duplicate, and when neither is given the message names
  // output_format. round_decimals must be a whole number from 0 to 4294967295, so 2.0, -1 and 2^32
  // are all refused. operand refuses a string, and input_is_cents refuses null instead of taking
  // its default.
  const Case cases[] = {
      {R"({"type":"Calculation"})",
       "unknown variant `Calculation`, expected one of `calculation`, `set_value`, `copy_field`, `template`"},
      {R"({"value":"x"})", "missing field `type`"},
      {R"({"type":"set_value"})", "missing field `value`"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":1})", "missing field `output_format`"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":1,"format":"raw","output_format":"raw"})",
       "duplicate field `output_format`"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":1,"format":"raw","round_decimals":2.0})",
       "invalid type: floating point `2.0`, expected u32"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":1,"format":"raw","round_decimals":-1})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":1,"format":"raw","round_decimals":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":"1","format":"raw"})",
       "invalid type: string \"1\", expected f64"},
      {R"({"type":"calculation","source_field":"a","operation":"add","operand":1,"format":"raw","input_is_cents":null})",
       "invalid type: null, expected a boolean"},
      {R"({"type":7})", "invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(action_error(c.json), c.message) << c.json;
}

TEST(ExportRuleRead, SecondNamesAreReadAndNeverWritten) {
  // min_value is read as min_clamp and format as output_format. The integer 10 for
  // round_to_nearest is written back as 10.0. Only the main names are written, with every key
  // present and null where unset.
  auto action = read_action(parse(
      R"({"type":"calculation","source_field":"claim_amount","operation":"multiply","operand":0.2,)"
      R"("min_value":1,"format":"decimal","round_to_nearest":10})"));
  ASSERT_TRUE(action) << action.error();
  const auto& c = std::get<CalculationAction>(*action);
  EXPECT_EQ(c.min_clamp, 1.0);
  EXPECT_EQ(c.output_format, NumberFormat::Decimal);
  EXPECT_FALSE(c.round_direction);
  EXPECT_FALSE(c.input_is_cents);
  EXPECT_EQ(core::to_text(to_json(*action)),
            R"({"type":"calculation","source_field":"claim_amount","operation":"multiply","operand":0.2,)"
            R"("min_clamp":1.0,"max_clamp":null,"round_decimals":null,"round_to_nearest":10.0,)"
            R"("round_direction":null,"output_format":"decimal","input_is_cents":false})");

  // For the original_field fallback, source_field is read as field, and only field is written. A
  // none fallback ignores any extra keys and writes only its type.
  auto fallback = read_fallback(parse(R"({"type":"original_field","source_field":"plaintiff_name"})"));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(core::to_text(to_json(*fallback)), R"({"type":"original_field","field":"plaintiff_name"})");
  auto none = read_fallback(parse(R"({"type":"none","value":"ignored","field":3})"));
  ASSERT_TRUE(none);
  EXPECT_EQ(core::to_text(to_json(*none)), R"({"type":"none"})");
}

TEST(ExportRuleRead, ArrayAndOneKeyForms) {
  // In the array form, positions run type, source_field, operation, operand, min_clamp, max_clamp,
  // round_decimals, round_to_nearest, round_direction, output_format. Here input_is_cents is left
  // off the end and still accepted. The operation may be given as a one-key object with a null
  // value.
  auto action = read_action(parse(R"(["calculation","x",{"divide":null},4,null,null,null,null,null,"raw"])"));
  ASSERT_TRUE(action) << action.error();
  EXPECT_EQ(std::get<CalculationAction>(*action).operation, MathOperation::Divide);
  // A set_value array without its value position is refused as length 2.
  EXPECT_EQ(action_error(R"(["set_value","a","b"])").rfind("invalid length 2", 0), 0u);
  auto group = read_condition_group(parse(R"(["or",[["f","is_empty",null]]])"));
  EXPECT_FALSE(read_condition_group(parse(R"(["or",[["f","is_empty"]]])")));  // an optional field still takes its place
  ASSERT_TRUE(group) << group.error();
  EXPECT_EQ(group->logic, RuleLogic::Or);
  EXPECT_EQ(group->clauses.at(0).op, RuleOperator::IsEmpty);
}

TEST(ExportRuleRead, InputDefaultsAndRanges) {
  // The base input sets each field the reader requires, with empty conditions.
  const std::string base = R"("name":"n","target_column":"t","conditions":{},"action":{"type":"set_value","value":"v"},"fallback":{"type":"empty"})";
  auto in = ExportRuleInput::read(parse(("{" + base + "}").c_str()));
  ASSERT_TRUE(in);
  // With the keys absent, enabled defaults to true, override_existing to false, and sort_order
  // stays unset.
  EXPECT_TRUE(in->enabled);
  EXPECT_FALSE(in->override_existing);
  EXPECT_FALSE(in->sort_order);

  // sort_order is an i32, so 2147483647 is accepted and 2147483648 is refused. A null enabled is
  // refused, because the default applies only when the key is absent.
  EXPECT_TRUE(ExportRuleInput::read(parse(("{" + base + R"(,"sort_order":2147483647})").c_str())));
  auto too_far = ExportRuleInput::read(parse(("{" + base + R"(,"sort_order":2147483648})").c_str()));
  ASSERT_FALSE(too_far);
  EXPECT_EQ(too_far.error(), "invalid value: integer `2147483648`, expected i32");
  auto null_enabled = ExportRuleInput::read(parse(("{" + base + R"(,"enabled":null})").c_str()));
  ASSERT_FALSE(null_enabled);
  EXPECT_EQ(null_enabled.error(), "invalid type: null, expected a boolean");
  auto no_target = ExportRuleInput::read(parse(R"({"name":"n","conditions":{},"action":{"type":"set_value","value":"v"},"fallback":{"type":"none"}})"));
  ASSERT_FALSE(no_target);
  EXPECT_EQ(no_target.error(), "missing field `target_column`");

  // Every value in sample_lead must be a string, so the integer 2 fails the whole request.
  auto sample = RuleTestRequest::read(parse(("{\"rule\":{" + base + R"(},"sample_lead":{"a":"1","b":2}})").c_str()));
  ASSERT_FALSE(sample);
  EXPECT_EQ(sample.error(), "invalid type: integer `2`, expected a string");
}

TEST(ExportRuleWrite, TheFeePresetIsOneCompactObject) {
  // Fee preset. The clamps are written as 400.0 and 1800.0, while round_decimals stays the integer
  // 2, and each unset option is written as null.
  CalculationAction fee{.source_field = "claim_amount",
                        .operation = MathOperation::Multiply,
                        .operand = 0.2,
                        .min_clamp = 400,
                        .max_clamp = 1800,
                        .round_decimals = 2,
                        .output_format = NumberFormat::Currency};
  EXPECT_EQ(core::to_text(to_json(RuleAction(fee))),
            R"({"type":"calculation","source_field":"claim_amount","operation":"multiply","operand":0.2,)"
            R"("min_clamp":400.0,"max_clamp":1800.0,"round_decimals":2,"round_to_nearest":null,)"
            R"("round_direction":null,"output_format":"currency","input_is_cents":false})");
  // A rule with no description writes "description":null. A clause with no value writes
  // "value":null. The default fallback is written as {"type":"none"}.
  ExportRule rule{.id = "r", .tenant_id = "t", .name = "Fee", .target_column = "Fee", .action = fee};
  rule.conditions.clauses.push_back({.field = "county", .op = RuleOperator::Equals});
  const Json written = rule.to_json();
  EXPECT_TRUE(written["description"].is_null());
  EXPECT_TRUE(written["conditions"]["clauses"][0]["value"].is_null());
  EXPECT_EQ(core::to_text(written["fallback"]), R"({"type":"none"})");
}

TEST(ExportRuleText, StoredTextsAreStrictAndFaultsArePlaced) {
  // The *_text readers allow surrounding whitespace but refuse anything after the value. They add
  // " at line L column C" to the reader's message.
  EXPECT_TRUE(read_fallback_text(R"( {"type":"none"} )"));
  auto trailing = read_fallback_text(R"({"type":"none"} x)");
  ASSERT_FALSE(trailing);
  EXPECT_NE(trailing.error().find(" at line 1 column "), std::string::npos) << trailing.error();
  auto twice = read_condition_group_text("{\"clauses\":[{\"field\":\"a\",\n\"field\":\"b\",\"operator\":\"equals\"}]}");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "duplicate field `field` at line 2 column 7");
  // A missing field is placed at the end of its object: {"type":"copy_field"} is 21 characters
  // long, giving column 21.
  auto missing = read_action_text(R"({"type":"copy_field"})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "missing field `source_field` at line 1 column 21");
  // The same key in two different objects is no duplicate.
  EXPECT_TRUE(read_condition_group_text(
      R"({"clauses":[{"field":"a","operator":"equals"},{"field":"b","operator":"equals"}]})"));
}

}  // namespace
}  // namespace models
