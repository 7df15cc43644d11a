// A law firm's day in the real window at 1024 x 768 in the dark theme, set up as the demo is
// with the local services: the demo user (an admin, listed as a developer) claims three leads
// and finds them, moves the organization to the Enterprise plan in Dev Tools and finds it in
// Settings > Tenant Account, claims 25 more and pages to the last of them, loads the fee rule
// and exports at once (the file holds the fee in dollars), then enriches and validates a page
// of leads and reads a summary that adds up. Every page is pictured on the way and each picture
// is checked to be dark and to fit the window. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a
// kept folder that the test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gender/csv_reader.hpp"
#include "support/enrichment_peer.hpp"
#include "window/page_scripts.hpp"
#include "window/program_with_services.hpp"

namespace {

namespace fs = std::filesystem;
using Json = window_test::PageJson;
using testing_support::EnrichmentPeer;
using window_test::dialog_button;
using window_test::dialog_check;
using window_test::kOpenDialog;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Whether the page shown has loaded (no placeholder, spinner line or busy row left) and
// whether it fits the window: the document does not scroll, the page column does not scroll
// sideways, the account block is in view and no control lies past the window's right edge.
const std::string kPageState = R"(
const column = document.querySelector("[data-testid=page-column]");
if (!column) return null;
const loading = !!column.querySelector("[aria-busy=true], .animate-pulse") || /Loading\.\.\./.test(column.innerText);
const root = document.documentElement;
const account = document.querySelector("aside[aria-label=Sidebar] button[aria-haspopup=menu]")?.getBoundingClientRect();
const past = [...column.querySelectorAll("button, input, select, textarea, a")].filter((e) => {
  const r = e.getBoundingClientRect();
  return r.width > 0 && r.height > 0 && r.right > innerWidth + 0.5;
});
return {
  loading,
  dark: root.classList.contains("dark"),
  documentFits: root.scrollWidth <= innerWidth && root.scrollHeight <= innerHeight,
  columnFits: column.scrollWidth <= column.clientWidth,
  accountInView: !!account && account.bottom <= innerHeight && account.right <= innerWidth,
  pastRightEdge: past.slice(0, 5).map((e) => e.getAttribute("aria-label") || e.textContent.trim().slice(0, 40)),
};)";

// What the Claimed Leads page shows once loaded: its rows' dockets, count line and pager.
const std::string kClaimed = window_test::kClaimedPageStart + R"(
const next = [...page.querySelectorAll("button")].find((b) => text(b) === "Next");
return {
  dockets,
  count,
  pager: text([...page.querySelectorAll("span")].find((s) => s.textContent.startsWith("Page "))),
  nextEnabled: !!next && !next.disabled,
  selected: [...page.querySelectorAll("[role=status]")].map(text).join(""),
  // Whether the first row shows its export's status mark.
  marked: !!rows[0] && rows[0].textContent.includes("Exported"),
};)";

// The Subscription card of Settings > Tenant Account: the plan badge and the limit cells.
const std::string kSubscription = R"(
const badge = document.querySelector("section[aria-label=Settings] [data-testid=plan-badge]");
if (!badge) return null;
const card = badge.closest(".card") ?? badge.parentElement.parentElement;
return {
  plan: badge.textContent.trim(),
  limits: Object.fromEntries([...card.querySelectorAll(".rounded-lg.bg-muted")].map((c) =>
    [c.children[0].textContent.trim(), c.children[1].textContent.trim()])),
};)";

// The mean brightness of a picture, from 0 (black) to 1 (white).
double brightness(const fs::path& picture) {
  return std::stod(run("convert " + picture.string() + " -colorspace Gray -format '%[fx:mean]' info:"));
}

// The numbers in a text ("10,10,10"), in order.
std::vector<int> colour_numbers(const std::string& colour) {
  std::vector<int> numbers;
  for (std::size_t at = colour.find_first_of("0123456789"); at != std::string::npos; at = colour.find_first_of("0123456789", at)) {
    std::size_t used = 0;
    numbers.push_back(std::stoi(colour.substr(at), &used));
    at += used;
  }
  return numbers;
}

std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t start = 0, comma; start <= line.size(); start = comma + 1) {
    comma = line.find(',', start);
    if (comma == std::string::npos) comma = line.size();
    cells.push_back(line.substr(start, comma - start));
  }
  return cells;
}

