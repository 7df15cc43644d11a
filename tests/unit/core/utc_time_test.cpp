#include "core/utc_time.hpp"

#include <date/date.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono;

core::SystemTime at(int y, unsigned m, unsigned d, hours h, minutes min, seconds s, nanoseconds ns = {}) {
  return date::sys_days(date::year(y) / m / d) + h + min + s + ns;
}

TEST(UtcTime, Rfc3339WritesAsFewFractionDigitsAsHoldTheTime) {
  auto base = at(2025, 3, 1, 12h, 34min, 56s);
  EXPECT_EQ(core::format_rfc3339(base), "2025-03-01T12:34:56+00:00");
  EXPECT_EQ(core::format_rfc3339(base + 500ms), "2025-03-01T12:34:56.500+00:00");
  EXPECT_EQ(core::format_rfc3339(base + 123456us), "2025-03-01T12:34:56.123456+00:00");
  EXPECT_EQ(core::format_rfc3339(base + 120us), "2025-03-01T12:34:56.000120+00:00");
  EXPECT_EQ(core::format_rfc3339(base + 1ns), "2025-03-01T12:34:56.000000001+00:00");
}

TEST(UtcTime, DaysAndMonthsAreUtcWhateverTheLocalZone) {
  setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: the local date is already the next day
  tzset();
  auto last_second = at(2025, 1, 31, 23h, 59min, 59s, 999999999ns);
  EXPECT_EQ(core::utc_date(last_second), "2025-01-31");
  EXPECT_EQ(core::utc_month(last_second), "2025-01");
  EXPECT_EQ(core::utc_date(last_second + 1ns), "2025-02-01");
  EXPECT_EQ(core::utc_month(last_second + 1ns), "2025-02");
  unsetenv("TZ");
  tzset();
}

}  // namespace
