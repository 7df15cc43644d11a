// Serial-number allocation against a real application database: the first run, widths, the
// wanted count, continuing from the most recent issue, the wrap to 1 with replaced rows, the
// 45-day window, held serials skipped, too few free, and tenants apart.
#include "presort/serial_store.hpp"

#include <gtest/gtest.h>

#include "support/fresh_app_database.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::FreshAppDatabase;

class SerialNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tenant : {"t1", "t2"}) {
      f.database.exec("INSERT INTO tenants (id, name) VALUES ($1, 'Firm')", {tenant});
      f.database.exec("INSERT INTO users (id, tenant_id, email, first_name, last_name) VALUES ($1, $2, $3, 'A', 'B')",
                      {std::string("u-") + tenant, tenant, std::string(tenant) + "@example.com"});
      for (int i = 1; i <= 5; ++i)
        f.database.exec(
            "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number) VALUES ($1, $2, $3, $4, 'D')",
            {claimed(tenant, i), tenant, std::string("u-") + tenant, i});
    }
  }
  static std::string claimed(const std::string& tenant, int i) { return tenant + "-c" + std::to_string(i); }
  std::vector<std::string> ids(const std::string& tenant, int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(claimed(tenant, i));
    return out;
  }
  std::vector<std::string> issue(const std::string& tenant, const std::string& mailer, int n,
                                 core::SystemTime at = std::chrono::system_clock::now(), std::uint32_t wanted = 100) {
    auto serials = presort::get_next_imb_serial_at(f.app, tenant, mailer, "export-" + std::to_string(++exports),
                                                   ids(tenant, n), wanted, at);
    EXPECT_TRUE(serials) << (serials ? "" : serials.error());
    return serials ? *serials : std::vector<std::string>{};
  }
  // "serial claimed_lead export created_at" of the tenant's rows, by serial.
  std::string rows(const std::string& tenant) {
    return f.database.scalar(
        "SELECT COALESCE(string_agg(serial_number || ' ' || claimed_lead_id || ' ' || export_id, '; '"
        " ORDER BY serial_number), '') FROM imb_serial_numbers WHERE tenant_id = $1",
        {tenant});
  }
  void store(const std::string& tenant, const std::string& serial, core::SystemTime at) {
    f.database.exec(
        "INSERT INTO imb_serial_numbers (tenant_id, serial_number, claimed_lead_id, export_id, created_at)"
        " VALUES ($1, $2, $3, 'old', $4)",
        {tenant, serial, claimed(tenant, 5), core::format_rfc3339(at)});
  }

  FreshAppDatabase f;
  int exports = 0;
};

TEST_F(SerialNumbers, FirstRunIssuesOneUpOfTheMailerIdsWidthAtOneTime) {
  const auto now = std::chrono::system_clock::now();
  EXPECT_EQ(issue("t1", "123456789", 3, now), (std::vector<std::string>{"000001", "000002", "000003"}));
  EXPECT_EQ(rows("t1"), "000001 t1-c1 export-1; 000002 t1-c2 export-1; 000003 t1-c3 export-1");
  EXPECT_EQ(f.database.scalar("SELECT COUNT(DISTINCT created_at) || ' ' || MIN(created_at) FROM imb_serial_numbers"),
            "1 " + core::format_rfc3339(now));
  EXPECT_EQ(issue("t2", "123456", 1), (std::vector<std::string>{"000000001"}));
  EXPECT_EQ(issue("t1", "1234567", 1), (std::vector<std::string>{"000004"}));  // other lengths: 6 digits
  // The wanted count cuts the list; an empty list or a count of 0 issues nothing.
  EXPECT_EQ(issue("t1", "123456789", 5, now, 2), (std::vector<std::string>{"000005", "000006"}));
  EXPECT_TRUE(issue("t1", "123456789", 0).empty());
  EXPECT_TRUE(issue("t1", "123456789", 3, now, 0).empty());
  EXPECT_EQ(f.database.scalar("SELECT COUNT(*) FROM imb_serial_numbers WHERE tenant_id = 't1'"), "6");
}