class FirmDay : public window_test::ProgramWithServices {
 protected:
  bool claimed_shows(const std::function<bool(const Json&)>& shows) { return wait_for(kClaimed, shows); }
  bool dialog_shows(const std::function<bool(const Json&)>& shows) { return wait_for(kOpenDialog, shows); }
  static bool has(const Json& d, const std::string& text) {
    return d["text"].get<std::string>().find(text) != std::string::npos;
  }

  // Pictures the page shown once it has loaded, and checks the picture: dark, and the page
  // fits the window.
  void picture(const std::string& name) {
    ASSERT_TRUE(wait_for(kPageState, [](const Json& s) { return s["loading"] == false; })) << name << ": " << last.dump();
    run("xdotool mousemove 0 0");
    screenshot(name + ".png");
    const Json state = last;
    EXPECT_EQ(state["dark"], true) << name;
    EXPECT_EQ(state["documentFits"], true) << name << ": " << state.dump();
    EXPECT_EQ(state["columnFits"], true) << name << ": " << state.dump();
    EXPECT_EQ(state["accountInView"], true) << name << ": " << state.dump();
    EXPECT_EQ(state["pastRightEdge"], Json::array()) << name << ": " << state.dump();
    const fs::path file = screenshot_folder() / (name + ".png");
    EXPECT_EQ(run("identify -format %wx%h " + file.string()), std::to_string(kWidth) + "x" + std::to_string(kHeight)) << name;
    // The mean brightness of a dark page: its background and cards are dark grey.
    EXPECT_LT(brightness(file), 0.3) << name << " is not dark: " << file;
  }

  // Opens the select list that `find` gives with the pointer: GTK draws its pop-up, a window
  // of its own, which must be dark too. Closed again with Escape.
  void list_pops_up_dark(const std::string& find, const std::string& name) {
    const pid_t pid = host->process().pid();
    const std::vector<std::string> before = window_test::windows_of(pid);
    press(find);
    std::string popup;
    ASSERT_TRUE(wait_until([&] {
      for (const auto& id : window_test::windows_of(pid))
        if (std::find(before.begin(), before.end(), id) == before.end()) popup = id;
      return !popup.empty();
    })) << "no pop-up for " << find;
    const fs::path file = screenshot_folder() / (name + ".png");
    // The pop-up is drawn a moment after it is mapped: a picture with more than a few colours.
    ASSERT_TRUE(wait_until([&] {
      run("import -window " + popup + " " + file.string());
      return std::stoi(run("identify -format %k " + file.string())) > 8;
    })) << file;
    std::cout << "[screenshot] " << file.string() << std::endl;
    snapshot(name + "-window.png");
    EXPECT_LT(brightness(file), 0.4) << name << " pops up light: " << file;
    run("xdotool key Escape");
    ASSERT_TRUE(wait_until([&] {
      const auto now = window_test::windows_of(pid);
      return std::find(now.begin(), now.end(), popup) == now.end();
    })) << "the pop-up stays open";
  }

  void open_page(const std::string& label, const std::string& section) {
    open_from_sidebar(label);
    ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector(\"section[aria-label='" + section + "']\");") == true; }))
        << label;
  }

  void open_settings_tab(const std::string& tab) {
    press("[...document.querySelectorAll('nav[aria-label=\"Settings tabs\"] button')].find((b) => b.textContent.trim() === " +
          quoted(tab) + ")");
    ASSERT_TRUE(wait_until([&] {
      return host->eval("return document.querySelector('nav[aria-label=\"Settings tabs\"] button[aria-current=page]')"
                        "?.textContent.trim() ?? null;") == tab;
    })) << tab;
  }

  // Claims `count` leads from the explorer: its first rows when `whole_page` is false, else the
  // whole first page; the claim dialog's Done is pressed with the Enter key.
  void claim_from_explorer(int count, bool whole_page) {
    open_page("Lead Explorer", "Leads");
    ASSERT_TRUE(wait_for(window_test::kExplorerRows, [&](const Json& n) { return n.get<int>() >= count; })) << last.dump();
    if (whole_page) {
      ASSERT_TRUE(wait_for(window_test::kExplorerRows, [&](const Json& n) { return n.get<int>() == count; })) << last.dump();
      press("document.querySelector(\"section[aria-label=Leads] [role=checkbox][aria-label='Select page']\")");
    } else {
      for (int i = 0; i < count; ++i)
        press("document.querySelectorAll('section[aria-label=Leads] tbody tr [role=checkbox]')[" + std::to_string(i) + "]");
    }
    press_button("Claim Selected");
    ASSERT_TRUE(dialog_shows([&](const Json& d) { return has(d, std::to_string(count) + " leads selected"); })) << last.dump();
    press(dialog_button("Claim Leads"));
    ASSERT_TRUE(dialog_shows([&](const Json& d) { return has(d, "Successfully claimed " + std::to_string(count) + " leads"); }))
        << last.dump();
    ASSERT_TRUE(wait_until([&] { return host->eval("return document.activeElement?.textContent.trim() ?? null;") == "Done"; }));
    run("xdotool key Return");
    ASSERT_TRUE(wait_until([&] { return host->eval(kOpenDialog).is_null(); })) << "Enter does not close the claim dialog";
  }
};

