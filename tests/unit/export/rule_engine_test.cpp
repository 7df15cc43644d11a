// The rule engine: clauses, calculations and formats, columns and fallbacks, and rules
// compiled once for the rows of an export.
#include "export/rule_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "export/rule_action.hpp"
#include "export/rule_clause.hpp"
#include "export/rule_field_map.hpp"
#include "models/export_rule.hpp"

namespace exports {
namespace {

using models::CalculationAction;
using models::MathOperation;
using models::NumberFormat;
using models::RoundDirection;
using models::RuleOperator;

// Stores the value under "field" while the clause names "Field", so every operator row also
// depends on field names matching without regard to case. A null value stands for a clause that
// carries no value.
bool holds(RuleOperator op, std::string f, std::optional<std::string> v, bool case_sensitive = false) {
  FieldMap fields{{"field", std::move(f)}};
  return evaluate_clause({.field = "Field", .op = op, .value = std::move(v), .case_sensitive = case_sensitive},
                         fields);
}

// The regex rows show several rules. Patterns fold case unless case_sensitive is set. A pattern
// that does not compile gives false instead of failing. An empty pattern matches. ^ and $ anchor
// to the whole text, not to single lines. IsOneOf splits its value on commas, trims the items and
// drops blank ones, so an all-blank list matches nothing and IsNotOneOf then holds. An item such
// as "Dauphin" still matches the longer field "Dauphin County".
TEST(RuleClause, OperatorTable) {
  struct Case {
    RuleOperator op;
    const char* f;
    std::optional<std::string> v;
    bool case_sensitive;
    bool expected;
  };
  // Numbers compare as numbers only when both sides parse. "5000" equals "5000.00" and "5e3" when
  // case does not matter, but not when it does. nan and inf never equal anything. Equality does
  // not strip "$", but ordering strips "$" and ",", so "$1,250.50" is greater than 1000. When a
  // side does not parse, as with "9x", both sides compare as text, so "10" is not greater. A
  // missing value counts as empty, and a field of only whitespace is empty.
  const Case cases[] = {
      {RuleOperator::Equals, "5000", "5000.00", false, true},
      {RuleOperator::Equals, "5000", "5e3", false, true},
      {RuleOperator::Equals, "5000", "5000.00", true, false},
      {RuleOperator::Equals, "ABC", "abc", false, true},
      {RuleOperator::Equals, "\xC3\x89", "\xC3\xA9", false, false},  // only A-Z fold
      {RuleOperator::Equals, "$5", "5", false, false},
      {RuleOperator::Equals, "nan", "nan", false, false},
      {RuleOperator::Equals, "inf", "inf", false, false},
      {RuleOperator::Equals, "", std::nullopt, false, true},
      {RuleOperator::NotEquals, "a", "b", false, true},
      {RuleOperator::Contains, "\xC3\x89" "COLE", "\xC3\xA9", false, true},
      {RuleOperator::Contains, "ECOLE", "cole", true, false},
      {RuleOperator::NotContains, "abc", "z", false, true},
      {RuleOperator::StartsWith, "Dauphin County", "dauphin", false, true},
      {RuleOperator::EndsWith, "Dauphin County", "COUNTY", true, false},
      {RuleOperator::GreaterThan, "$1,250.50", "1000", false, true},
      {RuleOperator::GreaterThan, "abc", "abd", false, false},
      {RuleOperator::GreaterThan, "10", "9x", false, false},
      {RuleOperator::LessThan, "ab", "abc", false, true},
      {RuleOperator::GreaterThanOrEqual, "5", "5.0", false, true},
      {RuleOperator::LessThanOrEqual, "nan", "1", false, false},
      {RuleOperator::IsEmpty, " \t", std::nullopt, false, true},
      {RuleOperator::IsNotEmpty, "x", std::nullopt, false, true},
      {RuleOperator::RegexMatch, "Case 12-A", "\\d+-[a-z]", false, true},
      {RuleOperator::RegexMatch, "Case 12-A", "\\d+-[a-z]", true, false},
      {RuleOperator::RegexMatch, "anything", "(", false, false},
      {RuleOperator::RegexMatch, "anything", "", false, true},
      {RuleOperator::RegexMatch, "a\nb", "^b$", false, false},
      {RuleOperator::IsOneOf, "Dauphin County", "York, Dauphin, ", false, true},
      {RuleOperator::IsOneOf, "Dauphin County", " , ,", false, false},
      {RuleOperator::IsNotOneOf, "Dauphin County", " , ,", false, true},
      {RuleOperator::IsOneOf, "Dauphin County", "dauphin", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(holds(c.op, c.f, c.v, c.case_sensitive), c.expected)
        << static_cast<int>(c.op) << " '" << c.f << "' '" << c.v.value_or("<none>") << "'";
}

// Spaces, hyphens and case in a clause's field name are normalized to the map's snake_case key, so
// all three spellings reach "claim_amount". A field absent from the map reads as empty, so IsEmpty
// holds.
TEST(RuleClause, FieldNamesAreNormalizedAndAbsentFieldsAreEmpty) {
  FieldMap fields{{"claim_amount", "5000"}};
  for (const char* name : {"Claim Amount", " claim-amount ", "CLAIM_AMOUNT"})
    EXPECT_TRUE(evaluate_clause({.field = name, .op = RuleOperator::Equals, .value = "5000"}, fields)) << name;
  EXPECT_TRUE(evaluate_clause({.field = "missing", .op = RuleOperator::IsEmpty}, fields));
}

// After 100,000 'a's comes a '!', so "(a+)+$" cannot match. A backtracking matcher would try an
// exponential number of splits before it gave up. The test only finishes if the engine avoids
// that. The second pattern shows that the same nesting still matches when a match exists.
TEST(RuleClause, ABacktrackingPatternRunsInLinearTime) {
  FieldMap fields{{"text", std::string(100000, 'a') + "!"}};
  EXPECT_FALSE(evaluate_clause({.field = "text", .op = RuleOperator::RegexMatch, .value = "(a+)+$"}, fields));
  EXPECT_TRUE(evaluate_clause({.field = "text", .op = RuleOperator::RegexMatch, .value = "(a+)+!$"}, fields));
}

// Runs one calculation against a field named "source". The text "<absent>" leaves the field out of
// the map so that a missing source can be tested. Any other text, even an empty one, is stored as
// given.
std::string calc(std::string source, CalculationAction c) {
  c.source_field = "source";
  FieldMap fields;
  if (source != "<absent>") fields.emplace("source", std::move(source));
  return execute_action(c, fields);
}

TEST(RuleAction, CalculationsAndFormats) {
  using O = MathOperation;
  using F = NumberFormat;
  // Clamping gives the maximum the last word, so with min 10 above max 5 the value 7 ends at 5,
  // and NaN below a minimum becomes that minimum. Decimal and Currency default to two places and
  // round ties to even: 12.5 goes to 12, 13.5 to 14 and 0.125 to $0.12. 2.675 gives 2.67 because
  // its double lies just below it. Integer rounds -2.5 to -3, caps 1e30 at the largest 64-bit
  // value and turns NaN into 0.
  struct Case {
    const char* source;
    CalculationAction c;
    const char* expected;
  };
  // "$1,234.50" parses to 1234.5, and times 0.2 that is $246.90. Read as cents it is 12.345
  // dollars, and times 0.2 it gives 2.469, shown as $2.47. A missing or unparsable source counts
  // as 0, so Add 7 gives 7. Percentage takes operand percent of the value, so 15 of 200 is 30. A
  // divisor of 0, or one as small as 1e-300, leaves 50 unchanged. Rounding to the nearest 5 needs
  // a direction: 21 goes up to 25, down to 20 and nearest to 20. With no direction, or with a
  // negative step, 21 stays.
  const Case cases[] = {
      {"$1,234.50", {.operation = O::Multiply, .operand = 0.2, .output_format = F::Currency}, "$246.90"},
      {"$1,234.50", {.operation = O::Multiply, .operand = 0.2, .output_format = F::Currency, .input_is_cents = true}, "$2.47"},
      {"<absent>", {.operation = O::Add, .operand = 7, .output_format = F::Raw}, "7"},
      {"junk", {.operation = O::Add, .operand = 1, .output_format = F::Raw}, "1"},
      {"99", {.operation = O::Set, .operand = 3.5, .output_format = F::Raw}, "3.5"},
      {"50", {.operation = O::Divide, .operand = 0, .output_format = F::Raw}, "50"},
      {"50", {.operation = O::Divide, .operand = 1e-300, .output_format = F::Raw}, "50"},
      {"50", {.operation = O::Subtract, .operand = 60, .output_format = F::Currency}, "$-10.00"},
      {"200", {.operation = O::Percentage, .operand = 15, .output_format = F::Raw}, "30"},
      {"21", {.operation = O::Add, .operand = 0, .round_to_nearest = 5, .round_direction = RoundDirection::Up, .output_format = F::Raw}, "25"},
      {"21", {.operation = O::Add, .operand = 0, .round_to_nearest = 5, .round_direction = RoundDirection::Down, .output_format = F::Raw}, "20"},
      {"21", {.operation = O::Add, .operand = 0, .round_to_nearest = 5, .round_direction = RoundDirection::Nearest, .output_format = F::Raw}, "20"},
      {"22.5", {.operation = O::Add, .operand = 0, .round_to_nearest = 5, .round_direction = RoundDirection::Nearest, .output_format = F::Raw}, "25"},
      {"21", {.operation = O::Add, .operand = 0, .round_to_nearest = 5, .output_format = F::Raw}, "21"},
      {"21", {.operation = O::Add, .operand = 0, .round_to_nearest = -5, .round_direction = RoundDirection::Up, .output_format = F::Raw}, "21"},
      {"120", {.operation = O::Multiply, .operand = 1, .min_clamp = 400, .max_clamp = 1800, .output_format = F::Raw}, "400"},
      {"2500", {.operation = O::Multiply, .operand = 1, .min_clamp = 400, .max_clamp = 1800, .output_format = F::Raw}, "1800"},
      {"7", {.operation = O::Multiply, .operand = 1, .min_clamp = 10, .max_clamp = 5, .output_format = F::Raw}, "5"},
      {"nan", {.operation = O::Multiply, .operand = 1, .min_clamp = 10, .output_format = F::Raw}, "10"},
      {"1.005", {.operation = O::Multiply, .operand = 1, .output_format = F::Pennies}, "100"},
      {"-2.5", {.operation = O::Multiply, .operand = 1, .output_format = F::Integer}, "-3"},
      {"1e30", {.operation = O::Multiply, .operand = 1, .output_format = F::Integer}, "9223372036854775807"},
      {"nan", {.operation = O::Multiply, .operand = 1, .output_format = F::Integer}, "0"},
      {"12.5", {.operation = O::Multiply, .operand = 1, .round_decimals = 0, .output_format = F::Decimal}, "12"},
      {"13.5", {.operation = O::Multiply, .operand = 1, .round_decimals = 0, .output_format = F::Decimal}, "14"},
      {"2.675", {.operation = O::Multiply, .operand = 1, .output_format = F::Decimal}, "2.67"},
      {"0.125", {.operation = O::Multiply, .operand = 1, .output_format = F::Currency}, "$0.12"},
      {"inf", {.operation = O::Multiply, .operand = 1, .output_format = F::Currency}, "$inf"},
      {"-inf", {.operation = O::Multiply, .operand = 1, .output_format = F::Decimal}, "-inf"},
      {"nan", {.operation = O::Multiply, .operand = 1, .output_format = F::Currency}, "$NaN"},
      {"5000", {.operation = O::Multiply, .operand = 1, .output_format = F::Raw}, "5000"},
      {"0.1", {.operation = O::Add, .operand = 0.2, .output_format = F::Raw}, "0.30000000000000004"},
      {"-0", {.operation = O::Multiply, .operand = 1, .output_format = F::Raw}, "-0"},
  };
  for (const auto& c : cases) EXPECT_EQ(calc(c.source, c.c), c.expected) << c.source << " -> " << c.expected;
}

// A round_decimals of the largest 32-bit unsigned value is capped, not rejected. "1" printed as
// Decimal becomes "1." followed by 65,535 digits, which is 65,537 characters.
TEST(RuleAction, AHugePrecisionIsCappedNotFatal) {
  const std::string text = calc("1", {.operation = MathOperation::Multiply, .operand = 1,
                                      .round_decimals = 4294967295u, .output_format = NumberFormat::Decimal});
  EXPECT_EQ(text.size(), 2u + 65535u);
}

// Placeholders resolve from the map: "{county}" and "{Case_type}" are replaced, but "{unknown}"
// and the all-capital "{COUNTY}" stay as literal text. CopyField normalizes its field name and
// gives an empty string for an absent field. SetValue returns its text untrimmed.
TEST(RuleAction, TemplatesCopiesAndSetValues) {
  FieldMap fields{{"county", "Dauphin"}, {"case_type", "Civil"}};
  EXPECT_EQ(execute_action(models::TemplateAction{"{county} - {Case_type} / {unknown} {COUNTY}"}, fields),
            "Dauphin - Civil / {unknown} {COUNTY}");
  EXPECT_EQ(execute_action(models::CopyFieldAction{"County"}, fields), "Dauphin");
  EXPECT_EQ(execute_action(models::CopyFieldAction{"nothing"}, fields), "");
  EXPECT_EQ(execute_action(models::SetValueAction{" kept as is "}, fields), " kept as is ");
}

// Builds a rule for one column whose only clause tests the field "x", which none of these maps
// has. With matches set, that clause is IsEmpty and holds. Otherwise it is IsNotEmpty and fails.
models::ExportRule rule(std::string column, bool enabled, bool matches, models::RuleFallback fallback,
                        std::string output) {
  models::ExportRule r{.target_column = std::move(column), .enabled = enabled};
  r.conditions.clauses.push_back({.field = "x", .op = matches ? RuleOperator::IsEmpty : RuleOperator::IsNotEmpty});
  r.action = models::SetValueAction{std::move(output)};
  r.fallback = std::move(fallback);
  return r;
}

// Columns come only from enabled rules, in first-seen order and compared with case, so "Fee" and
// "fee" are separate and the disabled "Bonus" is left out. For "Fee", the enabled matching rule's
// "C" beats the earlier non-matching rule's fallback, and the disabled "B" is skipped. "fee" falls
// back to the copied county. A column that no rule names gets an empty string.
TEST(RuleEngine, ColumnsAndWhoseValueCounts) {
  const std::vector<models::ExportRule> rules = {
      rule("Fee", true, false, models::DefaultValueFallback{"X"}, "A"),
      rule("Fee", false, true, models::NoFallback{}, "B"),
      rule("Bonus", false, true, models::NoFallback{}, "disabled"),
      rule("Fee", true, true, models::DefaultValueFallback{"other"}, "C"),
      rule("fee", true, false, models::OriginalFieldFallback{"county"}, "never"),
  };
  const auto columns = get_distinct_target_columns(rules);
  EXPECT_EQ(columns, (std::vector<std::string>{"Fee", "fee"}));
  FieldMap fields{{"county", "York"}};
  EXPECT_EQ(evaluate_rules(rules, {"Fee", "fee", "Nobody"}, fields), (std::vector<std::string>{"C", "York", ""}));

  auto no_match = rules;
  no_match[3] = rule("Fee", true, false, models::DefaultValueFallback{"other"}, "C");
  // When no enabled "Fee" rule matches, the first one's fallback, "X", is used, not the later
  // "other".
  EXPECT_EQ(evaluate_rules(no_match, {"Fee"}, fields), (std::vector<std::string>{"X"}));
  EXPECT_TRUE(get_distinct_target_columns({}).empty());
  EXPECT_TRUE(evaluate_rules(rules, {}, fields).empty());
}

// An empty clause list holds under every logic. An Or group needs just one clause to hold: of
// IsNotEmpty and IsEmpty on an absent field, the second holds.
TEST(RuleEngine, EmptyClauseListsHoldForAndAndOr) {
  for (auto logic : {models::RuleLogic::And, models::RuleLogic::Or, models::RuleLogic::Always})
    EXPECT_TRUE(conditions_hold({.logic = logic}, {}));
  models::RuleConditionGroup or_group{.logic = models::RuleLogic::Or};
  or_group.clauses = {{.field = "a", .op = RuleOperator::IsNotEmpty}, {.field = "a", .op = RuleOperator::IsEmpty}};
  EXPECT_TRUE(conditions_hold(or_group, {}));
}

// Reads each part from its JSON text. value() throws when a text fails to read, so a bad literal
// ends the test with an error.
models::ExportRule rule_of(const char* column, const char* conditions, const char* action, const char* fallback) {
  return {.target_column = column,
          .conditions = models::read_condition_group_text(conditions).value(),
          .action = models::read_action_text(action).value(),
          .fallback = models::read_fallback_text(fallback).value()};
}

TEST(RowRules, EachRowGetsItsOwnValuesAsItsWholeFieldMapGives) {
  // Rules of every kind, naming fields by their other names and in other cases.
  const std::vector<models::ExportRule> rules = {
      rule_of("Fee", R"({"logic":"and","clauses":[{"field":"Case Type","operator":"equals","value":"civil"}]})",
              R"({"type":"calculation","source_field":"claim_amount","operation":"percentage","operand":15,"output_format":"currency"})",
              R"({"type":"default_value","value":"n/a"})"),
      rule_of("Greeting", R"({"logic":"always"})",
              R"({"type":"template","template":"Dear {Defendant_first_name} {defendant_last}, {county} {unknown}"})",
              R"({"type":"none"})"),
      rule_of("Kind", R"J({"logic":"and","clauses":[{"field":"docket_number","operator":"regex_match","value":"^mj-[0-9]+-(CR|TR)"}]})J",
              R"({"type":"set_value","value":"magisterial"})", R"({"type":"empty"})"),
      rule_of("Region", R"({"logic":"or","clauses":[{"field":"county","operator":"is_one_of","value":"Dauphin, York"}]})",
              R"({"type":"set_value","value":"central"})", R"({"type":"original_field","field":"County"})"),
      rule_of("Zip", R"({"logic":"and","clauses":[{"field":"defendant-zip","operator":"is_not_empty"}]})",
              R"({"type":"copy_field","source_field":"Defendant Zip"})", R"({"type":"default_value","value":"none"})"),
      rule_of("Theft", R"({"logic":"and","clauses":[{"field":"all_charges","operator":"contains","value":"THEFT"}]})",
              R"({"type":"copy_field","source_field":"primary_charge"})", R"({"type":"empty"})"),
  };
  // The civil lead takes the matching branch of every rule. Its 100000 cents reach the map as
  // 1000.00 dollars, so 15 percent is "$150.00". "Civil" equals "civil" without case, and the
  // docket fits the regex without case. Because the row is enriched, the zip "17101-2345" comes
  // out as "17101".
  models::Lead civil;
  civil.docket_number = "MJ-05201-CR-0000123-2024";
  civil.case_type = "Civil";
  civil.county = "Dauphin";
  civil.claim_amount = 100000;  // cents
  civil.defendant_first_name = "Ana";
  civil.defendant_last_name = "Doe";
  civil.defendant_zip = "17101-2345";
  // The criminal lead misses every condition, so each column shows its fallback. "Zip" gives
  // "none" because, without enrichment, the zip reads empty. The missing last name leaves "Bo ,"
  // in the greeting.
  models::Lead criminal;
  criminal.docket_number = "CP-22-CR-1";
  criminal.case_type = "Criminal";
  criminal.county = "Erie";
  criminal.defendant_first_name = "Bo";
  criminal.defendant_zip = "16501";
  const std::vector<models::Charge> theft = {{.statute = "18 3921", .description = "Theft by Unlawful Taking"}};
  // Only the civil row carries charges, so only its all_charges contains "THEFT" once case is
  // ignored, and only it fills Theft from primary_charge.
  const StandardRowData civil_row{.charges = &theft, .lead = civil, .is_enriched = true};
  const StandardRowData criminal_row{.lead = criminal};
  const std::vector<std::string> civil_values = {"$150.00", "Dear Ana Doe, Dauphin {unknown}", "magisterial",
                                                 "central", "17101", "Theft by Unlawful Taking"};
  const std::vector<std::string> criminal_values = {"n/a", "Dear Bo , Erie {unknown}", "", "Erie", "none", ""};

  // The compiled rules must list their columns in rule order. For each row they must give exactly
  // what evaluate_rules gives on that row's extracted field map.
  RowRules compiled(rules);
  EXPECT_EQ(compiled.columns(), (std::vector<std::string>{"Fee", "Greeting", "Kind", "Region", "Zip", "Theft"}));
  // Rows one after the other: nothing of a row stays for the next.
  for (const StandardRowData* row : {&civil_row, &criminal_row, &civil_row}) {
    const auto& expected = row == &civil_row ? civil_values : criminal_values;
    EXPECT_EQ(compiled.evaluate(*row), expected);
    EXPECT_EQ(evaluate_rules(rules, compiled.columns(), extract_field_map_from_row_data(*row)), expected);
  }
}

}  // namespace
}  // namespace exports
