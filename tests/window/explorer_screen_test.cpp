// End to end through the Lead Explorer, set up as the demo is: a user signs in through the
// real sign-in window, opens the explorer from the sidebar, narrows the leads to one county
// with the pointer and the keyboard, opens a lead, claims it through the claim dialog and
// sees it leave the results once claimed leads are hidden; the databases hold what the
// screen says. A second run sorts all matching leads by filing date, claims a page past the
// day's room and reads the report, and looks at the table at 1400x900 and 1024x768 in the light
// and the dark scheme. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the
// test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::geometry;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

// What the explorer shows, read from its document; null while it is not shown.
const std::string kExplorer = R"(
const leads = document.querySelector("section[aria-label=Leads]");
if (!leads) return null;
const rows = [...leads.querySelectorAll("tbody tr")];
const text = (e) => e?.textContent.trim() ?? null;
const hideSwitch = [...document.querySelectorAll("[role=switch]")].find(
  (s) => text(document.getElementById(s.getAttribute("aria-labelledby"))) === "Hide claimed leads");
const dialog = document.querySelector("[role=dialog][aria-modal=true]");
const detail = document.querySelector("aside[aria-label='Lead details']");
return {
  loading: rows.some((r) => r.getAttribute("aria-busy") === "true"),
  rows: rows.filter((r) => r.cells.length === 9).map((r) => ({
    docket: text(r.cells[1].querySelector("span")),
    claimed: [...r.cells[1].querySelectorAll("span")].some((s) => text(s) === "Claimed"),
    selected: r.getAttribute("aria-selected") === "true",
    county: text(r.cells[4]),
    type: text(r.cells[5]),
    status: text(r.cells[6]),
    height: r.getBoundingClientRect().height,
  })),
  found: text([...leads.querySelectorAll("span")].find((s) => / leads? found$/.test(s.textContent))),
  showing: text([...leads.querySelectorAll("span")].find((s) => s.textContent.startsWith("Showing "))),
  hideClaimed: hideSwitch ? hideSwitch.getAttribute("aria-checked") === "true" : null,
  hiddenNote: text([...leads.querySelectorAll("span")].find((s) => / claimed leads? hidden$/.test(s.textContent))),
  // The table's layout: the columns shown, and how far it would have to scroll sideways.
  columns: [...leads.querySelectorAll("thead th")].filter((th) => th.offsetWidth > 0).map(text),
  overflow: (() => { const box = leads.querySelector("table").parentElement; return box.scrollWidth - box.clientWidth; })(),
  summary: text(dialog?.querySelector("[data-testid=claim-summary]")),
  counties: text(document.querySelector("button[aria-label=Counties]")),
  dialog: dialog ? dialog.innerText : null,
  detail: detail ? {
    docket: text(detail.querySelector("h2")),
    tabs: [...detail.querySelectorAll("[role=tab]")].map(text),
    cards: [...detail.querySelectorAll("[role=tabpanel] h3")].map(text),
    // Label and value of each row of the shown tab.
    rows: Object.fromEntries([...detail.querySelectorAll("[role=tabpanel] div")]
      .filter((d) => d.children.length === 2 && [...d.children].every((c) => c.tagName === "SPAN"))
      .map((d) => [text(d.children[0]), text(d.children[1])])),
  } : null,
};)";

// Pressing the switch by its label, so a renamed label fails here.
const std::string kHideClaimedSwitch =
    "[...document.querySelectorAll('[role=switch]')].find((s) => "
    "document.getElementById(s.getAttribute('aria-labelledby'))?.textContent.trim() === 'Hide claimed leads')";

class Explorer : public window_test::ProgramWithServices {
 protected:
  Json explorer() { return host->eval(kExplorer); }
  // Waits until the explorer has its results loaded and `shows` holds of what it shows.
  bool wait_explorer(const std::function<bool(const Json&)>& shows) {
    return wait_until(
        [&] {
          last = explorer();
          return last.is_object() && last["loading"] == false && shows(last);
        },
        std::chrono::seconds(60));
  }
  // Court-record leads that the explorer's default criminal search finds over all time.
  std::string criminal_active(const std::string& county) {
    return databases.leads.scalar(
        "SELECT count(*) FROM leads WHERE county = $1 AND case_type = 'Criminal' AND case_status = 'Active' "
        "AND phase1_status = 'complete'",
        {county});
  }

  // Signs in through the real window as a new user, the admin of an organization of her own
  // on the free plan, and opens the explorer from the sidebar.
  void sign_in_and_open_explorer() {
    ASSERT_NO_FATAL_FAILURE(sign_in_as_jane());
    open_from_sidebar("Lead Explorer");
    ASSERT_TRUE(wait_explorer([](const Json&) { return true; })) << last.dump();
  }

