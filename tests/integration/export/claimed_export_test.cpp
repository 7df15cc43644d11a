// export_claimed_leads_csv in process against a court-record fixture: the exact file, events,
// flags, usage and webhook; rule selection; refusals and failures that leave nothing behind;
// a sign-out during the export; id lists far beyond a statement's parameter limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "export/csv_rows.hpp"
#include "export/export_commands.hpp"
#include "support/export_setup.hpp"

namespace {

using core::Json;
using testing_support::ExportSetup;

// Expected file line for c201, fully enriched: fields with commas or quotes are quoted with inner
// quotes doubled, and the cells that start with + or = carry a leading apostrophe, which the
// webhook item below lacks.
constexpr const char* kLine201 =
    "MJ-05201-CR-0000201-2026,\"Comm. v. Doe, Jane\",Criminal,Active,2026-03-01,Dauphin,Court 05-2-01,"
    "Alice Marie Brown,Jane Doe,Jane,Q,Doe,Jr,Harrisburg,PA,17101,1 Main St,Harrisburg,PA,17101,'+1 717 555 0100,"
    "jane@example.com,1 MAIN ST,HARRISBURG,PA,17101,1234,Yes,Acme Corp,F,Theft,18 3921; 75 3802,"
    "18 3921 (M1) - Theft; 75 3802 - DUI,\"'=HYPERLINK(\"\"x\"\")\",Lower Paxton,2026-04-01,09:30,15.00,"
    "https://records.example/d?id=201,\"Lawyer, Larry\",Yes,Yes";
// Line for c202, which is not enriched, so the contact columns are empty and only the court-record
// columns are filled.
constexpr const char* kLine202 =
    "MJ-05202-LT-0000202-2026,Acme v. Smith,Landlord/Tenant,Active,2026-03-02,York,MDJ-19-3-02,,SMITH JOHN,,,"
    "SMITH JOHN,,York,PA,17401,,,,,,,,,,,,,Acme Corp,M,,,,,,,,12.35,,,No,No";
// Line for c203, whose court record holds little beyond type, status, date, county and office.
constexpr const char* kLine203 =
    "MJ-05203-TR-0000203-2026,,Traffic,Closed,2026-03-03,Cumberland,Office A,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,Yes,No";

// Reads in binary mode so line endings are compared byte for byte.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// Builds one export:progress event in the shape handle.events() records, for exact comparison.
Json progress(int current, int total, const std::string& message, const std::string& step) {
  return {{"event", "export:progress"},
          {"payload", {{"current", current}, {"total", total}, {"message", message}, {"step", step}}}};
}

// Each test gets a fresh ExportSetup with the three leads and two lead_exported webhooks: /t1 for
// the signed-in tenant and /t2 for tenant "t-2", which must never receive this tenant's exports.
class ClaimedExport : public ::testing::Test {
 protected:
  void SetUp() override {
    s.load_three_leads();
    s.add_webhook("/t1", R"(["lead_exported"])");
    s.add_webhook("/t2", R"(["lead_exported"])", "t-2");
  }

  std::filesystem::path path(const std::string& name) { return s.files.path() / name; }
  // rule_ids defaults to null, which the rules test shows selects every enabled rule.
  app::CommandResult run(const Json& ids, const std::string& file, const Json& rule_ids = nullptr) {
    return s.call(exports::export_claimed_leads_csv_command,
                  {{"claimedLeadIds", ids}, {"filePath", file}, {"ruleIds", rule_ids}});
  }
  // What an export that failed must not have left: no file, flags, usage or webhook.
  void expect_nothing_kept() {
    // The export directory must be empty, so tests that create files there remove them before
    // calling this.
    EXPECT_TRUE(std::filesystem::is_empty(s.files.path()));
    EXPECT_EQ(s.exported_flags(), "c-other=false,c201=false,c202=false,c203=false,c204=false");
    EXPECT_EQ(s.usage("export"), "0/0");
    EXPECT_TRUE(s.deliveries("/t1", "lead_exported").empty());
  }

  ExportSetup s;
};

TEST_F(ClaimedExport, ThreeLeadsGiveTheExactFileEventsFlagsUsageAndWebhook) {
  s.add_rule("r-tier", "Tier", ExportSetup::set_value("A, B"), 0, true);
  const std::string file = path("out.csv").string();
  // Six ids with a duplicate c201, plus c204 and c-other that have no court record, yield three
  // lines.
  auto answer = run({"c201", "c202", "c203", "c204", "c-other", "c201"}, file);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, Json({{"file_path", file}, {"count", 3}}));

