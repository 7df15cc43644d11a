// export_leads_csv in process: the exact 20-column file, the claims it makes within the plan's
// limits (with their usage and "lead_claimed" webhook), events, the first-name diagnostic,
// rules that see no enrichment, and refusals that claim nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/export_commands.hpp"
#include "support/export_setup.hpp"

namespace {

using core::Json;
using testing_support::ExportSetup;

// The 20 standard columns in their fixed order. Active rules add columns after these.
constexpr const char* kHeader =
    "Docket Number,Case Caption,Case Type,Case Status,Filing Date,County,Court Office,Defendant Name,"
    "Defendant Address,Defendant City,Defendant State,Defendant Zip,Defendant Phone,Defendant Email,Plaintiff Name,"
    "Predicted Gender,Primary Charge,Next Hearing Date,Claim Amount,Docket Sheet URL";
// Lead 201's caption contains a comma, so it is quoted. Street, phone and email stay empty even
// though the claim is enriched.
constexpr const char* kLine201 =
    "MJ-05201-CR-0000201-2026,\"Comm. v. Doe, Jane\",Criminal,Active,2026-03-01,Dauphin,Court 05-2-01,Jane Doe,,"
    "Harrisburg,PA,17101,,,Acme Corp,F,Theft,2026-04-01,15.00,https://records.example/d?id=201";
constexpr const char* kLine202 =
    "MJ-05202-LT-0000202-2026,Acme v. Smith,Landlord/Tenant,Active,2026-03-02,York,MDJ-19-3-02,SMITH JOHN,,York,PA,"
    "17401,,,Acme Corp,M,,,12.35,";
// A lead with no defendant, so most cells are empty.
constexpr const char* kLine203 = "MJ-05203-TR-0000203-2026,,Traffic,Closed,2026-03-03,Cumberland,Office A,,,,,,,,,,,,,";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The tenant already holds 201 before each test, and one webhook listens for both events.
class LeadExport : public ::testing::Test {
 protected:
  void SetUp() override {
    s.load_court_records();
    s.claim("c201", 201, true, true);  // held already, enriched: still shown without contact details
    s.add_webhook("/hook", R"(["lead_exported", "lead_claimed"])");
  }

  // With rule_ids left null, the active rules apply (a rule column appears). An empty array gives
  // no rule columns at all.
  app::CommandResult run(const Json& ids, const std::string& file, const Json& rule_ids = nullptr) {
    return s.call(exports::export_leads_csv_command, {{"leadIds", ids}, {"filePath", file}, {"ruleIds", rule_ids}});
  }
  std::string file(const std::string& name) { return (s.files.path() / name).string(); }
  // Each held lead as id:exported in id order, or an empty string when the tenant holds none.
  std::string held() {
    return s.fresh.database.scalar(
        "SELECT COALESCE(string_agg(lead_id::text || ':' || COALESCE(exported, false)::text, ',' ORDER BY lead_id), '')"
        " FROM claimed_leads WHERE tenant_id = $1",
        {s.tenant});
  }
  // Upserts a 'limited' plan with the given daily limit and a monthly limit of 100, then moves the
  // tenant onto it.
  void limit_daily_claims(int limit) {
    s.fresh.database.exec(
        "INSERT INTO subscription_plans (id, name, max_leads_daily, max_leads_monthly) VALUES ('limited', 'Limited', $1,"
        " 100) ON CONFLICT (id) DO UPDATE SET max_leads_daily = $1",
        {limit});
    s.fresh.database.exec("UPDATE tenants SET plan_id = 'limited' WHERE id = $1", {s.tenant});
  }

  ExportSetup s;
};

TEST_F(LeadExport, ClaimsWhatIsNotHeldAndWritesTheExactFile) {
  const std::string out = file("leads.csv");
  testing::internal::CaptureStdout();
  // The duplicate 203 and the unknown 999 are dropped. Lines keep the order of first mention: 203,
  // 201, 202.
  auto answer = run({203, 999, 201, 202, 203}, out);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, Json({{"file_path", out}, {"count", 3}}));
  EXPECT_EQ(read_file(out), std::string(kHeader) + "\n" + kLine203 + "\n" + kLine201 + "\n" + kLine202 + "\n");
  EXPECT_NE(printed.find("[Export] Extracted 'SMITH' as first name from last name column 'SMITH JOHN'\n"),
            std::string::npos)
      << printed;

  auto gender = [](int current, const std::string& name) {
    return Json{{"event", "export:progress"},
                {"payload", {{"current", current}, {"total", 3}, {"message", "Predicting gender: " + name}, {"step", "gender"}}}};
  };
  EXPECT_EQ(s.handle.events(), (std::vector<Json>{gender(2, "Jane"), gender(3, "SMITH")}));

