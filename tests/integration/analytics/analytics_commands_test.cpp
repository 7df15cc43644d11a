// The analytics commands through the command harness, signed in at the local identity
// provider, on court records with known answers (tests/fixtures/court-records-analytics.sql):
// every chart's points, the dashboard bundle and its cache rows, and the session check.
#include <date/date.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "analytics/cache_key.hpp"
#include "analytics/dashboard_bundle.hpp"
#include "analytics/summary_stats.hpp"
#include "core/utc_time.hpp"
#include "support/json_records.hpp"
#include "support/signed_in_harness.hpp"

namespace {

using core::Json;
using testing_support::json;
using testing_support::SignedInHarness;

const Json kNoFilter = Json::object();

std::string today_utc() { return core::utc_date(std::chrono::system_clock::now()); }

// Points with equal values come in no set order: compare them sorted by value, then label.
Json sorted_points(Json points) {
  std::vector<Json> list(points.begin(), points.end());
  std::sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
    if (a["value"] != b["value"]) return a["value"] > b["value"];
    return a["label"].dump() < b["label"].dump();
  });
  return Json(list);
}

class Analytics : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    session = std::make_unique<SignedInHarness>();
    session->databases.leads.load_script_file(testing_support::fixture_path("court-records-analytics.sql"));
  }

  Json ok(const std::string& cmd, Json args = Json::object()) {
    if (!args.contains("filters")) args["filters"] = kNoFilter;
    return session->ok(cmd, args);
  }
  std::string cache_count(const std::string& where = "TRUE") {
    return session->databases.app.scalar("SELECT COUNT(*) FROM query_cache WHERE " + where);
  }
  testing_support::TestDatabase& court() { return session->databases.leads; }

  std::unique_ptr<SignedInHarness> session;
};

TEST_F(Analytics, CountsByCategory) {
  struct Case {
    const char* cmd;
    Json filters;
    const char* points;
  };
  const Case cases[] = {
      {"analytics_get_filings_by_type", kNoFilter,
       R"([{"label":"Civil","value":9},{"label":"Criminal","value":4},{"label":"Landlord/Tenant","value":4},
           {"label":"Traffic","value":2},{"label":"Unknown","value":1}])"},
      // NULL and the text 'Unknown' are grouped apart, both labelled "Unknown".
      {"analytics_get_filings_by_county", kNoFilter,
       R"([{"label":"Centre","value":14},{"label":"Adams","value":2},{"label":"Berks","value":2},
           {"label":"Unknown","value":1},{"label":"Unknown","value":1}])"},
      {"analytics_get_filings_by_court", kNoFilter,
       R"([{"label":"Court C","value":14},{"label":"Court B","value":3},{"label":"Court A","value":2},
           {"label":"Unknown","value":1}])"},
      {"analytics_get_case_status", kNoFilter,
       R"([{"label":"Active","value":17},{"label":"Closed","value":2},{"label":"Unknown","value":1}])"},
      {"analytics_get_filings_by_type", {{"counties", {"Adams", "Berks"}}, {"case_types", {"Criminal"}}},
       R"([{"label":"Criminal","value":3}])"},
      {"analytics_get_filings_by_type", {{"date_from", "2024-12-31"}, {"date_to", "2024-12-31"}},
       R"([{"label":"Criminal","value":1}])"},
      {"analytics_get_filings_by_county", {{"courts", {"Court B"}}, {"date_from", "2024-01-01"}},
       R"([{"label":"Berks","value":2}])"},
      {"analytics_get_filings_by_type", {{"counties", {"Adams' OR '1'='1"}}}, "[]"},
      {"analytics_get_case_status", {{"case_types", {"Probate"}}}, "[]"},
  };
  for (const auto& c : cases) {
    Json points = ok(c.cmd, {{"filters", c.filters}});
    EXPECT_EQ(sorted_points(points), sorted_points(json(c.points))) << c.cmd << " " << c.filters.dump();
    // Largest first, as the database ordered them.
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const Json& a, const Json& b) { return a["value"] > b["value"]; }));
  }
}

