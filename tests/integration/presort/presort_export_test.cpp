// The presorted exports through the command harness, signed in through the local identity
// provider: the mailing list's header and lines in mailing order with and without a mailer
// id, the answer, usage, serials and flags; the quota's denial before any file or serial;
// two exports at once against one limit; the cloud variant's stored bytes on the local
// object store.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/env_var.hpp"
#include "core/http_client.hpp"
#include "support/csv_cells.hpp"
#include "support/enrichment_setup.hpp"
#include "support/temp_folder.hpp"

namespace {

using core::Json;
using testing_support::csv_cells;
using testing_support::EnrichmentSetup;
using testing_support::file_lines;

// Reads the file in binary mode so that the comparison with the downloaded body is byte for byte.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The line without the cells [from, from + count).
std::string without_cells(const std::string& line, std::size_t from, std::size_t count) {
  auto all = csv_cells(line);
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + count));
  std::string out;
  for (std::size_t i = 0; i < all.size(); ++i) out += (i ? "," : "") + all[i];
  return out;
}

// A fixed prefix, then the serial and the routing code, followed by a second cell with the routing
// code alone. Both are written in the ="…" form the export uses.
std::string imb(const std::string& serial, const std::string& routing) {
  return "=\"00040123456" + serial + routing + "\",=\"" + routing + "\"";
}

// SetUp gives the tenant mailer id 123456, a daily limit of 100 and 40 presort pieces already used
// today. Fourteen claims are requested: ten validated in 19103, two validated in 17101 (one with a
// ZIP+4 of "12X4"), one undeliverable enriched claim and one claim that is neither enriched nor
// validated.
class PresortExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    setup = std::make_unique<EnrichmentSetup>();
    db().exec("UPDATE tenants SET usps_mailer_id = '123456' WHERE id = $1", {tenant()});
    setup->set_limits("max_presorts_daily = 100, max_presorts_monthly = NULL");
    setup->record_usage("presort", 40);
    // Ten validated pieces of one ZIP Code (a five-digit bundle), two of another (mixed, the
    // second with a ZIP+4 no barcode takes), an undeliverable enriched one (excluded) and a
    // claim that is neither enriched nor validated (no piece). Requested out of order.
    ids = {claim_neither(13), enriched(12, "19104", false), validated(11, "17101", "1234"),
           validated(14, "17101", "12X4")};
    for (int i = 1; i <= 10; ++i) ids.push_back(validated(i, "19103", "1234"));
  }

  testing_support::TestDatabase& db() { return setup->signed_in->databases.app; }
  const std::string& tenant() { return setup->signed_in->tenant_id; }

  // The lead's own ZIP matches the validated one, and zip4 is passed through unchecked so that a
  // bad ZIP+4 can be built.
  std::string validated(int id, const std::string& zip, const std::string& zip4) {
    setup->add_lead(id, id, {{"validated_street", "1 Main St"}, {"validated_city", "Phila"},
                             {"validated_state", "PA"}, {"validated_zip", zip}, {"validated_zip4", zip4},
                             {"address_deliverable", true}, {"street", "9 Old Rd"}, {"city", "Old"},
                             {"state", "PA"}, {"zip", zip}});
    const std::string claimed = setup->claim(id, true);
    db().exec("UPDATE claimed_leads SET validated = true WHERE id = $1", {claimed});
    return claimed;
  }
  std::string enriched(int id, const std::string& zip, bool deliverable) {
    setup->add_lead(id, id, {{"street", "2 Side St"}, {"city", "Phila"}, {"state", "PA"}, {"zip", zip},
                             {"address_deliverable", deliverable}});
    return setup->claim(id, true);
  }
  std::string claim_neither(int id) {
    setup->add_lead(id, id, {{"street", "3 Any St"}, {"city", "Phila"}, {"state", "PA"}, {"zip", "19103"}});
    return setup->claim(id, false);
  }

  // The local export takes a path and an empty rule list. The cloud variant takes no path and a
  // null rule list.
  Json local_args(const std::string& path) {
    return {{"claimedLeadIds", ids},
            {"filePath", path},
            {"mailClass", "first-class"},
            {"excludeNonDeliverable", true},
            {"ruleIds", Json::array()}};
  }
  Json cloud_args() {
    return {{"claimedLeadIds", ids},
            {"mailClass", "first-class"},
            {"excludeNonDeliverable", true},
            {"ruleIds", nullptr}};
  }
  // Each serial with its claim, ordered by serial. COALESCE turns the NULL that string_agg gives
  // for no rows into an empty string.
  std::string serials() {
    return db().scalar(
        "SELECT COALESCE(string_agg(serial_number || '>' || claimed_lead_id, ' ' ORDER BY serial_number), '') "
        "FROM imb_serial_numbers WHERE tenant_id = $1",
        {tenant()});
  }
  // "exported/total" over the tenant's claims.
  std::string exported() {
    return db().scalar("SELECT COUNT(*) FILTER (WHERE exported) || '/' || COUNT(*) FROM claimed_leads "
                       "WHERE tenant_id = $1",
                       {tenant()});
  }
  // The standard part of the plain export's line of each lead, by docket number.
  std::map<std::string, std::string> standard_lines() {
    const std::string path = (files.path() / "plain.csv").string();
    setup->signed_in->ok("export_claimed_leads_csv",
                         {{"claimedLeadIds", ids}, {"filePath", path}, {"ruleIds", Json::array()}});
    std::map<std::string, std::string> by_docket;
    for (const auto& line : file_lines(path)) by_docket[csv_cells(line)[0]] = line;
    return by_docket;
  }

  std::unique_ptr<EnrichmentSetup> setup;
  testing_support::TempFolder files;
  Json ids = Json::array();
};