TEST_F(FirmDay, ClaimsPagesExportsAFeeChangesThePlanAndEnrichesAtTenTwentyFourBySevenSixtyEightInTheDark) {
  ZZ_REQUIRE_ENRICHMENT();
  EnrichmentPeer peer;
  window_test::HostOptions options;
  options.env = {{"ENRICHMENT_API_URL", peer.enrichment_url()},
                 {"VALIDATION_API_URL", peer.validation_url()},
                 {"ENRICHMENT_API_KEY", "local-test-key"},
                 {"DEVELOPER_EMAILS", "demo@example.com"}};
  start(2000, options);
  // Half the defendants have a street on file, so the enrichment finds some and not others.
  databases.leads.scalar(
      "WITH filled AS (UPDATE persons SET street = (100 + id % 900) || ' Front St', city = 'Harrisburg', state = 'PA', "
      "zip = '17101' WHERE id <= 2000 AND id % 2 = 0 RETURNING 1) SELECT count(*) FROM filled");
  ASSERT_NO_FATAL_FAILURE(size_window(kWidth, kHeight));
  ASSERT_NO_FATAL_FAILURE(sign_in());
  const std::string tenant_id = databases.app.scalar("SELECT tenant_id FROM users WHERE email = 'demo@example.com'");
  const std::string tenant = databases.app.scalar("SELECT name FROM tenants WHERE id = $1", {tenant_id});

  // The dark theme, chosen in the account menu.
  press("document.querySelector('aside[aria-label=Sidebar] button[aria-haspopup=menu]')");
  point_at("[...document.querySelectorAll('[role=menu] [role=menuitem]')].find((i) => i.textContent.trim() === 'Theme')");
  press("[...document.querySelectorAll('[role=menuitemradio]')].find((i) => i.textContent.trim() === 'Dark')");
  ASSERT_TRUE(wait_until([&] { return host->eval("return document.documentElement.classList.contains('dark');") == true; }));
  ASSERT_TRUE(wait_until([&] { return host->eval("return !document.querySelector('[role=menu]');") == true; }));
  open_page("Dashboard", "Dashboard");
  ASSERT_NO_FATAL_FAILURE(picture("dashboard"));

  // Three claimed on the Free plan, then found on Claimed Leads.
  open_page("Lead Explorer", "Leads");
  press_button("Show Advanced Filters");
  press_button("All Time");
  ASSERT_NO_FATAL_FAILURE(claim_from_explorer(3, false));
  // A quick range writes both filing dates into their fields in full.
  press_button("Last 30 Days");
  const std::string date_texts = R"(
const fields = ["Filing Date From", "Filing Date To"].map((name) => document.querySelector(`aside[aria-label=Filters] button[aria-label='${name}'] span`));
if (fields.some((f) => !f || !/\d{4}$/.test(f.textContent))) return null;
return fields.map((f) => ({ text: f.textContent, cut: f.scrollWidth > f.clientWidth }));)";
  ASSERT_TRUE(wait_for(date_texts, [](const Json&) { return true; })) << last.dump();
  for (const auto& field : last) EXPECT_EQ(field["cut"], false) << field.dump();
  ASSERT_NO_FATAL_FAILURE(picture("explorer"));
  press_button("All Time");
  open_page("Claimed Leads", "Claimed leads");
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["dockets"].size() == 3; })) << last.dump();
  EXPECT_EQ(last["count"], "3 claimed leads");
  EXPECT_EQ(last["pager"], "Page 1 of 1 (3 total)");
  ASSERT_NO_FATAL_FAILURE(picture("claimed-3"));

  // The Free plan in Tenant Account; Enterprise given in Dev Tools; Enterprise in Tenant Account.
  open_page("Settings", "Settings");
  ASSERT_NO_FATAL_FAILURE(open_settings_tab("Tenant Account"));
  ASSERT_TRUE(wait_for(kSubscription, [](const Json& s) { return s["plan"] == "Free"; })) << last.dump();
  EXPECT_EQ(last["limits"]["Daily Leads"], "10") << last.dump();
  EXPECT_EQ(last["limits"]["Monthly Leads"], "50") << last.dump();
  ASSERT_NO_FATAL_FAILURE(picture("settings-tenant-free"));
  open_page("Dev Tools", "Dev Control Panel");
  ASSERT_NO_FATAL_FAILURE(picture("dev-tools"));
  press("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === 'Tenants')");
  const std::string row =
      "[...document.querySelectorAll('section[aria-label=\"Dev Control Panel\"] tbody tr')].find((r) => r.cells[0]?.textContent.trim() === " +
      quoted(tenant) + ")";
  press(row + "?.querySelector('button[aria-label^=Edit]')");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return d["title"] == "Edit Tenant"; })) << last.dump();
  const std::string plan_field =
      "document.getElementById([...document.querySelectorAll('[role=dialog] label')].find((l) => l.textContent.trim() === 'Plan')?.htmlFor)";
  ASSERT_NO_FATAL_FAILURE(choose(plan_field, "enterprise"));
  ASSERT_NO_FATAL_FAILURE(picture("dev-tools-edit-tenant"));
  press_button("Save Changes");
  ASSERT_TRUE(wait_until([&] { return host->eval(kOpenDialog).is_null(); })) << host->eval(kOpenDialog).dump();
  ASSERT_TRUE(wait_until([&] { return databases.app.scalar("SELECT plan_id FROM tenants WHERE id = $1", {tenant_id}) == "enterprise"; }));
  open_page("Settings", "Settings");
  ASSERT_NO_FATAL_FAILURE(open_settings_tab("Tenant Account"));
  ASSERT_TRUE(wait_for(kSubscription, [](const Json& s) { return s["plan"] == "Enterprise"; })) << last.dump();
  EXPECT_EQ(last["limits"]["Users"], "Unlimited") << last.dump();
  EXPECT_FALSE(last["limits"].contains("Daily Leads")) << last.dump();
  ASSERT_NO_FATAL_FAILURE(picture("settings-tenant-enterprise"));

  // 25 more claimed: 28 in all, every one reachable by paging at 10 a page.
  ASSERT_NO_FATAL_FAILURE(claim_from_explorer(25, true));
  ASSERT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads"), "28");
  open_page("Claimed Leads", "Claimed leads");
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["count"] == "28 claimed leads" && c["dockets"].size() == 25; })) << last.dump();
  const std::string rows_per_page = "[...document.querySelectorAll(\"section[aria-label='Claimed leads'] select\")].at(-1)";
  ASSERT_NO_FATAL_FAILURE(list_pops_up_dark(rows_per_page, "claimed-rows-per-page-list"));
  ASSERT_NO_FATAL_FAILURE(choose(rows_per_page, "10"));
  std::vector<std::string> seen;
  for (int page = 1; page <= 3; ++page) {
    const std::string pager = "Page " + std::to_string(page) + " of 3 (28 total)";
    ASSERT_TRUE(claimed_shows([&](const Json& c) { return c["pager"] == pager && !c["dockets"].empty(); })) << last.dump();
    seen.insert(seen.end(), last["dockets"].begin(), last["dockets"].end());
    EXPECT_EQ(last["nextEnabled"], page < 3) << last.dump();
    if (page < 3) press_button("Next");
  }
  EXPECT_EQ(last["dockets"].size(), 8u) << last.dump();
  ASSERT_NO_FATAL_FAILURE(picture("claimed-last-page"));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), 28u);

  // Two of the claims are civil cases in Dauphin County, the fee rule's cases: $4,249 and $15,000.
  const std::string civil = databases.app.scalar(
      "SELECT string_agg(lead_id::text, ',' ORDER BY lead_id) FROM (SELECT lead_id FROM claimed_leads ORDER BY lead_id LIMIT 2) s");
  databases.leads.scalar(
      "WITH civil AS (UPDATE leads SET county = 'Dauphin', case_type = 'Civil', "
      "claim_amount = CASE WHEN id = (SELECT min(id) FROM leads WHERE id IN (" + civil + ")) THEN 424900 ELSE 1500000 END "
      "WHERE id IN (" + civil + ") RETURNING 1) SELECT count(*) FROM civil");
  const std::string low = databases.app.scalar("SELECT docket_number FROM claimed_leads ORDER BY lead_id LIMIT 1");
  const std::string high = databases.app.scalar("SELECT docket_number FROM claimed_leads ORDER BY lead_id LIMIT 1 OFFSET 1");

  // The fee rule loaded in Settings > Export Rules and used by an export at once.
  open_page("Settings", "Settings");
  ASSERT_NO_FATAL_FAILURE(open_settings_tab("Export Rules"));
  press_button("Load Civil Claim Template");
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return document.querySelectorAll(\"ul[aria-label='Export rules'] > li\").length;") == 1;
  }));
  ASSERT_NO_FATAL_FAILURE(picture("settings-export-rules"));
  open_page("Claimed Leads", "Claimed leads");
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["count"] == "28 claimed leads"; })) << last.dump();
  press(window_test::kClaimedSelectPage);
  press_button("Select all 28 matching");
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["selected"].get<std::string>().starts_with("28 selected"); })) << last.dump();
  press_button("Export CSV");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return d["title"] == "Export Claimed Leads" && has(d, "Apply Export Rules (1 of 1 active)"); }))
      << last.dump();
  ASSERT_NO_FATAL_FAILURE(picture("claimed-export-dialog"));
  window_test::TempDir local;
  const fs::path saved = local.path() / "claimed.csv";
  press(dialog_button("Save to Computer"));
  const Json chooser = host->call("answer_file_dialog", {{"path", saved.string()}});
  ASSERT_TRUE(chooser.contains("ok")) << chooser.dump();
  ASSERT_TRUE(dialog_shows([](const Json& d) { return has(d, "Export successful!"); })) << last.dump();
  EXPECT_TRUE(has(last, "Exported 28 leads to: " + saved.string())) << last.dump();
  press_button("Close");

  std::istringstream file(window_test::read_file(saved));
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  const std::vector<std::string> header = cells_of(line);
  ASSERT_EQ(header.back(), "Calculated_Fee") << line;
  auto reader = gender::CsvReader::open(saved.string());
  ASSERT_TRUE(reader.has_value()) << reader.error();
  const auto column = [&](const char* name) { return std::find(header.begin(), header.end(), name) - header.begin(); };
  const auto docket_at = column("Docket Number");
  const auto amount_at = column("Claim Amount");
  std::map<std::string, std::pair<std::string, std::string>> fees;  // docket: claim amount, fee
  int rows = 0;
  gender::CsvRecord record;
  while (true) {
    auto more = reader->next(record);
    ASSERT_TRUE(more.has_value()) << more.error();
    if (!*more) break;
    ++rows;
    ASSERT_EQ(record.size(), header.size());
    fees[record[docket_at]] = {record[amount_at], record.back()};
  }
  EXPECT_EQ(rows, 28);
  EXPECT_EQ(fees[low], std::make_pair(std::string("4249.00"), std::string("$849.80")));
  EXPECT_EQ(fees[high], std::make_pair(std::string("15000.00"), std::string("$1800.00")));

  // A page of claims enriched and validated in one batch: the summary adds up to the leads asked.
  ASSERT_TRUE(wait_until([&] { return host->eval(kOpenDialog).is_null(); }));
  ASSERT_TRUE(claimed_shows([](const Json&) { return true; })) << last.dump();
  if (last["selected"] != "") press_button("Clear");
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["selected"] == ""; })) << last.dump();
  ASSERT_NO_FATAL_FAILURE(choose(rows_per_page, "10"));
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["pager"] == "Page 1 of 3 (28 total)"; })) << last.dump();
  press(window_test::kClaimedSelectPage);
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["selected"] == "10 selected"; })) << last.dump();
  press_button("Enrich Selected");
  ASSERT_TRUE(dialog_shows([](const Json& d) { return d["title"] == "Enrich Selected Leads"; })) << last.dump();
  press(dialog_check("Also CASS-Certify addresses after enrichment"));
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return " + dialog_check("Also CASS-Certify addresses after enrichment") + ".checked;") == true;
  }));
  press(dialog_button("Enrich Leads"));
  ASSERT_TRUE(wait_until(
      [&] {
        last = host->eval(kOpenDialog);
        return !last.is_null() && last["tiles"].contains("Total") && last["tiles"].contains("Not Validated");
      },
      std::chrono::seconds(300)))
      << last.dump();
  ASSERT_NO_FATAL_FAILURE(picture("claimed-enrich-summary"));
  last = host->eval(kOpenDialog);
  const auto tile = [&](const char* name) { return std::stoi(last["tiles"].value(name, std::string("0"))); };
  EXPECT_EQ(tile("Total"), 10) << last.dump();
  const int found = tile("Successful");
  EXPECT_EQ(found + tile("Not Found") + tile("Failed") + tile("Skipped"), 10) << last.dump();
  EXPECT_GT(found, 0) << last.dump();
  EXPECT_GT(tile("Not Found"), 0) << last.dump();
  EXPECT_TRUE(has(last, "Enrichment & validation complete!")) << last.dump();
  const int validated = tile("Deliverable") + tile("Suspect") + tile("Undeliverable");
  // Every lead asked is accounted for by the validation too: those not enriched or without a
  // street are counted as not validated, with their reasons.
  EXPECT_EQ(validated + tile("Not Validated"), 10) << last.dump();
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads WHERE enriched"), std::to_string(found));
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads WHERE validated"), std::to_string(validated));
  press_button("Close");

  // A lead opened beside the list, whose rows now carry their status marks.
  ASSERT_TRUE(claimed_shows([](const Json& c) { return c["marked"] == true; })) << last.dump();
  press("document.querySelector(\"section[aria-label='Claimed leads'] tbody tr\")?.cells[2]");
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector(\"aside[aria-label='Claimed lead details']\");") == true; }));
  ASSERT_NO_FATAL_FAILURE(picture("claimed-detail"));
  // At 1400 px the table beside the panel shows every column, Status included, without scrolling.
  ASSERT_NO_FATAL_FAILURE(size_window(1400, 900));
  const std::string table_fits = R"(
