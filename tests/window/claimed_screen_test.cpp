// End to end from the Lead Explorer to the Claimed Leads page, set up as the demo is: a user
// claims three leads, finds them among the Dashboard's recent claims and the month's count,
// narrows the Claimed Leads page to one of them by its docket number, opens it, writes a note
// and flips a switch, and finds both again after leaving the page and coming back; the
// application database holds what the screen says. The page is looked at in the light and the
// dark scheme. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window/page_scripts.hpp"
#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

// The dockets of the explorer's rows once its results are loaded; null before.
const std::string kExplorerDockets = R"(
const rows = [...document.querySelectorAll("section[aria-label=Leads] tbody tr")];
if (rows.length === 0 || rows.some((r) => r.getAttribute("aria-busy") === "true")) return null;
return rows.filter((r) => r.cells.length === 9).map((r) => r.cells[1].querySelector("span")?.textContent ?? "");)";

// What the Dashboard shows once its statistics have arrived; null before.
const std::string kDashboard = R"(
const page = document.querySelector("section[aria-label=Dashboard]");
const recent = document.querySelector("section[aria-label='Recent Claims']");
if (!page || !recent) return null;
const title = [...page.querySelectorAll("div")].find((d) => d.children.length === 0 && d.textContent.trim() === "Total Claimed");
return {
  recent: [...recent.querySelectorAll("li p:first-child")].map((p) => p.textContent.trim()),
  // The figure shown above the card's title.
  totalClaimed: title?.previousElementSibling?.textContent.trim() ?? null,
};)";

// What the Claimed Leads page shows; null while it is not shown or still loading.
const std::string kClaimed = window_test::kClaimedPageStart + R"(
const panel = document.querySelector("aside[aria-label='Claimed lead details']");
const mailed = panel?.querySelector("[role=switch][aria-labelledby=flag-mailed]");
return {
  dockets,
  count,
  panel: panel ? {
    busy: !!panel.querySelector("[aria-busy=true]"),
    cards: [...panel.querySelectorAll("h3")].map(text),
    notes: panel.querySelector("textarea[aria-label=Notes]")?.value ?? null,
    saveShown: [...panel.querySelectorAll("button")].some((b) => ["Save Notes", "Saving..."].includes(text(b))),
    mailed: mailed ? mailed.getAttribute("aria-checked") === "true" : null,
    mailedBusy: mailed ? mailed.disabled : null,
  } : null,
};)";

class ClaimedLeads : public window_test::ProgramWithServices {
 protected:
  bool wait_claimed(const std::function<bool(const Json&)>& shows) { return wait_for(kClaimed, shows); }

  // The claimed-lead row of `docket`, found by its selection box.
  static std::string claimed_row(const std::string& docket) {
    return "[...document.querySelectorAll(\"section[aria-label='Claimed leads'] tbody tr\")].find((r) => "
           "r.querySelector('[role=checkbox]')?.getAttribute('aria-label') === " +
           quoted("Select " + docket) + ")";
  }
  void open_row(const std::string& docket) {
    // The filing date's cell: outside the selection box, so the row opens.
    press(claimed_row(docket) + "?.cells[2]");
    ASSERT_TRUE(wait_claimed([](const Json& c) { return c["panel"].is_object() && !c["panel"]["busy"].get<bool>(); }))
        << last.dump();
  }
};