TEST_F(PresortExport, WritesTheMailingListInMailingOrderWithAndWithoutBarcodes) {
  const auto plain = standard_lines();
  // Clears the flags that standard_lines set, so the presort export's marking can be checked from
  // zero.
  db().exec("UPDATE claimed_leads SET exported = false, exported_at = NULL");
  const std::string path = (files.path() / "presort.csv").string();
  const Json answer = setup->signed_in->ok("export_claimed_leads_with_presort", local_args(path));

  const auto lines = file_lines(path);
  // One header plus one line for each of the 14 requested claims, including the excluded claim and
  // the claim with no piece.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "Presort_Level,Bundle_ID,Bundle_Sequence,Tray_Label,IMB_Barcode,IMB_Routing_Code," +
                          plain.at("Docket Number"));
  std::vector<std::string> expected;
  // Claim i gets serial i zero-padded to nine digits, routing code 19103 plus its ZIP+4 1234, and
  // sequence i in bundle 5D-19103-1.
  for (int i = 1; i <= 10; ++i) {
    const std::string serial = fmt::format("{:09}", i);
    expected.push_back(
        fmt::format("5-Digit,5D-19103-1,{},5-DIGIT 19103,{},MJ-{}-CR-2026", i, imb(serial, "191031234"), i));
  }
  expected.push_back("Mixed AADC,MIXED-2,1,MIXED AADC," + imb("000000011", "171011234") + ",MJ-11-CR-2026");
  // Claim 14's ZIP+4 "12X4" gives no barcode, yet serial 12 is still issued for it.
  expected.push_back("Mixed AADC,MIXED-2,2,MIXED AADC,,,MJ-14-CR-2026");  // its serial is spent
  // Claims with no presort cells come last, in requested order: 13, then 12.
  expected.push_back(",,,,,,MJ-13-CR-2026");
  expected.push_back(",,,,,,MJ-12-CR-2026");
  // The first seven cells are the presort cells plus the docket number. Removing the six presort
  // cells must leave exactly the plain export's line.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto line = csv_cells(lines[i]);
    const std::string docket = line.at(6);
    EXPECT_EQ(without_cells(lines[i], 7, line.size() - 7), expected[i - 1]);
    EXPECT_EQ(without_cells(lines[i], 0, 6), plain.at(docket)) << docket;
  }

  // 12 pieces are counted against the quota: 40 + 12 = 52 leaves 48 of the daily 100, and there is
  // no monthly limit. Claim 12 is the only exclusion, while claim 13 is neither excluded nor
  // presorted.
  EXPECT_EQ(core::to_text(answer),
            "{\"file_path\":\"" + path +
                R"json(","total_leads":14,"presorted_count":12,"excluded_count":1,"bundle_count":2,)json"
                R"json("bundles":[{"id":"5D-19103-1","level":"five-digit","zip_prefix":"19103",)json"
                R"json("facility_name":"PHILADELPHIA PA","piece_count":10,"sequence":1,"tray_label":"5-DIGIT 19103"},)json"
                R"json({"id":"MIXED-2","level":"mixed-aadc","zip_prefix":"MXD","facility_name":null,"piece_count":2,)json"
                R"json("sequence":2,"tray_label":"MIXED AADC"}],)json"
                R"json("statistics":{"total_pieces":12,"by_level":{"5-Digit":10,"Mixed AADC":2},)json"
                R"json("five_digit_bundles":1,"three_digit_bundles":0,"aadc_bundles":0,"mixed_bundles":1,)json"
                R"json("excluded_pieces":1,"estimated_savings_percent":29.999996,"exclusion_reasons":)json"
                R"json([{"claimed_lead_id":"c12","reason":"Address not deliverable (CASS validation failed)"}]},)json"
                R"json("quota_used":12,"quota_remaining_daily":48,"quota_remaining_monthly":null})json");
  // The usage text is the sum and the number of events: 40 + 12 over 2 records.
  EXPECT_EQ(setup->usage("presort"), "52/2");
  std::string issued;
  for (int i = 1; i <= 10; ++i) issued += fmt::format("{:09}>c{} ", i, i);
  EXPECT_EQ(serials(), issued + "000000011>c11 000000012>c14");
  EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT export_id) FROM imb_serial_numbers"), "1");
  // Every requested claim is marked exported, including the claims that got no presort cells.
  EXPECT_EQ(exported(), "14/14");

  // Without a mailer id: the same lines without the two barcode columns, and no serials.
  db().exec("UPDATE tenants SET usps_mailer_id = NULL WHERE id = $1", {tenant()});
  const std::string bare = (files.path() / "bare.csv").string();
  // 100 - (52 + 12) = 36. With no mailer id the lines lose exactly the two barcode columns, and no
  // new serials are issued.
  EXPECT_EQ(setup->signed_in->ok("export_claimed_leads_with_presort", local_args(bare))["quota_remaining_daily"], 36);
  const auto bare_lines = file_lines(bare);
  ASSERT_EQ(bare_lines.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(bare_lines[i], without_cells(lines[i], 4, 2)) << i;
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM imb_serial_numbers"), "12");
}