  // The enabled rule's column name is appended to the standard header.
  const std::string header = exports::build_standard_header_line_with_custom({"Tier"});
  // Each line gains the rule's value, quoted because it contains a comma.
  EXPECT_EQ(read_file(file), header + "\n" + kLine201 + ",\"A, B\"\n" + kLine202 + ",\"A, B\"\n" + kLine203 +
                                 ",\"A, B\"\n");
  // The written file must stay writable by its owner.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::owner_write);
  // The first progress total is the six ids asked, duplicates included, then three once the
  // records are read; gender events run 1 and 2 of 3, and c203, with no defendant name, gets none.
  EXPECT_EQ(s.handle.events(), (std::vector<Json>{progress(0, 6, "Fetching lead records...", "fetching"),
                                                  progress(0, 3, "Fetching charges and details...", "fetching"),
                                                  progress(0, 3, "Predicting genders...", "gender"),
                                                  progress(1, 3, "Predicting gender: Jane", "gender"),
                                                  progress(2, 3, "Predicting gender: SMITH", "gender")}));
  // The claim without a court record did not become a line and stays unmarked.
  EXPECT_EQ(s.exported_flags(), "c-other=false,c201=true,c202=true,c203=true,c204=false");
  EXPECT_EQ(s.usage("export"), "1/1");
  // The usage event is attributed to the signed-in admin.
  EXPECT_EQ(s.fresh.database.scalar("SELECT user_id FROM usage_events WHERE event_type = 'export'"), "u-admin");

  const auto sent = s.deliveries("/t1", "lead_exported");
  ASSERT_EQ(sent.size(), 1u);
  const Json& data = sent[0];
  EXPECT_EQ(data.at("count"), 3);
  EXPECT_EQ(data.at("file_path"), file);
  EXPECT_EQ(data.at("user_id"), "u-admin");
  ASSERT_EQ(data.at("leads").size(), 3u);
  // Worked differences from the file line: zip and four-digit suffix join as 17101-1234, the phone
  // loses its apostrophe, 15.00 in the file is 1500.0 here, and the item holds a hearing type and
  // summary link the file does not.
  const Json first = {{"id", 201},
                      {"docket_number", "MJ-05201-CR-0000201-2026"},
                      {"case_caption", "Comm. v. Doe, Jane"},
                      {"case_type", "Criminal"},
                      {"case_status", "Active"},
                      {"filing_date", "2026-03-01"},
                      {"county", "Dauphin"},
                      {"court_office", "Court 05-2-01"},
                      {"next_hearing_date", "2026-04-01"},
                      {"next_hearing_time", "09:30"},
                      {"next_hearing_type", "Preliminary Hearing"},
                      {"primary_charge", "Theft"},
                      {"claim_amount", 1500.0},
                      {"defendant_name", "Jane Doe"},
                      {"defendant_street", "1 Main St"},
                      {"defendant_city", "Harrisburg"},
                      {"defendant_state", "PA"},
                      {"defendant_zip", "17101-1234"},
                      {"defendant_phone", "+1 717 555 0100"},
                      {"defendant_email", "jane@example.com"},
                      {"defendant_docket_city", "Harrisburg"},
                      {"defendant_docket_state", "PA"},
                      {"defendant_docket_zip", "17101"},
                      {"plaintiff_name", "Acme Corp"},
                      {"plaintiff_phone", nullptr},
                      {"plaintiff_email", nullptr},
                      {"docket_sheet_url", "https://records.example/d?id=201"},
                      {"court_summary_url", "https://records.example/s?id=201"},
                      {"custom_fields", {{"Tier", "A, B"}}}};
  EXPECT_EQ(data.at("leads").at(0), first);
  const Json& second = data.at("leads").at(1);  // not enriched: no contact details
  for (const char* key : {"defendant_street", "defendant_city", "defendant_zip", "defendant_phone", "defendant_email"})
    EXPECT_TRUE(second.at(key).is_null()) << key;
  EXPECT_EQ(second.at("defendant_docket_city"), "York");
  EXPECT_EQ(second.at("defendant_name"), "   SMITH JOHN");
  EXPECT_EQ(second.at("court_office"), "MDJ-19-3-02");
  EXPECT_TRUE(data.at("leads").at(2).at("defendant_name").is_null());
  // The other tenant's webhook gets nothing.
  EXPECT_TRUE(s.deliveries("/t2", "lead_exported").empty());