// The next serial follows the latest issue, not the largest value: after a wrap the small
// numbers are the newest, and allocation goes on from them.
TEST_F(SerialNumbers, ContinuesFromTheMostRecentIssueAcrossTheWrap) {
  const auto now = std::chrono::system_clock::now();
  store("t1", "000001", now - 50 * 24h);  // outside the window: may be issued again
  store("t1", "000002", now - 50 * 24h);
  store("t1", "999998", now - 2h);
  store("t1", "999999", now - 1h);
  EXPECT_EQ(issue("t1", "123456789", 2, now), (std::vector<std::string>{"000001", "000002"}));
  EXPECT_EQ(rows("t1"), "000001 t1-c1 export-1; 000002 t1-c2 export-1; 999998 t1-c5 old; 999999 t1-c5 old");
  EXPECT_EQ(issue("t1", "123456789", 1, now + 1s), (std::vector<std::string>{"000003"}));
}

TEST_F(SerialNumbers, OneCallWrapsInsideItselfWithRowsInIssueOrder) {
  const auto now = std::chrono::system_clock::now();
  store("t1", "999997", now - 1h);
  EXPECT_EQ(issue("t1", "123456789", 4, now), (std::vector<std::string>{"999998", "999999", "000001", "000002"}));
  EXPECT_EQ(issue("t1", "123456789", 1, now), (std::vector<std::string>{"000003"}));
}

TEST_F(SerialNumbers, StartsOverAfterFortyFiveDaysWithoutAnIssue) {
  const auto now = std::chrono::system_clock::now();
  store("t1", "000041", now - presort::kSerialWindow - 1s);
  EXPECT_EQ(issue("t1", "123456789", 1, now), (std::vector<std::string>{"000001"}));
  store("t2", "000041", now - presort::kSerialWindow + 1s);  // still inside
  EXPECT_EQ(issue("t2", "123456789", 1, now), (std::vector<std::string>{"000042"}));
}

TEST_F(SerialNumbers, SerialsStillHeldAheadAreSkipped) {
  const auto now = std::chrono::system_clock::now();
  store("t1", "000005", now - 2h);  // e.g. issued before a wrap, still inside the window
  store("t1", "000003", now - 1h);
  store("t1", "000006", now - 50 * 24h);  // outside it: free again
  EXPECT_EQ(issue("t1", "123456789", 3, now), (std::vector<std::string>{"000004", "000006", "000007"}));
  EXPECT_EQ(rows("t1"), "000003 t1-c5 old; 000004 t1-c1 export-1; 000005 t1-c5 old; 000006 t1-c2 export-1; "
                        "000007 t1-c3 export-1");
  // Across the wrap too, and another tenant's numbers do not count.
  store("t2", "999998", now - 2h);
  store("t2", "000001", now - 3h);
  store("t2", "000002", now - 3h);
  EXPECT_EQ(issue("t2", "123456789", 3, now), (std::vector<std::string>{"999999", "000003", "000004"}));
}

TEST_F(SerialNumbers, WhenTooFewOfTheWidthAreFreeTheExportFailsNamingWhenOneFrees) {
  // Every 6-digit serial held but two, the oldest issued 40 days ago.
  const auto now = std::chrono::system_clock::now();
  f.database.exec(
      "INSERT INTO imb_serial_numbers (tenant_id, serial_number, claimed_lead_id, export_id, created_at)"
      " SELECT 't1', lpad(n::text, 6, '0'), 't1-c5', 'old', $1 FROM generate_series(1, 999999) AS n"
      " WHERE n NOT IN (17, 500000)",
      {core::format_rfc3339(now - 1h)});
  f.database.exec("UPDATE imb_serial_numbers SET created_at = $1 WHERE serial_number = '000009'",
                  {core::format_rfc3339(now - 40 * 24h)});
  const std::string free_on = core::utc_date(now - 40 * 24h + presort::kSerialWindow);

  auto short_of = presort::get_next_imb_serial_at(f.app, "t1", "123456789", "e", ids("t1", 3), 3, now);
  ASSERT_FALSE(short_of);
  EXPECT_EQ(short_of.error(), "Not enough free IMb serial numbers: 3 needed, 2 free of the 999999 of 6 digits; "
                              "the first held one becomes free on " + free_on);
  EXPECT_EQ(f.database.scalar("SELECT COUNT(*) FROM imb_serial_numbers WHERE export_id = 'e'"), "0");
  EXPECT_EQ(issue("t1", "123456789", 2, now), (std::vector<std::string>{"000017", "500000"}));
}

}  // namespace
