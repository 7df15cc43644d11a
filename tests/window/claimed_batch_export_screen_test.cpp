// End to end through the Claimed Leads page's batch work, set up as the demo is, with the local
// enrichment service: a user on a paid plan claims a page of leads, enriches them and has the
// addresses validated in one batch while the dialog shows the progress (the service refuses
// the first lookups as rate limited, which the dialog says), then exports them with USPS presort to a
// file chosen in the real save dialog; the file and the application database hold what the
// screen says. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/enrichment_peer.hpp"
#include "window/page_scripts.hpp"
#include "window/program_with_services.hpp"

namespace {

namespace fs = std::filesystem;
using Json = window_test::PageJson;
using testing_support::EnrichmentPeer;
using window_test::dialog_button;
using window_test::dialog_check;
using window_test::kExplorerRows;
using window_test::run;
using window_test::wait_until;

constexpr int kClaims = 10;

// The rows of the Claimed Leads page once loaded, and the selection line.
const std::string kClaimed = R"(
const page = document.querySelector("section[aria-label='Claimed leads']");
if (!page) return null;
const rows = [...page.querySelectorAll("tbody tr")];
if (rows.some((r) => r.getAttribute("aria-busy") === "true")) return null;
return {
  rows: rows.filter((r) => r.querySelector("[role=checkbox]")).length,
  selected: [...page.querySelectorAll("[role=status]")].map((s) => s.textContent.trim()).join(""),
};)";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class ClaimedBatchAndExport : public window_test::ProgramWithServices {
 protected:
  bool dialog_shows(const std::function<bool(const Json&)>& shows) { return wait_for(window_test::kOpenDialog, shows); }
  static bool has(const Json& d, const std::string& text) {
    return d["text"].get<std::string>().find(text) != std::string::npos;
  }
};

