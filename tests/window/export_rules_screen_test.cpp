// End to end through the Export Rules tab of Settings: a user builds a fee rule in the real
// rule dialog (one clause and a calculation), watches the live tester answer from the native
// rule test (the case button included), saves it, and exports two claimed leads, whose file
// then holds the rule's column with the fee computed from each lead's claim amount. The
// claimed-lead export runs through the native command from the page. Screenshots go to
// $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "gender/csv_reader.hpp"
#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

// What the rule dialog and its tester show; null while no dialog is open.
const std::string kDialog = R"(
const dialog = document.querySelector("[role=dialog]");
if (!dialog) return null;
const text = (s) => dialog.querySelector(s)?.textContent.trim() ?? null;
return {
  title: text("h2"),
  state: text("[data-testid=tester-state]"),
  output: text("[data-testid=tester-output]"),
  explanation: text("[data-testid=tester-explanation]"),
  failure: text("[role=alert]"),
  caseButton: text("button[title='Toggle Case Sensitivity']"),
};)";

// The rule list of the tab; null while it is not shown or still loading.
const std::string kRules = R"(
const page = document.querySelector("section[aria-label=Settings]");
if (!page || page.innerText.includes("Loading export rules...")) return null;
const list = page.querySelector("ul[aria-label='Export rules']");
const text = (e) => e?.textContent.trim() ?? null;
return {
  empty: page.innerText.includes("No Export Rules Created Yet"),
  rows: list ? [...list.children].map((li) => ({
    name: li.getAttribute("aria-label"),
    when: text(li.querySelector("[data-testid=rule-if]")),
    then: text(li.querySelector("[data-testid=rule-then]")),
  })) : [],
};)";

// The dialog's control whose label starts with `label`.
std::string in_dialog(const std::string& label) {
  return "document.getElementById([...document.querySelectorAll('[role=dialog] label')].find((l) => "
         "l.textContent.trim().startsWith(" +
         quoted(label) + "))?.htmlFor)";
}

const std::string kClauseField = "document.querySelector(\"[role=dialog] li[aria-label='Condition 1'] select[aria-label=Field]\")";
const std::string kClauseOperator = "document.querySelector(\"[role=dialog] li[aria-label='Condition 1'] select[aria-label=Operator]\")";
const std::string kClauseValue = "document.querySelector(\"[role=dialog] li[aria-label='Condition 1'] input[aria-label=Value]\")";
const std::string kCaseButton = "document.querySelector(\"[role=dialog] button[title='Toggle Case Sensitivity']\")";

// The fee the rule computes from a claim amount in dollars, in the engine's currency form.
std::string expected_fee(double dollars) {
  const double fee = std::clamp(dollars * 0.25, 100.0, 1800.0);
  char text[32];
  std::snprintf(text, sizeof text, "$%.2f", fee);
  return text;
}

class ExportRulesScreen : public window_test::ProgramWithServices {
 protected:
  // Waits until the tester has answered for the form as it is and shows `state` and `output`.
  bool tester_shows(const std::string& state, const std::string& output) {
    return wait_for(kDialog, [&](const Json& d) { return d["state"] == state && d["output"] == output; });
  }
};

