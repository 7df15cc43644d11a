// The claimed-lead export of 1,000 generated leads, plain and presorted, against a
// straightforward reference: every lead, its charges, its judge and its gender read one at a
// time, each line built on its own. Both must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "db/app_database.hpp"
#include "export/csv_rows.hpp"
#include "export/export_commands.hpp"
#include "export/first_name.hpp"
#include "export/presort_lines.hpp"
#include "export/rule_engine.hpp"
#include "export/rule_store.hpp"
#include "gender/gender_database.hpp"
#include "leads/leads_database.hpp"
#include "presort/engine.hpp"
#include "presort/pieces.hpp"
#include "support/court_records.hpp"
#include "support/export_setup.hpp"

namespace {

using core::Json;
using testing_support::ExportSetup;

constexpr int kLeads = 1000;

// One claimed lead of the tenant with its court record read the simple way, or none.
struct OneLead {
  models::Lead lead;
  std::vector<models::Charge> charges;
  std::optional<std::string> judge;
  bool enriched = false;
  bool validated = false;
};

std::optional<OneLead> read_one(ExportSetup& s, const std::string& id) {
  const std::string lead_text =
      s.fresh.database.scalar("SELECT COALESCE((SELECT lead_id::text FROM claimed_leads WHERE id = $1 AND tenant_id = $2), '')", {id, s.tenant});
  if (lead_text.empty()) return std::nullopt;
  auto lead = s.state.leads_db->get_lead_by_id(std::stoll(lead_text)).value();
  if (!lead) return std::nullopt;
  OneLead one{.lead = *lead, .charges = s.state.leads_db->get_lead_charges(lead->id).value()};
  one.enriched = s.fresh.database.scalar("SELECT enriched::text FROM claimed_leads WHERE id = $1", {id}) == "true";
  one.validated = s.fresh.database.scalar("SELECT validated::text FROM claimed_leads WHERE id = $1", {id}) == "true";
  if (lead->judge_id) {
    auto names = s.state.leads_db->get_judge_names({*lead->judge_id}).value();
    if (auto it = names.find(*lead->judge_id); it != names.end()) one.judge = it->second;
  }
  return one;
}

exports::StandardRowData row_of(const OneLead& one, std::optional<std::string> gender) {
  return {.charges = &one.charges, .judge_name = one.judge, .predicted_gender = std::move(gender), .lead = one.lead,
          .is_enriched = one.enriched, .is_validated = one.validated};
}

// The file built the simple way, for the claimed leads of `ids` in that order; `last_named`
// is the place (from 1) of the last line whose lead has a first name.
std::string reference_file(ExportSetup& s, const std::vector<std::string>& ids, std::size_t& last_named) {
  const auto rules = exports::get_active_export_rules(*s.state.app_db, s.tenant).value();
  const auto columns = exports::get_distinct_target_columns(rules);
  std::string out = exports::build_standard_header_line_with_custom(columns) + "\n";
  std::size_t place = 0;
  for (const auto& id : ids) {
    auto one = read_one(s, id);
    if (!one) continue;
    ++place;
    std::optional<std::string> gender;
    if (auto first = exports::data::extract_first_name(one->lead)) {
      gender = s.state.gender_db->predict_gender(*first, *s.state.app_db).value();
      last_named = place;
    }
    const auto row = row_of(*one, gender);
    out += exports::build_standard_csv_line_with_custom(row, exports::evaluate_rules_for_row_data(rules, columns, row));
    out += "\n";
  }
  return out;
}

// The presorted file built the simple way: whole leads in the order of `ids`, their pieces
// presorted, the presorted leads first in mailing order, then the rest.
std::string presort_reference_file(ExportSetup& s, const std::vector<std::string>& ids) {
  const auto rules = exports::get_active_export_rules(*s.state.app_db, s.tenant).value();
  const auto columns = exports::get_distinct_target_columns(rules);
  std::vector<OneLead> all;
  std::vector<models::Lead> leads;
  std::vector<models::ClaimedLead> claimed;
  for (const auto& id : ids) {
    auto one = read_one(s, id);
    if (!one) continue;
    models::ClaimedLead claim;
    claim.id = id;
    claim.lead_id = one->lead.id;
    claim.enriched = one->enriched;
    claim.validated = one->validated;
    claimed.push_back(claim);
    leads.push_back(one->lead);
    all.push_back(std::move(*one));
  }
  exports::PresortedLeads presorted;
  presorted.run = presort::engine::presort_addresses(presort::build_pieces(leads, presort::claimed_by_lead(claimed)), false);
  std::map<std::int64_t, std::tuple<int, std::optional<std::string>, std::optional<std::uint32_t>>> key;
  for (const auto& piece : presorted.run.pieces)
    if (piece.presort_level)
      key[piece.lead_id] = {static_cast<int>(*piece.presort_level) + 1, piece.bundle_id, piece.bundle_sequence};
  std::stable_sort(all.begin(), all.end(), [&](const OneLead& a, const OneLead& b) {
    auto ka = key.contains(a.lead.id) ? key[a.lead.id] : std::make_tuple(99, std::optional<std::string>(), std::optional<std::uint32_t>());
    auto kb = key.contains(b.lead.id) ? key[b.lead.id] : std::make_tuple(99, std::optional<std::string>(), std::optional<std::uint32_t>());
    return ka < kb;
  });
  const exports::PresortLines format(presorted);
  std::string out = format.header(columns) + "\n";
  for (const auto& one : all) {
    const auto row = row_of(one, std::nullopt);
    format.append(out, row, exports::evaluate_rules_for_row_data(rules, columns, row));
    out += "\n";
  }
  return out;
}

// 1,000 generated leads, claimed by the tenant (every third enriched, every fourth validated)
// and requested out of order with one claim that does not exist, with genders for most
// first names and two rules; the requested ids.
std::vector<std::string> generated_claims(ExportSetup& s) {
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
  return ids;
}

std::string file_text(const std::string& file) {
  std::stringstream written;
  written << std::ifstream(file, std::ios::binary).rdbuf();
  return written.str();
}

TEST(ExportReference, AThousandGeneratedLeadsMatchTheReferenceByteForByte) {
  ExportSetup s;
  const auto ids = generated_claims(s);
  const std::string file = (s.files.path() / "all.csv").string();
  auto answer = s.call(exports::export_claimed_leads_csv_command,
                       {{"claimedLeadIds", ids}, {"filePath", file}, {"ruleIds", nullptr}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->at("count"), kLeads);
  const std::string written = file_text(file);
  std::size_t last_named = 0;
  const std::string expected = reference_file(s, ids, last_named);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "the export and the reference differ";

  // The window hears of the genders now and then, not once per lead, and always of the last.
  std::vector<Json> genders;
  for (const auto& payload : s.handle.payloads("export:progress"))
    if (payload.at("step") == "gender" && payload.at("current") != 0) genders.push_back(payload);
  ASSERT_FALSE(genders.empty());
  EXPECT_LT(genders.size(), static_cast<std::size_t>(kLeads / 2));
  EXPECT_EQ(genders.back().at("total"), kLeads);
  EXPECT_EQ(genders.back().at("current"), last_named);
  for (std::size_t i = 1; i < genders.size(); ++i)
    EXPECT_LT(genders[i - 1].at("current").get<int>(), genders[i].at("current").get<int>());
}

TEST(ExportReference, AThousandGeneratedLeadsPresortedMatchTheReferenceByteForByte) {
  ExportSetup s;
  const auto ids = generated_claims(s);
  s.fresh.database.exec(
      "UPDATE subscription_plans SET max_presorts_daily = NULL, max_presorts_monthly = NULL"
      " WHERE id = (SELECT plan_id FROM tenants WHERE id = $1)",
      {s.tenant});
  const std::string file = (s.files.path() / "presorted.csv").string();
  auto answer = s.call(exports::export_claimed_leads_with_presort_command,
                       {{"claimedLeadIds", ids}, {"filePath", file}, {"mailClass", "first-class"},
                        {"excludeNonDeliverable", false}, {"ruleIds", nullptr}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->at("total_leads"), kLeads);
  EXPECT_GT(answer->at("presorted_count").get<int>(), 0);
  const std::string written = file_text(file);
  const std::string expected = presort_reference_file(s, ids);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "the presorted export and the reference differ";
}

}  // namespace