  // Exported again: both succeed, a later time, a second usage event.
  const std::string first_time = s.fresh.database.scalar("SELECT exported_at FROM claimed_leads WHERE id = 'c201'");
  ASSERT_TRUE(run({"c201"}, file));
  EXPECT_GT(s.fresh.database.scalar("SELECT exported_at FROM claimed_leads WHERE id = 'c201'"), first_time);
  EXPECT_EQ(s.usage("export"), "2/2");
  // The file is overwritten, not appended: only the header and c201's line remain.
  EXPECT_EQ(read_file(file), header + "\n" + kLine201 + ",\"A, B\"\n");
}

// The lines' webhook items are kept only for a "lead_exported" webhook; without one the
// file and the count stay the same.
TEST_F(ClaimedExport, WithoutALeadExportedWebhookTheFileAndCountStayTheSame) {
  s.add_rule("r-tier", "Tier", ExportSetup::set_value("A"), 0, true);
  const Json ids = {"c201", "c202", "c203"};
  auto with_hook = run(ids, path("with.csv").string());
  ASSERT_TRUE(with_hook) << with_hook.error();
  // Switches /t1 to lead_claimed only; the export must still write the same bytes and count.
  s.fresh.database.exec("UPDATE webhooks SET events = '[\"lead_claimed\"]' WHERE tenant_id = 't-1'");
  auto without = run(ids, path("without.csv").string());
  ASSERT_TRUE(without) << without.error();
  EXPECT_EQ(without->at("count"), 3);
  EXPECT_EQ(read_file(path("without.csv")), read_file(path("with.csv")));
  EXPECT_EQ(s.deliveries("/t1", "lead_exported").size(), 1u);  // the first export's
  // Both exports are billed whether or not a webhook is sent.
  EXPECT_EQ(s.usage("export"), "2/2");
}

TEST_F(ClaimedExport, RulesAreChosenByIdButAlwaysAppliedEnabledAndInStoredOrder) {
  // Arguments: id, column name, action, stored order, enabled.
  s.add_rule("r-a", "A", ExportSetup::set_value("a"), 0, true);
  s.add_rule("r-b", "B", ExportSetup::set_value("b"), 1, true);
  s.add_rule("r-off", "Off", ExportSetup::set_value("x"), 2, false);
  struct Case {
    Json rule_ids;
    std::vector<std::string> columns;
  };
  // null takes every enabled rule; a list keeps only the enabled ones it names, in stored order,
  // ignoring unknown ids and its own order; an empty list takes none.
  const Case cases[] = {
      {nullptr, {"A", "B"}},
      {Json::array({"r-off"}), {}},
      {Json::array(), {}},
      {Json::array({"r-b", "r-a", "unknown"}), {"A", "B"}},
      {Json::array({"r-b"}), {"B"}},
  };
  for (const auto& c : cases) {
    // The same file each time, so each case also shows it is overwritten.
    const std::string file = path("rules.csv").string();
    ASSERT_TRUE(run({"c203"}, file, c.rule_ids)) << c.rule_ids;
    std::string expected = exports::build_standard_header_line_with_custom(c.columns) + "\n" + kLine203;
    // Rule A writes "a" and rule B "b".
    for (const auto& column : c.columns) expected += "," + std::string(column == "A" ? "a" : "b");
    EXPECT_EQ(read_file(file), expected + "\n") << c.rule_ids;
  }
  // A stored rule that cannot be read leaves the export without rules, not failed.
  s.fresh.database.exec("UPDATE export_rules SET action_json = 'not json' WHERE id = 'r-a'");
  const std::string file = path("broken.csv").string();
  ASSERT_TRUE(run({"c203"}, file));
  // Even rule B, which is intact, is dropped: one unreadable rule empties the whole set.
  EXPECT_EQ(read_file(file), exports::build_standard_header_line_with_custom({}) + "\n" + kLine203 + "\n");
}