TEST_F(Analytics, FilingsOverTimeByGranularityAndCaseType) {
  struct Case {
    Json args;
    const char* points;
  };
  const Case cases[] = {
      // ISO weeks with the ISO year: 2024-12-30 is 2025-W01, 2021-01-02 is 2020-W53.
      {Json::object(),
       R"([{"date":"2020-W53","value":2,"case_type":null},{"date":"2024-W01","value":2,"case_type":null},
           {"date":"2024-W10","value":6,"case_type":null},{"date":"2024-W11","value":7,"case_type":null},
           {"date":"2024-W12","value":1,"case_type":null},{"date":"2025-W01","value":2,"case_type":null}])"},
      {{{"granularity", "week"}, {"groupByCaseType", false}},
       R"([{"date":"2020-W53","value":2,"case_type":null},{"date":"2024-W01","value":2,"case_type":null},
           {"date":"2024-W10","value":6,"case_type":null},{"date":"2024-W11","value":7,"case_type":null},
           {"date":"2024-W12","value":1,"case_type":null},{"date":"2025-W01","value":2,"case_type":null}])"},
      {{{"granularity", "day"}, {"filters", {{"counties", {"Adams"}}}}},
       R"([{"date":"2024-12-30","value":1,"case_type":null},{"date":"2024-12-31","value":1,"case_type":null}])"},
      {{{"granularity", "month"}, {"filters", {{"counties", {"Adams", "Berks"}}}}},
       R"([{"date":"2024-01","value":2,"case_type":null},{"date":"2024-12","value":2,"case_type":null}])"},
      {{{"granularity", "Day"}, {"filters", {{"counties", {"Adams"}}}}},
       R"([{"date":"2025-W01","value":2,"case_type":null}])"},
      // Per case type, no case type last within a label.
      {{{"groupByCaseType", true}, {"filters", {{"courts", {"Court B"}}}}},
       R"([{"date":"2020-W53","value":1,"case_type":null},{"date":"2024-W01","value":1,"case_type":"Criminal"},
           {"date":"2024-W01","value":1,"case_type":"Traffic"}])"},
      {{{"groupByCaseType", true}, {"granularity", "month"}, {"filters", {{"counties", {"Centre"}}}}},
       R"([{"date":"2024-03","value":9,"case_type":"Civil"},{"date":"2024-03","value":1,"case_type":"Criminal"},
           {"date":"2024-03","value":4,"case_type":"Landlord/Tenant"}])"},
      {{{"filters", {{"date_from", "2030-01-01"}}}}, "[]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ok("analytics_get_filings_over_time_v2", c.args), json(c.points)) << c.args.dump();

  EXPECT_EQ(ok("analytics_get_filings_over_time"),
            json(R"([{"date":"2021-01","value":2},{"date":"2024-01","value":2},{"date":"2024-03","value":14},
                     {"date":"2024-12","value":2}])"));
  EXPECT_EQ(ok("analytics_get_case_types"), json(R"(["Civil","Criminal","Landlord/Tenant","Traffic"])"));
  EXPECT_EQ(ok("analytics_get_case_types", {{"filters", {{"case_types", {"Traffic", "Civil", "Probate"}}}}}),
            json(R"(["Civil","Traffic"])"));

  // An absent granularity and "week" answer alike under two entries.
  EXPECT_EQ(cache_count("cache_key LIKE 'analytics:v2:%'"), "8");  // one per case
}