TEST_F(ClaimedBatchAndExport, EnrichesAndValidatesInOneBatchThenExportsPresortedToAChosenFile) {
  ZZ_REQUIRE_ENRICHMENT();
  EnrichmentPeer peer;
  window_test::HostOptions options;
  options.env = {{"ENRICHMENT_API_URL", peer.enrichment_url()},
                 {"VALIDATION_API_URL", peer.validation_url()},
                 {"ENRICHMENT_API_KEY", "local-test-key"}};
  start(2000, options);
  // The vendor's lookups fill the court records' addresses, found and validated; the local
  // service only answers, so the defendants have theirs already, spread over ten ZIP codes.
  databases.leads.scalar(
      "WITH filled AS (UPDATE persons SET street = (100 + id % 900) || ' Market St', city = 'Harrisburg', state = 'PA', "
      "zip = '171' || lpad((id % 10)::text, 2, '0'), validated_street = (100 + id % 900) || ' MARKET ST', "
      "validated_city = 'HARRISBURG', validated_state = 'PA', validated_zip = '171' || lpad((id % 10)::text, 2, '0'), "
      "validated_zip4 = '1234', address_validated = true, address_deliverable = true, "
      "address_deliverability_status = 'deliverable' RETURNING 1) SELECT count(*) FROM filled");
  ASSERT_NO_FATAL_FAILURE(sign_in_as_jane());
  // The free plan has no enrichments; Jane's organization moves to the professional one and
  // has a USPS mailer id, so the presorted file carries barcodes.
  databases.app.scalar(
      "UPDATE tenants SET plan_id = 'pro', usps_mailer_id = '123456' "
      "WHERE id = (SELECT tenant_id FROM users WHERE email = 'jane@example.com') RETURNING id");

  // A page of leads claimed from the explorer, over all filing dates.
  open_from_sidebar("Lead Explorer");
  ASSERT_TRUE(wait_for(kExplorerRows, [](const Json&) { return true; })) << last.dump();
  press_button("Show Advanced Filters");
  press_button("All Time");
  ASSERT_TRUE(wait_for(kExplorerRows, [](const Json& n) { return n.get<int>() >= kClaims; })) << last.dump();
  for (int i = 0; i < kClaims; ++i)
    press("document.querySelectorAll('section[aria-label=Leads] tbody tr [role=checkbox]')[" + std::to_string(i) + "]");
  press_button("Claim Selected");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return has(d, std::to_string(kClaims) + " leads selected"); })) << last.dump();
  press(dialog_button("Claim Leads"));
  ASSERT_TRUE(dialog_shows([](const Json& d) { return has(d, "Successfully claimed " + std::to_string(kClaims) + " leads"); }))
      << last.dump();
  press_button("Done");
  ASSERT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads"), std::to_string(kClaims));

  // All of them selected on the Claimed Leads page and enriched with validation after it.
  open_from_sidebar("Claimed Leads");
  ASSERT_TRUE(wait_for(kClaimed, [](const Json& c) { return c["rows"] == kClaims; })) << last.dump();
  press(window_test::kClaimedSelectPage);
  ASSERT_TRUE(wait_for(kClaimed, [](const Json& c) { return c["selected"] == std::to_string(kClaims) + " selected"; }))
      << last.dump();
  // The service's first three answers refuse the lookups as rate limited.
  const Json refused = {{"status", 429}, {"body", {{"message", "Too many requests"}}}};
  peer.queue(Json::array({refused, refused, refused}));
  press_button("Enrich Selected");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return d["title"] == "Enrich Selected Leads"; })) << last.dump();
  press(dialog_check("Also CASS-Certify addresses after enrichment"));
  // The box is drawn checked once the page has handled the press.
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return " + dialog_check("Also CASS-Certify addresses after enrichment") + ".checked;") == true;
  }));
  // The page notes every status line the dialog shows: a retry's line can last a shorter
  // time than one look at the page takes on a busy machine.
  host->eval(R"(window.zzStatuses = [];
const note = () => {
  const s = document.querySelector("[role=dialog][aria-modal=true] [role=status]")?.textContent.trim();
  if (s && window.zzStatuses.at(-1) !== s) window.zzStatuses.push(s);
};
new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true });
return true;)");
  press(dialog_button("Enrich Leads"));

  // The enrichment's progress, then the validation's: the bars move through the leads, the
  // rate limiting is said, and the dialog stays until the batch ends.
  bool rate_limited_shown = false;
  bool enrich_shot = false;
  bool validate_shot = false;
  std::string seen;  // each new line and bar the dialog showed, for a failure's message
  ASSERT_TRUE(wait_until(
      [&] {
        last = host->eval(window_test::kOpenDialog);
        if (last.is_null()) return false;
        const std::string status = last["status"].is_string() ? last["status"].get<std::string>() : "";
        const bool moving = last["bar"].is_object() && last["bar"]["now"].get<int>() > 0 && last["bar"]["now"] < last["bar"]["max"];
        const std::string shown = status + " " + last["bar"].dump() + "\n";
        if (seen.size() < shown.size() || seen.compare(seen.size() - shown.size(), shown.size(), shown) != 0) seen += shown;
        if (!enrich_shot && status.rfind("Enriching leads", 0) == 0 && moving) {
          EXPECT_TRUE(has(last, " of " + std::to_string(kClaims) + " leads processed")) << last.dump();
          snapshot("enrich-progress.png");
          enrich_shot = true;
        }
        if (!validate_shot && status.rfind("Enrichment complete! Now validating addresses...", 0) == 0 && moving) {
          EXPECT_TRUE(has(last, "CASS-Certifying addresses...")) << last.dump();
          EXPECT_TRUE(has(last, " addresses")) << last.dump();
          snapshot("validate-progress.png");
          validate_shot = true;
        }
        return has(last, "Enrichment & validation complete!");
      },
      std::chrono::seconds(300)))
      << last.dump();
  const Json statuses = host->eval("return window.zzStatuses;");
  for (const auto& status : statuses)
    if (status == "Enriching leads (rate limited, retrying...)") rate_limited_shown = true;
  seen += "statuses: " + statuses.dump();
  EXPECT_TRUE(enrich_shot) << seen;
  EXPECT_TRUE(validate_shot) << seen;
  EXPECT_TRUE(rate_limited_shown) << seen;
  ASSERT_TRUE(dialog_shows([](const Json& d) { return has(d, "Enrichment & validation complete!"); })) << last.dump();
  EXPECT_EQ(last["tiles"]["Total"], std::to_string(kClaims)) << last.dump();
  const auto tile = [&](const char* name) { return std::stoi(last["tiles"].value(name, std::string("0"))); };
  const int successful = tile("Successful");
  EXPECT_EQ(successful + tile("Not Found") + tile("Failed") + tile("Skipped"), kClaims) << last.dump();
  EXPECT_GT(successful, 0);
  run("xdotool mousemove 0 0");
  screenshot("enrich-validate-done.png");
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads WHERE enriched"), std::to_string(successful));
  const std::string validated = databases.app.scalar("SELECT count(*) FROM claimed_leads WHERE validated");
  EXPECT_GT(std::stoi(validated), 0);
  press_button("Close");

  // Exported with presort to a file chosen in the real save dialog.
  ASSERT_TRUE(wait_for(kClaimed, [](const Json& c) { return c["rows"] == kClaims && c["selected"] == ""; })) << last.dump();
  press(window_test::kClaimedSelectPage);
  press_button("Export CSV");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return d["title"] == "Export Claimed Leads"; })) << last.dump();
  EXPECT_TRUE(has(last, "Export " + std::to_string(kClaims) + " selected leads to CSV")) << last.dump();
  press(dialog_check("Enable USPS Presort"));
  ASSERT_TRUE(dialog_shows([](const Json& d) { return has(d, "Total pieces: ") && has(d, "Presort quota: "); }))
      << last.dump();
  EXPECT_TRUE(has(last, "Presort quota: 2,500 remaining today")) << last.dump();
  EXPECT_TRUE(has(last, "Total pieces: " + std::to_string(kClaims))) << last.dump();
  run("xdotool mousemove 0 0");
  screenshot("export-presort.png");

  window_test::TempDir local;
  const fs::path saved = local.path() / "presorted.csv";
  press(dialog_button("Save to Computer"));
  Json chooser = host->call("answer_file_dialog", {{"path", saved.string()}});
  ASSERT_TRUE(chooser.contains("ok")) << chooser.dump();
  EXPECT_EQ(chooser["ok"], "Save Claimed Leads Export");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return has(d, "Export successful!"); })) << last.dump();
  run("xdotool mousemove 0 0");
  screenshot("export-done.png");
  const std::string said = last["text"].get<std::string>();
  const std::string prefix = "Exported ";
  const auto at = said.find(prefix);
  ASSERT_NE(at, std::string::npos) << said;
  const int exported = std::stoi(said.substr(at + prefix.size()));
  EXPECT_NE(said.find(" leads with USPS presort"), std::string::npos) << said;
  EXPECT_NE(said.find(saved.string()), std::string::npos) << said;
  EXPECT_NE(said.find("Presort Summary"), std::string::npos) << said;

  ASSERT_TRUE(fs::exists(saved));
  const std::vector<std::string> lines = lines_of(window_test::read_file(saved));
  ASSERT_FALSE(lines.empty());
  const std::string& header = lines[0];
  EXPECT_EQ(header.rfind("Presort_Level,Bundle_ID,Bundle_Sequence,Tray_Label,IMB_Barcode,IMB_Routing_Code,Docket Number,", 0), 0u)
      << header;
  EXPECT_EQ(static_cast<int>(lines.size()) - 1, exported) << header;
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads WHERE exported"), std::to_string(exported));
}

}  // namespace