TEST_F(PresortExport, RefusalsComeBeforeAnyFileSerialOrUsage) {
  const std::string path = (files.path() / "denied.csv").string();
  // The quota is checked against all 14 requested claims, not the 12 pieces: 40 + 14 = 54 exceeds
  // 50. The cloud variant gives the same refusal.
  setup->set_limits("max_presorts_daily = 50, max_presorts_monthly = NULL");
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_with_presort", local_args(path)),
            "Daily presort limit exceeded. Used: 40, Limit: 50, Requested: 14");
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_cloud_with_presort", cloud_args()),
            "Daily presort limit exceeded. Used: 40, Limit: 50, Requested: 14");
  setup->set_limits("max_presorts_daily = NULL, max_presorts_monthly = 53");
  // 40 + 14 = 54 exceeds the monthly 53.
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_with_presort", local_args(path)),
            "Monthly presort limit exceeded. Used: 40, Limit: 53, Requested: 14");
  setup->set_limits("max_presorts_daily = NULL, max_presorts_monthly = NULL");

  // The path checks run with limits off, so their own refusals are what come back.
  Json args = local_args("relative.csv");
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_with_presort", args),
            "Export path must be an absolute file path: relative.csv");
  args = local_args((files.path() / "no-such-folder" / "x.csv").string());
  EXPECT_TRUE(setup->signed_in->err("export_claimed_leads_with_presort", args).starts_with("Cannot write "));
  args["claimedLeadIds"] = Json::array();
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_with_presort", args), "No leads to export");
  setup->signed_in->set_role("viewer");
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_with_presort", local_args(path)),
            "Viewers have read-only access");
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_cloud_with_presort", cloud_args()),
            "Viewers have read-only access");

  // The folder is still empty, and no serial, usage or exported flag was written by any refusal.
  EXPECT_TRUE(std::filesystem::is_empty(files.path()));
  EXPECT_EQ(serials(), "");
  EXPECT_EQ(setup->usage("presort"), "40/1");
  EXPECT_EQ(exported(), "0/14");
}

