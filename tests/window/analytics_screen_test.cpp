// End to end through the Analytics page, set up as the demo is: a user signs in through the
// real sign-in window and opens Analytics from the sidebar over generated court records. Every
// chart is drawn from the dashboard bundle for the previous month, the county heat map shades
// the counties by their filings (the pointer reads one), "Daily" draws the chart's own series,
// and clearing the date range redraws every chart for all time. The numbers on screen are the
// databases'. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

// What the page shows, read from its document; null while it is not shown. Each chart's
// `drawn` is a digest of its drawing, so that a redraw with other data changes it.
const std::string kAnalytics = R"(
const page = document.querySelector("section[aria-label=Analytics]");
if (!page) return null;
const text = (e) => e?.textContent.trim() ?? null;
const digest = (s) => { let h = 0; for (let i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0; return h; };
const chart = (title) => {
  const r = page.querySelector(`section[aria-label="${title}"]`);
  if (!r) return null;
  const svg = r.querySelector(".recharts-wrapper > svg.recharts-surface, svg[aria-label='Filings by county']");
  return {
    busy: !!r.querySelector("[aria-busy=true]"),
    alert: text(r.querySelector("[role=alert]")),
    empty: !svg,
    drawn: svg ? digest(svg.innerHTML) : null,
    bars: r.querySelectorAll(".recharts-bar-rectangle").length,
    areas: r.querySelectorAll(".recharts-area-area").length,
    sectors: r.querySelectorAll(".recharts-pie-sector").length,
  };
};
const titles = ["Pennsylvania Filing Heatmap", "Filings Over Time", "Filings by Case Type", "Top 10 Counties",
  "Top 10 Courts", "Most Common Charges", "Top Plaintiffs"];
return {
  charts: Object.fromEntries(titles.map((t) => [t, chart(t)])),
  summary: Object.fromEntries([...page.querySelectorAll("[data-testid=summary-card]")].map(
    (c) => [text(c.children[0]), text(c.children[1])])),
  range: text([...page.querySelectorAll("button")].find((b) => b.textContent.startsWith("Date Range: "))),
  lastUpdated: text([...page.querySelectorAll("span")].find((s) => s.textContent.startsWith("Last updated: "))),
  fills: Object.fromEntries([...page.querySelectorAll("path[data-county]")].map((p) => [p.dataset.county, p.getAttribute("fill")])),
  tooltip: [...page.querySelectorAll("section[aria-label='Pennsylvania Filing Heatmap'] [role=tooltip] div")].map(text),
};)";

const char* const kCharts[] = {"Pennsylvania Filing Heatmap", "Filings Over Time", "Filings by Case Type", "Top 10 Counties",
                               "Top 10 Courts", "Most Common Charges", "Top Plaintiffs"};

// The previous calendar month, as the page's default filter.
const std::string kLastMonth =
    "phase1_status = 'complete' AND CAST(filing_date AS DATE) >= date_trunc('month', current_date) - interval '1 month' "
    "AND CAST(filing_date AS DATE) < date_trunc('month', current_date)";

// A count with its thousands grouped as the page shows it (12,345).
std::string grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

class Analytics : public window_test::ProgramWithServices {
 protected:
  // Waits until no chart is loading and `shows` holds of what the page shows.
  bool wait_page(const std::function<bool(const Json&)>& shows) {
    return wait_until(
        [&] {
          last = host->eval(kAnalytics);
          if (!last.is_object()) return false;
          for (const char* title : kCharts)
            if (!last["charts"][title].is_object() || last["charts"][title]["busy"] == true) return false;
          return shows(last);
        },
        std::chrono::seconds(90));
  }
  // Every chart drawn, none failed or empty.
  static bool all_drawn(const Json& page) {
    for (const char* title : kCharts) {
      const Json& c = page["charts"][title];
      if (!c["alert"].is_null() || c["empty"] == true) return false;
    }
    return true;
  }
  std::string count(const std::string& where, const db::Params& params = {}) {
    return databases.leads.scalar("SELECT count(*) FROM leads WHERE " + where, params);
  }
  int distinct(const std::string& column, const std::string& where) {
    return std::stoi(databases.leads.scalar("SELECT count(DISTINCT " + column + ") FROM leads WHERE " + where));
  }
  // The county with the most filings where `where` holds (the first by name among equals).
  std::string busiest_county(const std::string& where) {
    return databases.leads.scalar("SELECT county FROM leads WHERE " + where + " GROUP BY county ORDER BY count(*) DESC, county LIMIT 1");
  }
  // Rests the pointer on a county of the heat map and reads its tooltip.
  Json hover_county(const std::string& county) {
    point_at("document.querySelector('path[data-county=" + quoted(county) + "]')");
    EXPECT_TRUE(wait_page([](const Json& p) { return p["tooltip"].size() == 2; })) << last.dump();
    return last["tooltip"];
  }
  // Scrolls the chart to the top of the window and takes the picture.
  void picture(const std::string& title, const std::string& name) {
    host->eval("document.querySelector('section[aria-label=" + quoted(title) + "]').scrollIntoView({ block: 'start' }); return true;");
    run("xdotool mousemove 0 0");
    screenshot(name);
  }

  Json last;
};