TEST_F(ClaimedLeads, ClaimsThreeFindsThemNotesAndFlagsOneAndSeesBothAfterReopening) {
  start(2000);
  ASSERT_NO_FATAL_FAILURE(sign_in_as_jane());

  // Three leads claimed from the explorer's first page, over all filing dates.
  open_from_sidebar("Lead Explorer");
  ASSERT_TRUE(wait_for(kExplorerDockets, [](const Json&) { return true; })) << last.dump();
  press_button("Show Advanced Filters");
  press_button("All Time");
  ASSERT_TRUE(wait_for(kExplorerDockets, [](const Json& d) { return d.size() >= 3; })) << last.dump();
  std::vector<std::string> claimed;
  for (int i = 0; i < 3; ++i) {
    const std::string docket = last[i];
    claimed.push_back(docket);
    const std::string row = "[...document.querySelectorAll('section[aria-label=Leads] tbody tr')].find((r) => "
                            "r.cells[1]?.querySelector('span')?.textContent === " +
                            quoted(docket) + ")";
    press(row + "?.querySelector('[role=checkbox]')");
    ASSERT_TRUE(wait_until([&] { return host->eval("return " + row + "?.getAttribute('aria-selected') ?? null;") == "true"; }))
        << docket;
  }
  press_button("Claim Selected");
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return document.querySelector('[role=dialog][aria-modal=true]')?.innerText.includes('3 leads selected') ?? false;") == true;
  }));
  press("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Claim Leads')");
  ASSERT_TRUE(wait_until([&] {
    return host->eval("return document.querySelector('[role=dialog][aria-modal=true]')?.innerText.includes('Successfully claimed 3 leads') ?? false;") == true;
  }));
  press_button("Done");
  ASSERT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads"), "3");

  // The Dashboard lists them among the recent claims and counts them, once its figures, read
  // before the claims, have been fetched again.
  open_from_sidebar("Dashboard");
  ASSERT_TRUE(wait_for(kDashboard, [](const Json& d) { return d["recent"].size() == 3 && d["totalClaimed"] == "3"; }))
      << last.dump();
  std::vector<std::string> recent = last["recent"];
  std::sort(recent.begin(), recent.end());
  std::vector<std::string> expected = claimed;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recent, expected);
  screenshot("dashboard-recent-claims.png");

  // All three on the Claimed Leads page; the docket search narrows it to one.
  open_from_sidebar("Claimed Leads");
  ASSERT_TRUE(wait_claimed([](const Json& c) { return c["dockets"].size() == 3; })) << last.dump();
  EXPECT_EQ(last["count"], "3 claimed leads");
  const std::string docket = claimed[1];
  press("document.querySelector(\"input[aria-label='Search by docket number']\")");
  type_text(docket);
  ASSERT_TRUE(wait_claimed([&](const Json& c) { return c["dockets"] == Json::array({docket}); })) << last.dump();
  EXPECT_EQ(last["count"], "1 claimed lead");
  screenshot("claimed-filtered.png");

  // Opened: a note written and saved, "Mailed" switched on.
  ASSERT_NO_FATAL_FAILURE(open_row(docket));
  for (const char* card : {"Claim Information", "Notes", "Outreach & Outcome", "Case Information", "Defendant"})
    EXPECT_NE(std::find(last["panel"]["cards"].begin(), last["panel"]["cards"].end(), card), last["panel"]["cards"].end())
        << card << " in " << last.dump();
  EXPECT_EQ(last["panel"]["notes"], "");
  EXPECT_EQ(last["panel"]["mailed"], false);
  const std::string note = "Called the office; letter goes out Monday.";
  press("document.querySelector(\"aside[aria-label='Claimed lead details'] textarea[aria-label=Notes]\")");
  type_text(note);
  ASSERT_TRUE(wait_claimed([&](const Json& c) { return c["panel"]["notes"] == note && c["panel"]["saveShown"] == true; }))
      << last.dump();
  press_button("Save Notes");
  ASSERT_TRUE(wait_claimed([](const Json& c) { return c["panel"]["saveShown"] == false; })) << last.dump();
  press("document.querySelector(\"aside[aria-label='Claimed lead details'] [role=switch][aria-labelledby=flag-mailed]\")");
  ASSERT_TRUE(wait_claimed([](const Json& c) { return c["panel"]["mailed"] == true && c["panel"]["mailedBusy"] == false; }))
      << last.dump();
  screenshot("claimed-detail-noted.png");
  EXPECT_EQ(databases.app.scalar("SELECT notes || ' ' || mailed FROM claimed_leads WHERE docket_number = $1", {docket}),
            note + " true");
  EXPECT_EQ(databases.app.scalar("SELECT count(*) FROM claimed_leads WHERE mailed OR notes IS NOT NULL"), "1");

  // Away to the Dashboard and back: the page starts afresh with all three, and the lead,
  // opened again, has its note and its switch.
  open_from_sidebar("Dashboard");
  ASSERT_TRUE(wait_for(kDashboard, [](const Json&) { return true; })) << last.dump();
  open_from_sidebar("Claimed Leads");
  ASSERT_TRUE(wait_claimed([](const Json& c) { return c["dockets"].size() == 3 && c["panel"].is_null(); })) << last.dump();
  ASSERT_NO_FATAL_FAILURE(open_row(docket));
  EXPECT_EQ(last["panel"]["notes"], note);
  EXPECT_EQ(last["panel"]["mailed"], true);
  EXPECT_EQ(last["panel"]["saveShown"], false);
  run("xdotool mousemove 0 0");
  screenshot("claimed-reopened-light.png");
  host->eval("document.documentElement.classList.add('dark'); return true;");
  screenshot("claimed-reopened-dark.png");
  open_from_sidebar("Dashboard");
  ASSERT_TRUE(wait_for(kDashboard, [](const Json& d) { return d["recent"].size() == 3; })) << last.dump();
  run("xdotool mousemove 0 0");
  screenshot("dashboard-dark.png");
}

}  // namespace