  // Waits until the table fits: no sideways scrolling, every row one line high (a claimed
  // row's badge may add a pixel).
  void expect_fits(const std::string& where) {
    const auto fits = [](const Json& shown) {
      double low = 1e9, high = 0;
      for (const Json& row : shown["rows"]) {
        low = std::min(low, row["height"].get<double>());
        high = std::max(high, row["height"].get<double>());
      }
      return shown["overflow"].get<int>() <= 0 && high - low <= 1.0;
    };
    EXPECT_TRUE(wait_explorer(fits)) << where << ": " << last.dump();
    // The pointer off the page, so that no tooltip covers the picture.
    run("xdotool mousemove 0 0");
  }

  Json last;
};

TEST_F(Explorer, FiltersByCountyOpensALeadClaimsItAndHidesItOnceClaimed) {
  start(2000);
  // The county with the most leads of the default search, so the page has several rows.
  const std::string county = databases.leads.scalar(
      "SELECT county FROM leads WHERE case_type = 'Criminal' AND case_status = 'Active' AND phase1_status = 'complete' "
      "GROUP BY county ORDER BY count(*) DESC, county LIMIT 1");
  const int expected = std::stoi(criminal_active(county));
  ASSERT_GE(expected, 2);
  ASSERT_LE(expected, 25) << "more than one page of " << county;

  ASSERT_NO_FATAL_FAILURE(sign_in_and_open_explorer());
  EXPECT_EQ(last["hideClaimed"], true);
  EXPECT_EQ(last["counties"], nullptr);  // among the advanced filters

  // One county chosen in its list as a user does: open it, type, press the entry; then all
  // filing dates.
  press_button("Show Advanced Filters");
  ASSERT_TRUE(wait_until([&] {
    return host->eval("const b = document.querySelector('button[aria-label=Counties]'); return !!b && !b.disabled;") == true;
  }));
  press("document.querySelector('button[aria-label=Counties]')");
  ASSERT_TRUE(wait_until([&] { return host->eval("return document.activeElement?.placeholder ?? null;") == "Search counties..."; }));
  type_text(county);
  const std::string entry = "[...document.querySelectorAll('[role=dialog][aria-label=Counties] [role=option]')].find((o) => o.textContent.trim() === " +
                            quoted(county) + ")";
  // The list filters as the letters arrive: the entry is pressed once the search holds the
  // whole name and the list has been drawn for it, so it no longer moves under the pointer.
  ASSERT_TRUE(wait_until([&] {
    return host->eval("if (document.activeElement?.value !== " + quoted(county) + ") return false;"
                      "await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));"
                      "return !!" + entry + ";") == true;
  })) << host->eval("return document.querySelector('[role=dialog][aria-label=Counties]')?.innerText ?? null;").dump();
  press(entry);
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + entry + "?.getAttribute('aria-selected') ?? null;") == "true"; }));
  run("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return host->eval("return !document.querySelector('[role=dialog][aria-label=Counties]');") == true; }));
  press_button("All Time");

  const std::string found = std::to_string(expected) + " leads found";
  ASSERT_TRUE(wait_explorer([&](const Json& e) { return e["found"] == found; })) << found << " in " << last.dump();
  EXPECT_EQ(last["counties"], "1 selected");
  EXPECT_EQ(last["showing"], "Showing 1 - " + std::to_string(expected) + " of " + std::to_string(expected));
  ASSERT_EQ(last["rows"].size(), static_cast<std::size_t>(expected)) << last.dump();
  for (const Json& row : last["rows"]) {
    EXPECT_EQ(row["county"], county) << row.dump();
    EXPECT_EQ(row["type"], "Criminal") << row.dump();
    EXPECT_EQ(row["status"], "Active") << row.dump();
    EXPECT_EQ(row["claimed"], false) << row.dump();
  }
  screenshot("explorer-filtered.png");

  // The first lead opened: its panel, with its charges loaded.
  const std::string docket = last["rows"][0]["docket"];
  const std::string lead_id = databases.leads.scalar("SELECT id FROM leads WHERE docket_number = $1", {docket});
  const std::string row = "[...document.querySelectorAll('section[aria-label=Leads] tbody tr')].find((r) => r.cells[1]?.querySelector('span')?.textContent === " +
                          quoted(docket) + ")";
  press(row + "?.cells[2]");
  ASSERT_TRUE(wait_explorer([&](const Json& e) {
    return e["detail"].is_object() && e["detail"]["docket"] == docket &&
           e["detail"]["tabs"][1].get<std::string>().starts_with("Charges (");
  })) << last.dump();
  EXPECT_EQ(last["detail"]["tabs"][0], "Info");
  EXPECT_EQ(last["detail"]["cards"][0], "Case Information") << last["detail"].dump();
  EXPECT_EQ(last["detail"]["rows"]["County"], county) << last["detail"].dump();
  EXPECT_EQ(last["detail"]["rows"]["Type"], "Criminal") << last["detail"].dump();
  EXPECT_EQ(last["detail"]["rows"]["Status"], "Active") << last["detail"].dump();
  screenshot("explorer-detail-panel.png");

  // With claimed leads shown, the lead claimed through the dialog stays, marked.
  press(kHideClaimedSwitch);
  ASSERT_TRUE(wait_explorer([&](const Json& e) { return e["hideClaimed"] == false; })) << last.dump();
  EXPECT_EQ(last["found"], found);
  press(row + "?.querySelector('[role=checkbox]')");
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + row + "?.getAttribute('aria-selected') ?? null;") == "true"; }));
  press_button("Claim Selected");
  ASSERT_TRUE(wait_explorer([](const Json& e) { return e["dialog"].is_string(); })) << last.dump();
  const std::string confirming = last["dialog"];
  EXPECT_NE(confirming.find("1 lead selected"), std::string::npos) << confirming;
  press("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Claim Leads')");
  ASSERT_TRUE(wait_explorer([](const Json& e) {
    return e["dialog"].is_string() && e["dialog"].get<std::string>().find("Leads Claimed!") != std::string::npos;
  })) << last.dump();
  EXPECT_NE(last["dialog"].get<std::string>().find("Successfully claimed 1 lead"), std::string::npos) << last.dump();
  screenshot("explorer-claim-dialog-done.png");
  press_button("Done");
  ASSERT_TRUE(wait_explorer([&](const Json& e) { return e["dialog"].is_null(); })) << last.dump();
  EXPECT_EQ(last["found"], found);
  for (const Json& shown : last["rows"]) EXPECT_EQ(shown["claimed"], shown["docket"] == docket) << shown.dump();

  // Hidden once claimed leads are hidden: one lead fewer, the others still there.
  press(kHideClaimedSwitch);
  const std::string fewer = std::to_string(expected - 1) + " leads found";
  ASSERT_TRUE(wait_explorer([&](const Json& e) { return e["hideClaimed"] == true && e["found"] == fewer; }))
      << fewer << " in " << last.dump();
  EXPECT_EQ(last["hiddenNote"], "1 claimed lead hidden");
  EXPECT_EQ(last["showing"], "Showing 1 - " + std::to_string(expected - 1) + " of " + std::to_string(expected - 1));
  ASSERT_EQ(last["rows"].size(), static_cast<std::size_t>(expected - 1)) << last.dump();
  for (const Json& shown : last["rows"]) {
    EXPECT_NE(shown["docket"], docket);
    EXPECT_EQ(shown["county"], county);
  }
  screenshot("explorer-claimed-hidden.png");

  // Exactly that lead is claimed, by the signed-in user for her organization.
  const std::string jane = databases.app.scalar("SELECT id || ' ' || tenant_id FROM users WHERE email = 'jane@example.com'");
  ASSERT_FALSE(jane.empty());
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads"), "1");
  EXPECT_EQ(databases.app.scalar("SELECT lead_id || ' ' || docket_number || ' ' || user_id || ' ' || tenant_id FROM claimed_leads"),
            lead_id + " " + docket + " " + jane);
}