TEST_F(ExportRulesScreen, BuildsAFeeRuleWithTheLiveTesterSavesItAndFindsTheFeesInAnExport) {
  start(400);
  ASSERT_NO_FATAL_FAILURE(sign_in_as_jane());

  // Two civil leads (amounts kept in cents) whose 25 % fee lies between the rule's clamps.
  const std::string picked = databases.leads.scalar(
      "SELECT string_agg(id::text, ',' ORDER BY id) FROM (SELECT id FROM leads WHERE case_type = 'Civil' "
      "AND claim_amount BETWEEN 100000 AND 600000 ORDER BY id LIMIT 2) s");
  ASSERT_EQ(std::count(picked.begin(), picked.end(), ','), 1) << "civil leads with claim amounts: " << picked;
  const Json claimed = window_test::invoke(*host, "claim_leads", "{ leadIds: [" + picked + "] }");
  ASSERT_TRUE(claimed.contains("ok")) << claimed.dump();
  ASSERT_EQ(claimed["ok"].size(), 2u) << claimed.dump();

  open_from_sidebar("Settings");
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector('nav[aria-label=\"Settings tabs\"]');") == true; }));
  press("[...document.querySelectorAll('nav[aria-label=\"Settings tabs\"] button')].find((b) => b.textContent.trim() === 'Export Rules')");
  ASSERT_TRUE(wait_for(kRules, [](const Json& r) { return r["empty"] == true; })) << last.dump();
  run("xdotool mousemove 0 0");
  screenshot("export-rules-empty.png");

  // A new rule is tested at once: the default clause and calculation against the first preset.
  press_button("Add Export Rule");
  ASSERT_TRUE(tester_shows("Matched Condition", "$1000.00")) << last.dump();
  EXPECT_EQ(last["title"], "New Export Rule");
  EXPECT_EQ(last["explanation"], "Conditions matched successfully. Output calculated for column 'Custom_Field'.");

  ASSERT_NO_FATAL_FAILURE(fill(in_dialog("Rule Name"), "Civil Filing Fee"));
  ASSERT_NO_FATAL_FAILURE(fill(in_dialog("Target Column Header"), "Filing_Fee"));
  // The clause: case type contains "civil", in any case.
  ASSERT_NO_FATAL_FAILURE(choose(kClauseField, "case_type"));
  ASSERT_NO_FATAL_FAILURE(choose(kClauseOperator, "contains"));
  ASSERT_NO_FATAL_FAILURE(fill(kClauseValue, "civil"));
  // The calculation: a quarter of the amount in dollars, at least $100.
  ASSERT_NO_FATAL_FAILURE(fill(in_dialog("Operand"), "0.25"));
  ASSERT_NO_FATAL_FAILURE(fill(in_dialog("Min Clamp"), "100"));
  ASSERT_NO_FATAL_FAILURE(fill("document.querySelector('[aria-label=\"Live Rule Tester\"] input[id$=\"-claim_amount\"]')", "2500.00"));
  ASSERT_TRUE(tester_shows("Matched Condition", "$625.00")) << last.dump();
  EXPECT_EQ(last["explanation"], "Conditions matched successfully. Output calculated for column 'Filing_Fee'.");
  run("xdotool mousemove 0 0");
  screenshot("export-rule-dialog-matched.png");
  host->eval("document.querySelector('[role=dialog]').scrollTop = 0; return true;");
  screenshot("export-rule-dialog-top.png");

  // Exact case: "civil" is not in "Civil Action", so the fallback (a blank cell) applies.
  press(kCaseButton);
  ASSERT_TRUE(tester_shows("Fallback Applied", "<Empty / Blank>")) << last.dump();
  EXPECT_EQ(last["caseButton"], "AA (Exact Case)");
  EXPECT_EQ(last["explanation"], "Conditions did not match. Fallback value applied for column 'Filing_Fee'.");
  host->eval("document.querySelector('[aria-label=\"Live Rule Tester\"]').scrollIntoView({ block: 'end' }); return true;");
  run("xdotool mousemove 0 0");
  screenshot("export-rule-dialog-exact-case.png");
  press(kCaseButton);
  ASSERT_TRUE(tester_shows("Matched Condition", "$625.00")) << last.dump();
  EXPECT_EQ(last["caseButton"], "aA (Any Case)");

  press_button("Create Rule");
  ASSERT_TRUE(wait_for(kRules, [](const Json& r) { return r["rows"].size() == 1; })) << last.dump();
  EXPECT_TRUE(host->eval(kDialog).is_null());
  EXPECT_EQ(last["rows"][0]["name"], "Civil Filing Fee");
  EXPECT_EQ(last["rows"][0]["when"], "IF: case_type contains \"civil\"");
  EXPECT_EQ(last["rows"][0]["then"], "THEN: claim_amount × 0.25 (min $100, max $1800) → currency");
  const Json stored = Json::parse(databases.app.scalar("SELECT conditions_json FROM export_rules WHERE target_column = 'Filing_Fee'"));
  EXPECT_EQ(stored["clauses"][0]["case_sensitive"], false) << stored.dump();
  run("xdotool mousemove 0 0");
  screenshot("export-rules-list.png");

  // Exported with every enabled rule: the rule's column holds each lead's fee.
  window_test::TempDir out;
  const std::string file = (out.path() / "claimed.csv").string();
  const std::string ids = databases.app.scalar("SELECT string_agg(quote_literal(id), ',') FROM claimed_leads");
  const Json exported = window_test::invoke(*host, "export_claimed_leads_csv",
                                            "{ claimedLeadIds: [" + ids + "], filePath: " + quoted(file) + ", ruleIds: null }");
  ASSERT_TRUE(exported.contains("ok")) << exported.dump();
  EXPECT_EQ(exported["ok"]["count"], 2);

  auto reader = gender::CsvReader::open(file);
  ASSERT_TRUE(reader.has_value()) << reader.error();
  // The reader keeps the header to itself; the header line is read here.
  const std::string content = window_test::read_file(file);
  const std::string header_line = content.substr(0, content.find('\n'));
  std::vector<std::string> header;
  for (std::size_t start = 0, comma; start <= header_line.size(); start = comma + 1) {
    comma = header_line.find(',', start);
    if (comma == std::string::npos) comma = header_line.size();
    header.push_back(header_line.substr(start, comma - start));
  }
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(header.back(), "Filing_Fee") << header_line;
  const auto amount_at = std::find(header.begin(), header.end(), "Claim Amount") - header.begin();
  ASSERT_LT(amount_at, static_cast<long>(header.size())) << header_line;
  std::vector<std::pair<std::string, std::string>> fees;  // claim amount in dollars, fee
  gender::CsvRecord record;
  while (true) {
    auto more = reader->next(record);
    ASSERT_TRUE(more.has_value()) << more.error();
    if (!*more) break;
    ASSERT_EQ(record.size(), header.size());
    fees.emplace_back(record[amount_at], record.back());
  }
  ASSERT_EQ(fees.size(), 2u) << content;
  for (const auto& [dollars, fee] : fees) {
    std::cout << "[export] Claim Amount " << dollars << " -> Filing_Fee " << fee << std::endl;
    EXPECT_EQ(fee, expected_fee(std::stod(dollars))) << dollars << " in\n" << content;
  }
}

}  // namespace