TEST_F(Analytics, TopChargesCountChargesAndTopPlaintiffsMergeCleanedNames) {
  EXPECT_EQ(ok("analytics_get_top_charges"),
            sorted_points(json(R"([{"label":"Theft","value":4},{"label":"DUI","value":2},{"label":"","value":1},
                                   {"label":"75 § 1543","value":1}])")));
  EXPECT_EQ(ok("analytics_get_top_charges", {{"limit", 2}}),
            json(R"([{"label":"Theft","value":4},{"label":"DUI","value":2}])"));
  EXPECT_EQ(ok("analytics_get_top_charges", {{"limit", 0}}), Json::array());
  EXPECT_EQ(session->err("analytics_get_top_charges", {{"filters", kNoFilter}, {"limit", -1}}),
            "LIMIT must not be negative");

  const char* all = R"([{"label":"Acme Holdings","value":3},{"label":"Susan Miller","value":2},
      {"label":"Baker & Lane P C","value":1},{"label":"Riverside","value":1},{"label":"Busan Trading","value":1},
      {"label":"O'brien Property Mgmt","value":1},{"label":"Keller","value":1}])";
  struct Case {
    Json args;
    const char* points;
  };
  const Case cases[] = {
      {Json::object(), all},
      {{{"limit", nullptr}, {"caseType", nullptr}}, all},
      {{{"limit", -1}}, all},
      {{{"caseType", "civil"}}, all},
      {{{"caseType", "Criminal"}}, all},
      {{{"caseType", "Civil"}},
       R"([{"label":"Acme Holdings","value":2},{"label":"Susan Miller","value":2},
           {"label":"Baker & Lane P C","value":1},{"label":"Busan Trading","value":1}])"},
      {{{"caseType", "Landlord/Tenant"}},
       R"([{"label":"Acme Holdings","value":1},{"label":"Riverside","value":1},
           {"label":"O'brien Property Mgmt","value":1},{"label":"Keller","value":1}])"},
      {{{"filters", {{"case_types", {"Criminal"}}}}}, "[]"},
      {{{"filters", {{"date_from", "2024-03-13"}}}}, R"([{"label":"Susan Miller","value":2},{"label":"Keller","value":1}])"},
      {{{"limit", 0}}, "[]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sorted_points(ok("analytics_get_top_plaintiffs", c.args)), sorted_points(json(c.points))) << c.args.dump();
  EXPECT_EQ(ok("analytics_get_top_plaintiffs", {{"limit", 2}}),
            json(R"([{"label":"Acme Holdings","value":3},{"label":"Susan Miller","value":2}])"));
}

// Leads filed `days` before the database's today, of a type, for the summary.
void file_recent(testing_support::TestDatabase& court, int id, int days, const std::string& type,
                 const std::string& phase = "complete") {
  court.exec("INSERT INTO leads (id, case_type, filing_date, phase1_status) VALUES ($1, $2, "
             "to_char(CURRENT_DATE - $3::int, 'YYYY-MM-DD'), $4)",
             {std::int32_t{id}, type, std::int32_t{days}, phase});
}

TEST_F(Analytics, SummaryCountsWindowsEndingYesterdayAndAveragesThirtyDays) {
  // 31 criminal filings on the 31 days before today: the 31st day back is outside.
  int id = 1000;
  for (int days = 1; days <= 31; ++days) file_recent(court(), id++, days, "Criminal");
  for (int days : {1, 2, 3}) file_recent(court(), id++, days, "Traffic");
  file_recent(court(), id++, 0, "Civil");            // today: counted nowhere
  file_recent(court(), id++, 5, "Landlord/Tenant");  // totals only
  file_recent(court(), id++, 1, "Civil", "pending");

  // The expected totals from the database's own today, counted here over the fixture's dates.
  const std::string today_text = court().scalar("SELECT to_char(CURRENT_DATE, 'YYYY-MM-DD')");
  date::sys_days today;
  std::istringstream in(today_text);
  in >> date::parse("%F", today);
  const date::year_month_day ymd(today);
  const date::sys_days month_start = date::sys_days(ymd.year() / ymd.month() / 1);
  const date::sys_days year_start = date::sys_days(ymd.year() / 1 / 1);
  std::vector<int> offsets;  // of every complete lead the summary looks at
  for (int d = 1; d <= 31; ++d) offsets.push_back(d);
  for (int d : {1, 2, 3, 0, 5}) offsets.push_back(d);
  long week = 0, month = 0, year = 0;
  for (int d : offsets) {
    const date::sys_days day = today - date::days(d);
    week += d >= 1 && d <= 7;
    month += day >= month_start && day < today;
    year += day >= year_start && day < today;
  }
  // The fixture's fixed dates are long past.
  for (const char* fixed : {"2024-12-30", "2024-12-31", "2024-01-01", "2024-01-02", "2021-01-02", "2021-01-03"}) {
    date::sys_days day;
    std::istringstream f(fixed);
    f >> date::parse("%F", day);
    year += day >= year_start && day < today;
  }

  Json summary = ok("analytics_get_summary");
  EXPECT_EQ(summary, json(R"({"cases_filed_this_week":)" + std::to_string(week) + R"(,"cases_filed_this_month":)" +
                          std::to_string(month) + R"(,"cases_filed_this_year":)" + std::to_string(year) +
                          R"(,"avg_daily_criminal":1.0,"avg_daily_traffic":0.1,"avg_daily_civil":0.0})"))
      << "today " << today_text;
  EXPECT_EQ(summary["avg_daily_criminal"].get<double>(), 1.0);  // 30 days, divided by 30
  EXPECT_EQ(summary["avg_daily_traffic"].get<double>(), 3 / 30.0);
}