  // Claimed like claim_leads claims: counted, announced, and not marked exported.
  EXPECT_EQ(held(), "201:false,202:false,203:false");
  EXPECT_EQ(s.usage("lead_claim"), "2/1");
  EXPECT_EQ(s.usage("export"), "1/1");
  // Only the newly claimed 202 and 203 are announced, not the held 201. They are sorted because
  // their order is not fixed.
  const auto claimed = s.deliveries("/hook", "lead_claimed");
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(claimed[0].at("count"), 2);
  auto ids = claimed[0].at("lead_ids").get<std::vector<int>>();
  std::ranges::sort(ids);
  EXPECT_EQ(ids, (std::vector<int>{202, 203}));

  const auto exported = s.deliveries("/hook", "lead_exported");
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].at("count"), 3);
  EXPECT_EQ(exported[0].at("file_path"), out);
  const Json& item = exported[0].at("leads").at(1);
  EXPECT_EQ(item.at("id"), 201);
  EXPECT_EQ(item.at("court_office"), "Court 05-2-01");
  // Even for an enriched claim, the webhook item carries no contact fields and no custom fields.
  for (const char* key : {"defendant_street", "defendant_zip", "defendant_phone", "defendant_email", "custom_fields"})
    EXPECT_TRUE(item.at(key).is_null()) << key;
}

TEST_F(LeadExport, RulesSeeNoEnrichmentNoChargesAndTheLeadsOwnJudge) {
  s.add_rule("r-view", "Seen", {{"type", "template"}, {"template", "{enriched}/{validated}/{all_charges}/{judge}"}}, 0,
             true);
  const std::string out = file("rules.csv");
  ASSERT_TRUE(run({201}, out));
  // The rule sees enriched and validated as No and no charges, though the claim is enriched and
  // validated. The judge comes from the lead itself.
  EXPECT_EQ(read_file(out), std::string(kHeader) + ",Seen\n" + kLine201 + ",No/No//Alice Brown\n");
  const auto exported = s.deliveries("/hook", "lead_exported");
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].at("leads").at(0).at("custom_fields"), Json({{"Seen", "No/No//Alice Brown"}}));

  ASSERT_TRUE(run({201}, out, Json::array()));
  EXPECT_EQ(read_file(out), std::string(kHeader) + "\n" + kLine201 + "\n");
}

TEST_F(LeadExport, ThePlansClaimLimitsHoldAndNothingIsExportedPastThem) {
  limit_daily_claims(1);
  const std::string out = file("limited.csv");
  // With room for one claim, 202 is claimed and exported, and 203 is dropped without failing the
  // export.
  auto answer = run({202, 203}, out);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->at("count"), 1);
  EXPECT_EQ(read_file(out), std::string(kHeader) + "\n" + kLine202 + "\n");
  EXPECT_EQ(held(), "201:false,202:false");

  std::filesystem::remove(out);
  // Once the limit is used up, a lead needing a new claim fails the whole export: no file is
  // written and export usage does not grow.
  EXPECT_EQ(run({203}, out).error(), "Daily lead claim limit reached (1/1). Upgrade your plan for more.");
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(held(), "201:false,202:false");
  EXPECT_EQ(s.usage("export"), "1/1");

  // Leads the tenant holds need no room.
  ASSERT_TRUE(run({201, 202}, out));
  EXPECT_EQ(s.usage("lead_claim"), "1/1");
}

TEST_F(LeadExport, RefusalsClaimNothingAndLeaveNoFile) {
  const std::string out = file("none.csv");
  // An empty list and a list of only unknown ids give the same refusal.
  EXPECT_EQ(run(Json::array(), out).error(), "No leads to export");
  EXPECT_EQ(run({998, 999}, out).error(), "No leads to export");
  EXPECT_EQ(run({202}, "relative.csv").error(), "Export path must be an absolute file path: relative.csv");
  EXPECT_EQ(run({202}, file("missing/x.csv")).error(),
            "Cannot write " + file("missing/x.csv") + ": No such file or directory");
  s.sign_in("sub-viewer");
  EXPECT_EQ(run({202}, out).error(), "Viewers have read-only access");
  s.sign_in(std::nullopt);
  EXPECT_EQ(run({202}, out).error(), "Not authenticated");
  EXPECT_EQ(held(), "201:false");

  s.sign_in("sub-admin");
  // Signing out from inside the first progress event makes the export fail partway through. The
  // checks below confirm it wrote no file, counted no export and sent no webhook.
  s.handle.on_event = [&](const Json&) { s.sign_in(std::nullopt); };
  EXPECT_EQ(run({201}, out).error(), "Not authenticated");
  EXPECT_TRUE(std::filesystem::is_empty(s.files.path()));
  EXPECT_EQ(s.usage("export"), "0/0");
  EXPECT_TRUE(s.deliveries("/hook", "lead_exported").empty());
}

}  // namespace