TEST_F(Explorer, SortsAllLeadsClaimsPastTheDaysRoomAndFitsTheWindow) {
  start(2000);
  // Every active criminal lead filed at any time, oldest first.
  const std::string matching =
      "FROM leads WHERE case_type = 'Criminal' AND case_status = 'Active' AND phase1_status = 'complete'";
  const int expected = std::stoi(databases.leads.scalar("SELECT count(*) " + matching));
  ASSERT_GT(expected, 25);
  const std::string oldest = databases.leads.scalar("SELECT min(filing_date) " + matching);

  ASSERT_NO_FATAL_FAILURE(sign_in_and_open_explorer());
  press_button("Show Advanced Filters");
  press_button("All Time");
  press(kHideClaimedSwitch);
  const std::string found = std::to_string(expected) + " leads found";
  ASSERT_TRUE(wait_explorer([&](const Json& e) { return e["found"] == found && e["hideClaimed"] == false; }))
      << found << " in " << last.dump();

  // Sorting orders all matching leads, not the page on screen.
  press("[...document.querySelectorAll('section[aria-label=Leads] thead button')].find((b) => b.textContent.trim() === 'Filing Date')");
  const auto first_filed = [&] {
    return databases.leads.scalar("SELECT filing_date FROM leads WHERE docket_number = $1", {last["rows"][0]["docket"].get<std::string>()});
  };
  ASSERT_TRUE(wait_explorer([&](const Json& e) { return !e["rows"].empty() && first_filed() == oldest; }))
      << "oldest " << oldest << " in " << last.dump();
  EXPECT_EQ(last["showing"], "Showing 1 - 25 of " + std::to_string(expected));
  for (const char* column : {"Docket #", "Defendant", "County", "Type", "Status", "Filing Date", "Primary Charge"})
    EXPECT_NE(std::find(last["columns"].begin(), last["columns"].end(), column), last["columns"].end()) << column << " in " << last.dump();
  expect_fits("1400x900");
  screenshot("explorer-1400x900-light-sorted.png");

  // A whole page claimed with 10 claims left today: 10 are claimed and marked, the other 15
  // stay selected and the report says why.
  press("document.querySelector('section[aria-label=Leads] thead [role=checkbox]')");
  press_button("Claim Selected");
  ASSERT_TRUE(wait_explorer([](const Json& e) {
    return e["dialog"].is_string() && e["dialog"].get<std::string>().find("Left today: 10 of 10") != std::string::npos;
  })) << last.dump();
  EXPECT_NE(last["dialog"].get<std::string>().find("Only 10 of the 25 selected leads can be claimed now."), std::string::npos)
      << last.dump();
  screenshot("explorer-claim-confirm-room.png");
  press("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Claim Leads')");
  ASSERT_TRUE(wait_explorer([](const Json& e) { return e["summary"].is_string(); })) << last.dump();
  EXPECT_EQ(last["summary"], "Claimed 10 of 25; 15 not claimed: daily limit reached");
  EXPECT_NE(last["dialog"].get<std::string>().find("Daily lead claim limit reached (10/10)"), std::string::npos) << last.dump();
  screenshot("explorer-claim-report.png");
  press_button("Close");
  ASSERT_TRUE(wait_explorer([](const Json& e) {
    int claimed = 0;
    for (const Json& row : e["rows"]) claimed += row["claimed"] == true;
    return e["dialog"].is_null() && claimed == 10;
  })) << last.dump();
  for (std::size_t i = 0; i < last["rows"].size(); ++i) {
    EXPECT_EQ(last["rows"][i]["claimed"], i < 10) << last["rows"][i].dump();
    EXPECT_EQ(last["rows"][i]["selected"], i >= 10) << last["rows"][i].dump();
  }
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads"), "10");
  screenshot("explorer-1400x900-light-claimed.png");

  // The open lead beside the table, then the dark scheme, then the smallest window.
  press("document.querySelector('section[aria-label=Leads] tbody tr')?.cells[2]");
  ASSERT_TRUE(wait_explorer([](const Json& e) { return e["detail"].is_object(); })) << last.dump();
  expect_fits("1400x900 with the lead open");
  screenshot("explorer-1400x900-light-detail.png");
  host->eval("document.documentElement.classList.add('dark'); return true;");
  screenshot("explorer-1400x900-dark-detail.png");

  run("xdotool windowsize --sync " + main_window() + " 1024 768");
  ASSERT_TRUE(wait_until([&] { return geometry(main_window()).width == 1024; }));
  ASSERT_TRUE(wait_explorer([](const Json& e) { return e["detail"].is_object(); })) << last.dump();
  expect_fits("1024x768 with the lead open");
  screenshot("explorer-1024x768-dark-detail.png");
  press("document.querySelector('aside[aria-label=\"Lead details\"] button[aria-label=Close]')");
  ASSERT_TRUE(wait_explorer([](const Json& e) { return e["detail"].is_null(); })) << last.dump();
  expect_fits("1024x768");
  screenshot("explorer-1024x768-dark.png");
  host->eval("document.documentElement.classList.remove('dark'); return true;");
  screenshot("explorer-1024x768-light.png");
  press("document.querySelector('section[aria-label=Leads] tbody tr')?.cells[2]");
  ASSERT_TRUE(wait_explorer([](const Json& e) { return e["detail"].is_object(); })) << last.dump();
  expect_fits("1024x768 light with the lead open");
  screenshot("explorer-1024x768-light-detail.png");
}

}  // namespace