TEST_F(Analytics, RecordsWhoseFilingDateIsNoDateAreLeftOutOfTheDateChartsOnly) {
  // Filed yesterday, so the summary's windows count it.
  file_recent(court(), 8000, 1, "Criminal");
  // The bundle's series is weekly by case type.
  const std::pair<const char*, Json> date_calls[] = {{"analytics_get_summary", Json::object()},
                                                     {"analytics_get_filings_over_time", Json::object()},
                                                     {"analytics_get_filings_over_time_v2", json(R"({"groupByCaseType":true})")}};
  std::map<std::string, Json> before;
  for (const auto& [cmd, args] : date_calls) before[cmd] = ok(cmd, args);
  const Json types = ok("analytics_get_filings_by_type");

  court().exec(
      "INSERT INTO leads (id, case_type, case_status, filing_date, county, court_office, phase1_status) VALUES"
      " (9001, 'Civil', 'Active', 'not a date', 'Adams', 'Court A', 'complete'),"
      " (9002, 'Civil', 'Active', '2024-02-30', 'Adams', 'Court A', 'complete'),"
      " (9003, 'Civil', 'Active', '0000-01-01', 'Adams', 'Court A', 'complete'),"
      " (9004, 'Civil', 'Active', '', 'Adams', 'Court A', 'complete')");
  session->databases.app.exec("DELETE FROM query_cache");
  for (const auto& [cmd, args] : date_calls) EXPECT_EQ(ok(cmd, args), before[cmd]) << cmd;
  // Counts that read no date still count every record.
  Json more_civil = types;
  for (auto& point : more_civil)
    if (point["label"] == "Civil") point["value"] = point["value"].get<int>() + 4;
  EXPECT_EQ(ok("analytics_get_filings_by_type"), more_civil);

  session->databases.app.exec("DELETE FROM query_cache");
  const Json bundle = ok("analytics_get_dashboard_bundle");
  EXPECT_EQ(bundle["summary"], before["analytics_get_summary"]);
  EXPECT_EQ(bundle["over_time"], before["analytics_get_filings_over_time_v2"]);

  // One line for each statement that met them (three alone, two in the bundle), none per record.
  ASSERT_EQ(session->harness->finish(), 0);
  const std::string err = session->harness->all_stderr();
  std::size_t lines = 0;
  for (std::size_t at = err.find("[analytics] Court records whose filing date is not a date are left out: ");
       at != std::string::npos; at = err.find("[analytics] Court records whose filing date", at + 1))
    ++lines;
  EXPECT_EQ(lines, 5u) << err;
}

TEST_F(Analytics, SummaryOfAnotherDayIsNeverServed) {
  const Json stale = json(R"({"cases_filed_this_week":99,"cases_filed_this_month":99,"cases_filed_this_year":99,
                              "avg_daily_criminal":9.0,"avg_daily_traffic":9.0,"avg_daily_civil":9.0})");
  const Json filters = analytics::AnalyticsFilters{}.to_json();
  // An entry of yesterday's, and one under the filter alone: neither answers today.
  for (const std::string& key :
       {analytics::summary_cache_key({}, "2000-01-01"), analytics::generate_generic_cache_key("analytics:summary", filters)})
    session->databases.app.exec(
        "INSERT INTO query_cache (cache_key, tenant_id, query_type, data_json, expires_at) "
        "VALUES ($1, 'global', 'analytics', $2, '9999-01-01T00:00:00+00:00')",
        {key, core::to_text(stale)});
  Json fresh = ok("analytics_get_summary");
  EXPECT_EQ(fresh["cases_filed_this_week"], 0);
  EXPECT_EQ(session->databases.app.scalar("SELECT data_json FROM query_cache WHERE cache_key = $1",
                                          {analytics::summary_cache_key({}, today_utc())}),
            core::to_text(fresh));
  // Today's entry answers.
  session->databases.app.exec("UPDATE query_cache SET data_json = $1 WHERE cache_key = $2",
                              {core::to_text(stale), analytics::summary_cache_key({}, today_utc())});
  EXPECT_EQ(ok("analytics_get_summary"), stale);
}

