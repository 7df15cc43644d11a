// Numbers keep their decimal point under a comma locale, which GTK sets from the environment.
#include "core/c_locale_numbers.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "export/rule_numbers.hpp"
#include "support/comma_locale.hpp"

namespace {

TEST(CLocaleNumbers, RuleNumbersReadAndWriteWithAPointUnderACommaLocale) {
  testing_support::CommaLocale comma;
  ASSERT_EQ(comma.failure(), "");
  // The guard has switched the C library's numeric locale to one with a comma decimal point; this
  // assertion proves the switch took effect before any number is read.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  const struct {
    const char* text;
    double value;
  } reads[] = {{"1234.56", 1234.56}, {"-.5", -0.5}, {"+2.5e3", 2500}, {"7", 7}};
  for (const auto& r : reads) EXPECT_EQ(exports::parse_number(r.text), r.value) << r.text;
  EXPECT_EQ(exports::fixed_number(1234.5, 2), "1234.50");
  // A tie at the second place, 0.125, is expected as 0.12, not 0.13.
  EXPECT_EQ(exports::fixed_number(0.125, 2), "0.12");
}

TEST(CLocaleNumbers, OnlyTheGuardsSpanReadsTheCLocaleWay) {
  testing_support::CommaLocale comma;
  ASSERT_EQ(comma.failure(), "");
  {
    const core::CLocaleNumbers c_locale;
    // Inside the guard's scope strtod reads a point. Once the guard is destroyed the comma locale
    // is back, and 0,5 parses as 0.5.
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
  }
  EXPECT_EQ(std::strtod("0,5", nullptr), 0.5);
}

}  // namespace