TEST_F(ClaimedExport, RefusalsAndFailuresLeaveNothingBehind) {
  const std::string file = path("out.csv").string();
  // An empty list is refused before any event is sent.
  EXPECT_EQ(run(Json::array(), file).error(), "No leads to export");
  EXPECT_TRUE(s.handle.events().empty());

  s.sign_in("sub-viewer");
  EXPECT_EQ(run({"c201"}, file).error(), "Viewers have read-only access");
  s.sign_in(std::nullopt);
  EXPECT_EQ(run({"c201"}, file).error(), "Not authenticated");
  // A signed-in subject with no mapped user is treated as not signed in.
  s.sign_in("sub-unmapped");
  EXPECT_EQ(run({"c201"}, file).error(), "Not authenticated");
  EXPECT_TRUE(s.handle.events().empty());

  s.sign_in("sub-admin");
  // Paths are checked before anything is read or predicted.
  std::filesystem::create_directory(path("folder"));
  std::ofstream(path("plain")) << "x";
  // Each bad path and its message; the last two carry the system's error text for a missing parent
  // and a parent that is a file.
  const std::pair<std::string, std::string> paths[] = {
      {"relative.csv", "Export path must be an absolute file path: relative.csv"},
      {"", "Export path must be an absolute file path: "},
      {path("folder").string(), "Export path is not a regular file: " + path("folder").string()},
      {path("missing/out.csv").string(), "Cannot write " + path("missing/out.csv").string() + ": No such file or directory"},
      {path("plain/out.csv").string(), "Cannot write " + path("plain/out.csv").string() + ": Not a directory"},
  };
  for (const auto& [bad, text] : paths) EXPECT_EQ(run({"c201"}, bad).error(), text);
  EXPECT_TRUE(s.handle.events().empty());
  // Removed so that expect_nothing_kept sees an empty directory.
  std::filesystem::remove(path("folder"));
  std::filesystem::remove(path("plain"));

  // Ids that match no court record: one progress event, the fetch, is sent before the refusal.
  EXPECT_EQ(run({"c-other", "nothing"}, file).error(), "No leads found");
  EXPECT_EQ(s.handle.events().size(), 1u);
  // c204 alone, a claim without a court record, is refused the same way.
  EXPECT_EQ(run({"c204"}, file).error(), "No leads found");
  expect_nothing_kept();
}

TEST_F(ClaimedExport, ASignOutDuringTheExportEndsItWithNothingKept) {
  const std::string file = path("out.csv").string();
  // An existing file at the target, to show a failed export does not replace it.
  std::ofstream(file) << "previous";
  // Fires during the first per-lead gender event, after the records are read and before anything
  // is kept.
  s.handle.on_event = [&](const Json& payload) {
    if (payload.at("message") == "Predicting gender: Jane") s.sign_in(std::nullopt);
  };
  EXPECT_EQ(run({"c201", "c202"}, file).error(), "Not authenticated");
  EXPECT_EQ(read_file(file), "previous");  // the earlier file stays as it was
  std::filesystem::remove(file);
  expect_nothing_kept();

  // Another user signed in meanwhile is no better.
  s.handle.on_event = [&](const Json& payload) {
    if (payload.at("message") == "Predicting gender: Jane") s.sign_in("sub-other");
  };
  // Signed back in as admin, since the first half ended signed out; the handler now switches to
  // another user mid-export.
  s.sign_in("sub-admin");
  EXPECT_EQ(run({"c201"}, file).error(), "Not authenticated");
  expect_nothing_kept();
}

TEST_F(ClaimedExport, TheClaimsReadAsNotExportedUntilTheExportIsDone) {
  const std::string file = path("out.csv").string();
  std::string meanwhile;
  s.handle.on_event = [&](const Json& payload) {
    if (payload.at("message") != "Predicting gender: Jane") return;
    // The claims are marked beside the gathering; that connection then waits in its transaction.
    const std::string waiting =
        "SELECT count(*)::text FROM pg_stat_activity WHERE datname = current_database()"
        " AND state = 'idle in transaction'";
    // Polls up to 3000 times at 10 ms, 30 seconds, for a connection idle in a transaction; if none
    // appears the flags are read anyway.
    for (int i = 0; i < 3000 && s.fresh.database.scalar(waiting) == "0"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read on the test's own connection, which does not see marks the export has not committed.
    meanwhile = s.exported_flags();
  };
  ASSERT_TRUE(run({"c201", "c202"}, file));
  // Nothing reads as exported while the export is still gathering.
  EXPECT_EQ(meanwhile, "c-other=false,c201=false,c202=false,c203=false,c204=false");
  EXPECT_EQ(s.exported_flags(), "c-other=false,c201=true,c202=true,c203=false,c204=false");
}

TEST_F(ClaimedExport, IdListsBeyondAStatementsParameterLimitExport) {
  std::vector<std::string> ids;
  // 70000 ids, above the 65535 parameters a PostgreSQL statement can carry; none of these match a
  // claim.
  for (int i = 0; i < 70000; ++i) ids.push_back("missing-" + std::to_string(i));
  ids.push_back("c202");
  ids.push_back("c203");
  const std::string file = path("many.csv").string();
  auto answer = run(ids, file);
  ASSERT_TRUE(answer) << answer.error();
  // Only the two real claims count; every missing id is ignored.
  EXPECT_EQ(answer->at("count"), 2);
  EXPECT_EQ(s.exported_flags(), "c-other=false,c201=false,c202=true,c203=true,c204=false");
}

}  // namespace