const char* kBundleByType =
    R"([{"label":"Civil","value":9},{"label":"Criminal","value":4},{"label":"Landlord/Tenant","value":4},
        {"label":"Traffic","value":2},{"label":"Unknown","value":1}])";
const char* kBundleOverTime =
    R"([{"date":"2020-W53","value":1,"case_type":"Traffic"},{"date":"2020-W53","value":1,"case_type":null},
        {"date":"2024-W01","value":1,"case_type":"Criminal"},{"date":"2024-W01","value":1,"case_type":"Traffic"},
        {"date":"2024-W10","value":4,"case_type":"Civil"},{"date":"2024-W10","value":2,"case_type":"Landlord/Tenant"},
        {"date":"2024-W11","value":5,"case_type":"Civil"},{"date":"2024-W11","value":2,"case_type":"Landlord/Tenant"},
        {"date":"2024-W12","value":1,"case_type":"Criminal"},{"date":"2025-W01","value":2,"case_type":"Criminal"}])";

TEST_F(Analytics, BundleMissesThenHitsAndSharesItsPartsEntries) {
  const std::string key = analytics::bundle_cache_key({}, today_utc());
  Json bundle = ok("analytics_get_dashboard_bundle", {{"forceRefresh", nullptr}});
  EXPECT_EQ(testing_support::keys_of(bundle),
            (std::vector<std::string>{"summary", "by_type", "by_county", "by_court", "over_time", "top_charges",
                                      "top_plaintiffs", "case_status", "generated_at"}));
  EXPECT_EQ(sorted_points(bundle["by_type"]), sorted_points(json(kBundleByType)));
  EXPECT_EQ(bundle["over_time"], json(kBundleOverTime));
  EXPECT_EQ(sorted_points(bundle["top_charges"]), sorted_points(ok("analytics_get_top_charges")));
  EXPECT_EQ(sorted_points(bundle["top_plaintiffs"]), sorted_points(ok("analytics_get_top_plaintiffs")));
  EXPECT_EQ(bundle["top_plaintiffs"].size(), 7u);
  EXPECT_EQ(bundle["summary"], ok("analytics_get_summary"));
  EXPECT_EQ(bundle["case_status"], ok("analytics_get_case_status"));
  EXPECT_TRUE(bundle["generated_at"].get<std::string>().ends_with("+00:00"));

  // Nine rows: the eight parts and the bundle, all shared under "global".
  EXPECT_EQ(cache_count(), "9");
  EXPECT_EQ(cache_count("tenant_id = 'global' AND query_type = 'analytics'"), "9");
  for (const char* prefix : {"bundle", "summary", "by_type", "by_county", "by_court", "v2", "top_charges",
                             "top_plaintiffs", "case_status"})
    EXPECT_EQ(cache_count("cache_key LIKE 'analytics:" + std::string(prefix) + ":%'"), "1") << prefix;
  EXPECT_EQ(session->databases.app.scalar("SELECT data_json FROM query_cache WHERE cache_key = $1", {key}),
            core::to_text(bundle));

  // The court records change; the bundle and its parts answer from the cache.
  court().exec("UPDATE leads SET county = 'Dauphin' WHERE county = 'Adams'");
  Json again = ok("analytics_get_dashboard_bundle", {{"forceRefresh", false}});
  EXPECT_EQ(again, bundle);  // generated_at included
  EXPECT_EQ(ok("analytics_get_filings_by_county"), bundle["by_county"]);

  const std::string out = session->harness->plain_stdout();
  const std::string miss = "[analytics] Global bundle cache miss or force refresh for key: " + key + "\n";
  const std::string hit = "[analytics] Global bundle cache hit for key: " + key + "\n";
  ASSERT_NE(out.find(miss), std::string::npos) << out;
  EXPECT_NE(out.find(hit, out.find(miss)), std::string::npos) << out;
}

TEST_F(Analytics, ForcedBundleRecomputesEveryPart) {
  Json first = ok("analytics_get_dashboard_bundle");
  court().exec("UPDATE leads SET county = 'Dauphin' WHERE county = 'Adams'");
  Json forced = ok("analytics_get_dashboard_bundle", {{"forceRefresh", true}});
  EXPECT_NE(forced["generated_at"], first["generated_at"]);
  const Json dauphin = json(R"({"label":"Dauphin","value":2})");
  EXPECT_NE(std::find(forced["by_county"].begin(), forced["by_county"].end(), dauphin), forced["by_county"].end())
      << forced["by_county"].dump();
  // The part's own entry was overwritten too, and the bundle's.
  EXPECT_EQ(ok("analytics_get_filings_by_county"), forced["by_county"]);
  EXPECT_EQ(ok("analytics_get_dashboard_bundle"), forced);
  EXPECT_EQ(cache_count(), "9");
}