TEST_F(Analytics, DrawsEveryChartShadesTheCountiesAndRedrawsForAnotherRange) {
  start(3000);
  ASSERT_GT(std::stoi(count(kLastMonth)), 20) << "too few leads filed last month";
  ASSERT_NO_FATAL_FAILURE(sign_in_as_jane());
  run("xdotool windowsize --sync " + main_window() + " 1400 900");
  open_from_sidebar("Analytics");

  // The previous month: every chart drawn from the bundle.
  ASSERT_TRUE(wait_page(all_drawn)) << last.dump();
  EXPECT_EQ(last["range"].get<std::string>().find("Date Range: "), 0u);
  EXPECT_NE(last["range"], "Date Range: All");
  EXPECT_TRUE(last["lastUpdated"].is_string()) << last.dump();
  const Json month = last;
  EXPECT_EQ(month["charts"]["Top 10 Counties"]["bars"], std::min(10, distinct("county", kLastMonth))) << month.dump();
  EXPECT_EQ(month["charts"]["Top 10 Courts"]["bars"], std::min(10, distinct("court_office", kLastMonth)));
  EXPECT_EQ(month["charts"]["Filings by Case Type"]["bars"], distinct("case_type", kLastMonth));
  EXPECT_GE(month["charts"]["Filings Over Time"]["areas"].get<int>(), 1);
  EXPECT_GE(month["charts"]["Most Common Charges"]["bars"].get<int>(), 1);
  EXPECT_GE(month["charts"]["Top Plaintiffs"]["sectors"].get<int>(), 1);
  // The summary counts this year's filings up to yesterday, whatever the filter.
  const std::string this_year = count(
      "phase1_status = 'complete' AND CAST(filing_date AS DATE) >= date_trunc('year', current_date) "
      "AND CAST(filing_date AS DATE) < current_date");
  EXPECT_EQ(month["summary"]["Filed This Year"].get<std::string>(), grouped(this_year))
      << month["summary"].dump();

  // The heat map: 67 counties, the busiest darkest, one the records never name lightest.
  ASSERT_EQ(month["fills"].size(), 67u) << month.dump();
  const std::string busiest = busiest_county(kLastMonth);
  EXPECT_EQ(month["fills"][busiest], "hsl(210, 90%, 40%)") << busiest << " in " << month["fills"].dump();
  EXPECT_EQ(month["fills"]["Wayne"], "hsl(210, 60%, 95%)");
  const Json tip = hover_county(busiest);
  EXPECT_EQ(tip[0], busiest + " County");
  EXPECT_EQ(tip[1], count(kLastMonth + " AND county = $1", {busiest}) + " filings");
  screenshot("analytics-heatmap-hover.png");
  run("xdotool mousemove 0 0");
  picture("Filings Over Time", "analytics-month-over-time-and-types.png");
  picture("Top 10 Counties", "analytics-month-counties-and-courts.png");
  picture("Most Common Charges", "analytics-month-charges-and-plaintiffs.png");

  // A chart's own option: the daily series is asked and drawn.
  press("[...document.querySelectorAll('section[aria-label=\"Filings Over Time\"] button')].find((b) => b.textContent === 'Daily')");
  ASSERT_TRUE(wait_page([&](const Json& p) {
    const Json& c = p["charts"]["Filings Over Time"];
    return all_drawn(p) && c["drawn"] != month["charts"]["Filings Over Time"]["drawn"];
  })) << last.dump();
  EXPECT_GE(last["charts"]["Filings Over Time"]["areas"].get<int>(), 1);
  picture("Filings Over Time", "analytics-month-daily-series.png");

  // All time: every chart redrawn with more filings.
  host->eval("document.querySelector('section[aria-label=Analytics]').scrollIntoView({ block: 'start' }); return true;");
  press("[...document.querySelectorAll('button')].find((b) => b.textContent.startsWith('Date Range: '))");
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector('[role=dialog][aria-label=\"Date Range dates\"]');") == true; }));
  press("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Clear')");
  run("xdotool key Escape");
  const Json before = last;
  ASSERT_TRUE(wait_page([&](const Json& p) {
    if (p["range"] != "Date Range: All" || !all_drawn(p)) return false;
    for (const char* title : kCharts)
      if (p["charts"][title]["drawn"] == before["charts"][title]["drawn"]) return false;
    return true;
  })) << last.dump();
  const std::string all = "phase1_status = 'complete'";
  EXPECT_EQ(last["charts"]["Top 10 Counties"]["bars"], std::min(10, distinct("county", all)));
  EXPECT_EQ(last["charts"]["Filings by Case Type"]["bars"], distinct("case_type", all));
  const std::string busiest_ever = busiest_county(all);
  EXPECT_EQ(last["fills"][busiest_ever], "hsl(210, 90%, 40%)") << last["fills"].dump();
  const Json tip_ever = hover_county(busiest_ever);
  EXPECT_EQ(tip_ever[1], count(all + " AND county = $1", {busiest_ever}) + " filings");
  run("xdotool mousemove 0 0");
  picture("Analytics", "analytics-all-time-top.png");
  picture("Filings Over Time", "analytics-all-time-over-time-and-types.png");
  picture("Most Common Charges", "analytics-all-time-charges-and-plaintiffs.png");
}

}  // namespace
