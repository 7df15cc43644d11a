/*
 * Checks gender::normalize, which trims Unicode white space at both ends, upper-cases with full
 * case mapping and turns a byte that is not valid UTF-8 into U+FFFD. Also checks
 * gender::logged_name, which returns the name when LOG_PERSONAL_DATA is "1" and a placeholder when
 * it is unset or "yes".
 */
#include "gender/normalize.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gender/gender_database.hpp"

namespace {

TEST(GenderNormalize, TrimsUnicodeWhiteSpaceAndUpperCasesFully) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  anna \t", "ANNA"},
      {"\u00a0bo\u2003\n", "BO"},  // no-break and em space
      {"straße", "STRASSE"},       // one letter becomes two
      {"josé", "JOSÉ"},
      {"mary ann", "MARY ANN"},  // inner spaces stay
      {" \u3000 ", ""},
      {"", ""},
      {"a\xff", "A\uFFFD"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(gender::normalize(in), out) << in;
}

TEST(GenderLogging, NamesStayOffTheTerminalUnlessAskedFor) {
  // The variable is process-wide, so the test clears it both before and after.
  unsetenv("LOG_PERSONAL_DATA");
  EXPECT_EQ(gender::logged_name("ANNA"), "(name withheld)");
  setenv("LOG_PERSONAL_DATA", "yes", 1);
  EXPECT_EQ(gender::logged_name("ANNA"), "(name withheld)");
  setenv("LOG_PERSONAL_DATA", "1", 1);
  EXPECT_EQ(gender::logged_name("ANNA"), "ANNA");
  unsetenv("LOG_PERSONAL_DATA");
}

}  // namespace
