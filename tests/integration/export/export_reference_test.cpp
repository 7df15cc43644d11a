// The claimed-lead export of 1,000 generated leads against a straightforward reference: every
// lead, its charges, its judge and its gender read one at a time, each line built on its own.
// Both must give the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/app_database.hpp"
#include "export/csv_rows.hpp"
#include "export/export_commands.hpp"
#include "export/first_name.hpp"
#include "export/rule_engine.hpp"
#include "export/rule_store.hpp"
#include "gender/gender_database.hpp"
#include "leads/leads_database.hpp"
#include "support/court_records.hpp"
#include "support/export_setup.hpp"

namespace {

using core::Json;
using testing_support::ExportSetup;

constexpr int kLeads = 1000;

// The file built the simple way, for the claimed leads of `ids` in that order.
std::string reference_file(ExportSetup& s, const std::vector<std::string>& ids) {
  const auto rules = exports::get_active_export_rules(*s.state.app_db, s.tenant).value();
  const auto columns = exports::get_distinct_target_columns(rules);
  std::string out = exports::build_standard_header_line_with_custom(columns) + "\n";
  for (const auto& id : ids) {
    const std::string lead_text =
        s.fresh.database.scalar("SELECT COALESCE((SELECT lead_id::text FROM claimed_leads WHERE id = $1 AND tenant_id = $2), '')", {id, s.tenant});
    if (lead_text.empty()) continue;
    const bool enriched = s.fresh.database.scalar("SELECT enriched::text FROM claimed_leads WHERE id = $1", {id}) == "true";
    const bool validated = s.fresh.database.scalar("SELECT validated::text FROM claimed_leads WHERE id = $1", {id}) == "true";
    auto lead = s.state.leads_db->get_lead_by_id(std::stoll(lead_text)).value();
    if (!lead) continue;
    const auto charges = s.state.leads_db->get_lead_charges(lead->id).value();
    std::optional<std::string> judge;
    if (lead->judge_id) {
      auto names = s.state.leads_db->get_judge_names({*lead->judge_id}).value();
      if (auto it = names.find(*lead->judge_id); it != names.end()) judge = it->second;
    }
    std::optional<std::string> gender;
    if (auto first = exports::data::extract_first_name(*lead))
      gender = s.state.gender_db->predict_gender(*first, *s.state.app_db).value();
    const exports::StandardRowData row{.charges = &charges, .judge_name = judge, .predicted_gender = gender,
                                       .lead = *lead, .is_enriched = enriched, .is_validated = validated};
    out += exports::build_standard_csv_line_with_custom(row, exports::evaluate_rules_for_row_data(rules, columns, row));
    out += "\n";
  }
  return out;
}

TEST(ExportReference, AThousandGeneratedLeadsMatchTheReferenceByteForByte) {
  ExportSetup s;
  testing_support::generate_court_records(s.court, kLeads);
  // Genders for most generated first names; the rest stay unknown.
  const std::string names = s.court.scalar(
      "SELECT string_agg(DISTINCT upper(trim(given_name)), ',') FROM persons WHERE trim(given_name) <> ''");
  std::stringstream list(names);
  int i = 0;
  for (std::string name; std::getline(list, name, ',');)
    if (++i % 5) s.add_gender(name, i % 2 ? "M" : "F");
  s.fresh.database.exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched, validated)"
      " SELECT 'c' || g, $1, 'u-admin', g, 'D-' || g, '2026-01-01T00:00:00+00:00', g % 3 = 0, g % 4 = 0"
      " FROM generate_series(1, $2::int) g",
      {s.tenant, kLeads});
  s.add_rule("r-fee", "Fee", {{"type", "template"}, {"template", "{county}: {claim_amount}"}}, 0, true);
  s.add_rule("r-who", "Who", {{"type", "copy_field"}, {"source_field", "defendant_name"}}, 1, true);

  std::vector<std::string> ids;
  for (int k = kLeads; k >= 1; k -= 1) ids.push_back("c" + std::to_string(k * 7919 % kLeads + 1));
  ids.push_back("c-missing");
  const std::string file = (s.files.path() / "all.csv").string();
  auto answer = s.call(exports::export_claimed_leads_csv_command,
                       {{"claimedLeadIds", ids}, {"filePath", file}, {"ruleIds", nullptr}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->at("count"), kLeads);
  std::stringstream written;
  written << std::ifstream(file, std::ios::binary).rdbuf();
  const std::string expected = reference_file(s, ids);
  ASSERT_EQ(written.str().size(), expected.size());
  EXPECT_TRUE(written.str() == expected) << "the export and the reference differ";
}

}  // namespace
