// The fields of an exported row that rules read, the court office cleaning and the rule test.
#include "export/rule_field_map.hpp"

#include <gtest/gtest.h>

#include "export/court_office.hpp"
#include "export/row_values.hpp"
#include "export/rule_engine.hpp"
#include "export/rule_test.hpp"

namespace exports {
namespace {

// This lead has its contact fields filled but an empty first name. claim_amount is stored in
// cents, and the office ends in a name. Together these show the flag gating, the name joining and
// the office cleaning.
models::Lead contact_lead() {
  models::Lead l;
  l.docket_number = "MJ-1";
  l.court_office = "MDJ-05-2-01-SMITH";
  l.defendant_first_name = "";
  l.defendant_last_name = "Doe";
  l.defendant_street = "1 Main St";
  l.defendant_zip = "17101-2345";
  l.defendant_phone = "555";
  l.defendant_validated_zip = "17101";
  l.claim_amount = 125050;  // cents
  return l;
}

// Without the row flags every contact field reads empty and the flags read "No". defendant_name
// joins the two names with a space, so the empty first name leaves " Doe". 125050 cents become
// "1250.50". Both court keys carry the cleaned office.
TEST(RuleFieldMap, ContactFieldsFollowTheRowFlags) {
  const models::Lead lead = contact_lead();
  const auto plain = extract_field_map_from_row_data({.lead = lead});
  for (const char* key : {"street", "zip", "phone", "validated_zip", "address_deliverable", "defendant_zip"})
    EXPECT_EQ(plain.at(key), "") << key;
  EXPECT_EQ(plain.at("enriched"), "No");
  EXPECT_EQ(plain.at("is_validated"), "No");
  EXPECT_EQ(plain.at("defendant_name"), " Doe");
  EXPECT_EQ(plain.at("claim_amount"), "1250.50");
  EXPECT_EQ(plain.at("court"), "MDJ-05-2-01");
  EXPECT_EQ(plain.at("court_office"), "MDJ-05-2-01");

  // With both flags set, zip and defendant_zip read "17101" and both street keys carry the lead's
  // street. A deliverability that was never set reads "No".
  const auto full = extract_field_map_from_row_data({.lead = lead, .is_enriched = true, .is_validated = true});
  EXPECT_EQ(full.at("zip"), "17101");
  EXPECT_EQ(full.at("defendant_zip"), "17101");
  EXPECT_EQ(full.at("street"), "1 Main St");
  EXPECT_EQ(full.at("defendant_street"), "1 Main St");
  EXPECT_EQ(full.at("validated_zip"), "17101");
  EXPECT_EQ(full.at("address_deliverable"), "No");
  EXPECT_EQ(full.at("is_enriched"), "Yes");
}

// all_charges joins the charges with "; ", writing each as statute, grade in parentheses, " - "
// and description. A charge with only a description gives just that, and the empty statute before
// "(F3)" leaves a doubled space. primary_charge is the first description. Without charges these
// keys are empty, and with no names defendant_name is empty, not a lone space.
TEST(RuleFieldMap, ChargesGiveTheirLinesCodesAndFirstDescription) {
  models::Lead lead;
  const std::vector<models::Charge> charges = {
      {.statute = "18 \xC2\xA7 3921", .grade = "M1", .description = "Theft"},
      {.description = "Conspiracy"},
      {.statute = "", .grade = "F3", .description = "Arson"},
  };
  const auto map = extract_field_map_from_row_data({.charges = &charges, .lead = lead});
  EXPECT_EQ(map.at("all_charges"), "18 \xC2\xA7 3921 (M1) - Theft; Conspiracy;  (F3) - Arson");
  EXPECT_EQ(map.at("charge_codes"), "18 \xC2\xA7 3921; ");
  EXPECT_EQ(map.at("primary_charge"), "Theft");
  const auto none = extract_field_map_from_row_data({.lead = lead});
  EXPECT_EQ(none.at("all_charges"), "");
  EXPECT_EQ(none.at("defendant_name"), "");
  EXPECT_EQ(none.at("claim_amount"), "");
}

// Cleaning trims the office and drops a trailing judge's name. The name may be given as judge,
// which is itself trimmed, or found after a final hyphen, after a comma or after "Honorable". Text
// that is only a judge's title becomes empty. "judge" inside a word, as in "Prejudge", is left
// alone, and a lowercase office with no name is unchanged.
TEST(CourtOffice, CleaningTable) {
  struct Case {
    const char* office;
    std::optional<std::string> judge;
    const char* expected;
  };
  const Case cases[] = {
      {" MDJ-05-2-01-SMITH ", std::nullopt, "MDJ-05-2-01"},
      {"mdj-05-2-01", std::nullopt, "mdj-05-2-01"},
      {"Court 05-2-01 - Smith", "John Smith", "Court 05-2-01"},
      {"Court 05-2-01-John Smith", " John Smith ", "Court 05-2-01"},
      {"District Court 12-3-04, Honorable Jane Doe", std::nullopt, "District Court 12-3-04"},
      {"Judge Smith", std::nullopt, ""},
      {"Office A-1, Smith", std::nullopt, "Office A"},
      {"Prejudge Court", std::nullopt, "Prejudge Court"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_court_office(c.office, c.judge), c.expected) << c.office;
}

// Reads the rule JSON with ExportRuleInput::read and reports a failure with its error text. The
// sample pairs become the fields the tester evaluates against.
models::RuleTestRequest request(const char* rule_json, std::vector<std::pair<std::string, std::string>> sample) {
  auto rule = models::ExportRuleInput::read(core::Json::parse(rule_json));
  EXPECT_TRUE(rule) << rule.error();
  return {*rule, std::move(sample)};
}

// A disabled rule is still tested, and with "always" logic it matches an empty sample. The
// explanation quotes target_column exactly as written, spaces included. to_json writes matched,
// output_value and explanation in that order.
TEST(RuleTest, AnswersMatchOutputAndExplanation) {
  auto always = test_export_rule(request(
      R"({"name":"n","target_column":"  Fee ","enabled":false,"conditions":{"logic":"always"},)"
      R"("action":{"type":"set_value","value":"LVNV"},"fallback":{"type":"none"}})",
      {}));
  ASSERT_TRUE(always);
  EXPECT_TRUE(always->matched);
  EXPECT_EQ(always->output_value, "LVNV");
  EXPECT_EQ(core::to_text(always->to_json()),
            R"({"matched":true,"output_value":"LVNV","explanation":"Conditions matched successfully. Output calculated for column '  Fee '."})");

  // The clause, the template and the fallback each spell the field differently, yet all of them
  // resolve to the sample key "Claim Amount". 5000.00 is not above 9000, so the original field is
  // copied back. 9500.00 is above it, and both placeholders resolve.
  const char* on_amount =
      R"({"name":"n","target_column":"Fee","conditions":{"clauses":[{"field":"CLAIM AMOUNT","operator":"greater_than","value":"9000"}]},)"
      R"("action":{"type":"template","template":"{Claim Amount} / {claim_amount}"},)"
      R"("fallback":{"type":"original_field","field":"claim-amount"}})";
  auto fallback = test_export_rule(request(on_amount, {{"Claim Amount", "5000.00"}}));
  ASSERT_TRUE(fallback);
  EXPECT_FALSE(fallback->matched);
  EXPECT_EQ(fallback->output_value, "5000.00");
  EXPECT_EQ(fallback->explanation, "Conditions did not match. Fallback value applied for column 'Fee'.");
  auto matched = test_export_rule(request(on_amount, {{"Claim Amount", "9500.00"}}));
  ASSERT_TRUE(matched);
  EXPECT_TRUE(matched->matched);
  EXPECT_EQ(matched->output_value, "9500.00 / 9500.00");
}

// Stored cents are divided by 100 and written with two decimals, so 480900 gives "4809.00" and 5
// gives "0.05". A missing amount gives an empty string.
TEST(ClaimAmount, StoredCentsAreWrittenInDollars) {
  const std::pair<std::optional<double>, const char*> cases[] = {
      {480900.0, "4809.00"}, {424950.0, "4249.50"}, {5.0, "0.05"}, {0.0, "0.00"},
      {1234.5, "12.35"},  // a fraction of a cent rounds
      {-150000.0, "-1500.00"}, {std::nullopt, ""},
  };
  for (const auto& [cents, expected] : cases) EXPECT_EQ(claim_amount_text(cents), expected) << expected;
}

TEST(RuleTest, TheFeePresetGivesTheSameDollarsInTheExportAndTheTester) {
  // The rule editor's fee preset: 20 %, at least 400 and at most 1800 dollars, not in cents.
  const char* preset =
      R"({"name":"Fee","target_column":"Filing_Fee","conditions":{"logic":"always"},)"
      R"("action":{"type":"calculation","source_field":"claim_amount","operation":"multiply","operand":0.2,)"
      R"("min_clamp":400,"max_clamp":1800,"round_decimals":2,"output_format":"currency","input_is_cents":false},)"
      R"("fallback":{"type":"none"}})";
  const auto input = models::ExportRuleInput::read(core::Json::parse(preset));
  ASSERT_TRUE(input) << input.error();
  const std::vector<models::ExportRule> rules = {{.target_column = input->target_column,
                                                  .conditions = input->conditions,
                                                  .action = input->action,
                                                  .fallback = input->fallback}};
  const std::pair<double, const char*> cases[] = {
      {424900.0, "$849.80"}, {100000.0, "$400.00"}, {1500000.0, "$1800.00"}};
  // The export reads cents from the lead, and the tester reads the dollar text from
  // claim_amount_text, so both see the same dollars. 424900 cents are 4249.00, and 20 percent is
  // 849.80. 100000 gives 200, clamped up to 400. 1500000 gives 3000, clamped down to 1800.
  for (const auto& [cents, fee] : cases) {
    models::Lead lead = contact_lead();
    lead.claim_amount = cents;
    EXPECT_EQ(evaluate_rules_for_row_data(rules, {"Filing_Fee"}, {.lead = lead}), std::vector<std::string>{fee});
    auto tested = test_export_rule(request(preset, {{"Claim Amount", claim_amount_text(cents)}}));
    ASSERT_TRUE(tested);
    EXPECT_EQ(tested->output_value, fee);
  }
}

std::string template_rule(const std::string& text) {
  return core::to_text(core::Json{{"name", "n"},
                                  {"target_column", "Fee"},
                                  {"conditions", {{"logic", "always"}}},
                                  {"action", {{"type", "template"}, {"template", text}}},
                                  {"fallback", {{"type", "none"}}}});
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Substitution makes a single pass. a's value, "{b}" repeated 100 times, is copied into each of
// 1000 slots but never expanded, leaving 100,000 literal "{b}". In the second template "{B}"
// resolves to b's value and the unknown "{c}" stays. In "{a{b}" only the innermost braces form a
// placeholder, which gives "{ax".
TEST(RuleTest, TextAValueBringsInIsNeverExpandedAgain) {
  auto once = test_export_rule(request(template_rule(repeated("{a}", 1000)).c_str(),
                                       {{"a", repeated("{b}", 100)}, {"b", "bbbbbbbbbb"}}));
  ASSERT_TRUE(once) << once.error();
  EXPECT_EQ(once->output_value, repeated("{b}", 1000 * 100));
  auto plain = test_export_rule(request(template_rule("{a}-{B}-{c}-{a{b}").c_str(), {{"a", "{c}"}, {"b", "x"}}));
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(plain->output_value, "{c}-x-{c}-{ax");
}

// The output limit includes its bound. 6,666 × 1,000 = 6,666,000 characters fails, while 1,000 ×
// 1,000 = 1,000,000 exactly passes.
TEST(RuleTest, TheOutputAndTheSampleAreBounded) {
  // 6,666 placeholders of a 1,000-character value: 6.7 million characters.
  auto huge = test_export_rule(request(template_rule(repeated("{docket_number}", 6666)).c_str(),
                                       {{"docket_number", std::string(1000, 'x')}}));
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error(), "The rule's output is longer than 1000000 characters");
  auto at_bound = test_export_rule(request(template_rule(repeated("{d}", 1000)).c_str(), {{"d", std::string(1000, 'x')}}));
  ASSERT_TRUE(at_bound) << at_bound.error();
  EXPECT_EQ(at_bound->output_value.size(), 1000000u);

  // A sample may hold at most 1,000 fields and 1,000,000 characters in all. 1,001 fields fail and
  // 1,000 pass. One value of 1,000,001 characters fails with the same message.
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 1001; ++i) many.emplace_back("k" + std::to_string(i), "v");
  const std::string too_large = "The sample lead is too large: at most 1000 fields of 1000000 characters in all";
  EXPECT_EQ(test_export_rule(request(template_rule("{k1}").c_str(), many)).error(), too_large);
  many.resize(1000);
  EXPECT_TRUE(test_export_rule(request(template_rule("{k1}").c_str(), many)));
  EXPECT_EQ(test_export_rule(request(template_rule("{k}").c_str(), {{"k", std::string(1000001, 'v')}})).error(),
            too_large);
}

}  // namespace
}  // namespace exports
