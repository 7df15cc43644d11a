#include "gender/normalize.hpp"

#include <gtest/gtest.h>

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

}  // namespace