// The two commands are sent before either answer is awaited. Exactly one must pass, with 60 - 52 =
// 8 remaining. The other sees 52 + 14 = 66 over 60. Exactly one file exists, and one export's 12
// serials.
TEST_F(PresortExport, TwoExportsAtOnceCannotBothPassTheLimit) {
  // Either alone fits (40 + 14 <= 60); after one has counted its 12 pieces the other does not.
  setup->set_limits("max_presorts_daily = 60, max_presorts_monthly = NULL");
  auto& harness = *setup->signed_in->harness;
  const std::string first = (files.path() / "first.csv").string(), second = (files.path() / "second.csv").string();
  const long a = harness.send("export_claimed_leads_with_presort", local_args(first));
  const long b = harness.send("export_claimed_leads_with_presort", local_args(second));
  const Json answers[] = {harness.wait_answer(a), harness.wait_answer(b)};

  int passed = 0;
  for (const auto& answer : answers) {
    if (answer.contains("ok")) {
      ++passed;
      EXPECT_EQ(answer["ok"]["quota_remaining_daily"], 8);
    } else {
      EXPECT_EQ(answer["err"], "Daily presort limit exceeded. Used: 52, Limit: 60, Requested: 14");
    }
  }
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(std::filesystem::exists(first) + std::filesystem::exists(second), 1);
  EXPECT_EQ(setup->usage("presort"), "52/2");
  EXPECT_EQ(db().scalar("SELECT COUNT(*) || '/' || COUNT(DISTINCT export_id) FROM imb_serial_numbers"), "12/1");
}

TEST_F(PresortExport, TheCloudVariantStoresTheLocalBytes) {
  ASSERT_TRUE(core::env_text("ZZ_S3_REQUEST_LOG") && core::env_text("SPACES_BUCKET_NAME"))
      << "the local object store is not running (start it with scripts/s3.sh, as scripts/test.sh does)";
  // With no mailer id there are no barcodes, so the cloud file can match the local file byte for
  // byte.
  db().exec("UPDATE tenants SET usps_mailer_id = NULL WHERE id = $1", {tenant()});
  db().exec("UPDATE subscription_plans SET storage_enabled = true, max_storage_mb = 10 "
            "WHERE id = (SELECT plan_id FROM tenants WHERE id = $1)",
            {tenant()});
  // A failed upload counts nothing and marks nothing.
  EXPECT_EQ(setup->signed_in->err("export_claimed_leads_cloud_with_presort", cloud_args()),
            "Failed to upload to cloud storage: ConfigError(\"Storage not enabled for this tenant\")");
  EXPECT_EQ(setup->usage("presort"), "40/1");
  EXPECT_EQ(exported(), "0/14");
  EXPECT_EQ(setup->signed_in->ok("storage_enable")["enabled"], true);
  const std::string path = (files.path() / "local.csv").string();
  // The local export brings usage to 52 before the cloud export adds its own 12.
  const Json local = setup->signed_in->ok("export_claimed_leads_with_presort", local_args(path));

  const Json answer = setup->signed_in->ok("export_claimed_leads_cloud_with_presort", cloud_args());
  const std::string cloud_path = answer.at("cloud_path");
  EXPECT_TRUE(RE2::FullMatch(cloud_path, R"(exports/\d{8}_\d{6}_presort_export_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.csv)"))
      << cloud_path;
  core::HttpClient http;
  auto fetched = http.get(answer.at("download_url"));
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(fetched->body, read_file(path));
  EXPECT_EQ(fetched->header("Content-Type").value_or(""), "text/csv");

  // Without cloud_path, which must be the first key, and download_url, the cloud answer equals the
  // local one minus file_path. The daily remaining is 100 - 64 = 36.
  Json rest = answer;
  EXPECT_EQ(rest.begin().key(), "cloud_path");
  rest.erase("cloud_path");
  rest.erase("download_url");
  Json expected = local;
  expected.erase("file_path");
  expected["quota_remaining_daily"] = 36;
  EXPECT_EQ(rest, expected);
  // 40 + 12 + 12 = 64 over three records. The cloud export also records one export_cloud event.
  EXPECT_EQ(setup->usage("presort"), "64/3");
  EXPECT_EQ(setup->usage("export_cloud"), "1/1");
}

}  // namespace