const box = document.querySelector("section[aria-label='Claimed leads'] table")?.parentElement;
const status = [...(box?.querySelectorAll("th") ?? [])].find((h) => h.textContent.trim() === "Status");
if (!status) return null;
return { fits: box.scrollWidth <= box.clientWidth, statusRight: status.getBoundingClientRect().right, boxRight: box.getBoundingClientRect().right };)";
  ASSERT_TRUE(wait_for(table_fits, [](const Json& t) { return t["fits"] == true; })) << last.dump();
  run("xdotool mousemove 0 0");
  // The window draws the grown page a while after the page has laid it out: the picture is
  // taken once its foot, below the pager, shows the page's background rather than the frame's.
  const Json page_colour = host->eval(R"(
const dot = document.createElement("canvas").getContext("2d");
dot.fillStyle = getComputedStyle(document.body).backgroundColor;
dot.fillRect(0, 0, 1, 1);
return [...dot.getImageData(0, 0, 1, 1).data].slice(0, 3);)");
  const auto near_page_colour = [&](const std::vector<int>& shown) {
    if (shown.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
      if (std::abs(shown[i] - page_colour[i].get<int>()) > 3) return false;
    return true;
  };
  const fs::path wide = screenshot_folder() / "claimed-detail-1400.png";
  EXPECT_TRUE(wait_until([&] {
    screenshot("claimed-detail-1400.png");
    return near_page_colour(colour_numbers(run("convert " + wide.string() +
                                               " -format '%[fx:round(255*p{700,895}.r)],%[fx:round(255*p{700,895}.g)],"
                                               "%[fx:round(255*p{700,895}.b)]' info:")));
  })) << "the window does not draw the page to its corner: " << wide;
  ASSERT_NO_FATAL_FAILURE(size_window(kWidth, kHeight));
  press("document.querySelector(\"aside[aria-label='Claimed lead details'] button[aria-label=Close]\")");

  // The other pages and Settings tabs, pictured.
  open_page("Analytics", "Analytics");
  ASSERT_NO_FATAL_FAILURE(picture("analytics"));
  host->eval("document.querySelector('[data-testid=page-column]').scrollTop = 1e6; return true;");
  ASSERT_NO_FATAL_FAILURE(picture("analytics-foot"));
  open_page("Cloud Storage", "Cloud Storage");
  ASSERT_NO_FATAL_FAILURE(picture("cloud-storage"));
  open_page("AI Letters", "AI Letters");
  ASSERT_NO_FATAL_FAILURE(picture("ai-letters"));
  open_page("Settings", "Settings");
  for (const char* tab : {"General", "Integrations", "Team", "User Account", "About"}) {
    ASSERT_NO_FATAL_FAILURE(open_settings_tab(tab));
    std::string name = std::string("settings-") + tab;
    std::replace(name.begin(), name.end(), ' ', '-');
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    ASSERT_NO_FATAL_FAILURE(picture(name));
  }
}

}  // namespace