TEST_F(Analytics, AFailingPartFailsTheBundleAndKeepsTheEarlierParts) {
  court().exec("ALTER TABLE statutes RENAME TO statutes_elsewhere");
  EXPECT_EQ(session->err("analytics_get_dashboard_bundle", {{"filters", kNoFilter}}),
            "relation \"statutes\" does not exist");
  // summary, three counts and the series before the charges; nothing of the bundle.
  EXPECT_EQ(cache_count(), "5");
  EXPECT_EQ(cache_count("cache_key LIKE 'analytics:bundle:%' OR cache_key LIKE 'analytics:top_%'"), "0");
}

TEST_F(Analytics, FilterListsBeyondAStatementsParameterLimitWorkAndHugeOnesAreRefused) {
  std::vector<std::string> counties;
  for (int i = 0; i < 70000; ++i) counties.push_back("County " + std::to_string(i));
  counties.push_back("Adams");
  const Json adams = ok("analytics_get_filings_by_type", {{"filters", {{"counties", {"Adams"}}}}});
  ASSERT_FALSE(adams.empty());
  EXPECT_EQ(ok("analytics_get_filings_by_type", {{"filters", {{"counties", counties}, {"courts", counties}}}}), Json::array());
  EXPECT_EQ(ok("analytics_get_filings_by_type", {{"filters", {{"counties", counties}}}}), adams);

  counties.resize(100001, "Adams");
  const std::string refused = session->err("analytics_get_filings_by_type", {{"filters", {{"counties", counties}}}});
  EXPECT_NE(refused.find("invalid length 100001, expected a sequence of at most 100000 items"), std::string::npos)
      << refused;
}

TEST_F(Analytics, BadArgumentsAreRefusedBeforeAnyQuery) {
  const std::pair<Json, std::string> cases[] = {
      {Json::object(), "filters"},
      {{{"filters", {{"counties", "Adams"}}}}, "filters"},
      {{{"filters", json("[null, null, null, null]")}}, "filters"},
      {{{"filters", kNoFilter}, {"limit", "ten"}}, "limit"},
  };
  for (const auto& [args, key] : cases) {
    const std::string error = session->err("analytics_get_top_charges", args);
    EXPECT_NE(error.find(key), std::string::npos) << args.dump() << ": " << error;
  }
  EXPECT_EQ(cache_count(), "0");
}

TEST_F(Analytics, WithoutASessionEveryCommandRefusesAndTheCourtRecordsSeeNoStatement) {
  const char* commands[] = {"analytics_get_dashboard_bundle",     "analytics_get_case_status",
                            "analytics_get_top_plaintiffs",       "analytics_get_top_charges",
                            "analytics_get_case_types",           "analytics_get_filings_over_time_v2",
                            "analytics_get_filings_over_time",    "analytics_get_filings_by_court",
                            "analytics_get_filings_by_county",    "analytics_get_filings_by_type",
                            "analytics_get_summary"};
  session->ok("auth_logout");
  // Every analytics statement reads `leads`: while another session holds it locked, one
  // would wait for the statement time limit instead of answering.
  auto pool = court().pool();
  auto locker = pool->acquire();
  ASSERT_TRUE(locker) << locker.error().message;
  ASSERT_TRUE((*locker)->exec("BEGIN"));
  ASSERT_TRUE((*locker)->exec("LOCK TABLE leads IN ACCESS EXCLUSIVE MODE"));
  for (const char* cmd : commands) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session->err(cmd, {{"filters", kNoFilter}}), "Not authenticated") << cmd;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << cmd;  // the limit is 30 s
  }
  EXPECT_EQ(court().scalar("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                           "WHERE NOT l.granted AND a.datname = current_database()"),
            "0");
  ASSERT_TRUE((*locker)->exec("ROLLBACK"));
  EXPECT_EQ(cache_count(), "0");
}

}  // namespace
