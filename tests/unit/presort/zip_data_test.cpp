// The AADC table: codes and names of covered, uncovered and short ZIP texts, the ranges that
// start below their code, and the table's size.
#include "presort/zip_data.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using presort::zip_data::get_aadc_code;
using presort::zip_data::get_aadc_name;

TEST(AadcTable, GivesCodeAndNameOfAZipText) {
  struct Case {
    const char* zip;
    const char* code;
    const char* name;
  };
  const Case cases[] = {
      {"19103", "190", "PHILADELPHIA PA"},
      {"20500", "200", "WASHINGTON DC DC"},
      {"20601", "210", "BALTIMORE MD"},    // range starts below the code
      {"24701", "250", "CHARLESTON WV"},   // likewise
      {"26899", "250", "CHARLESTON WV"},
      {"01002", "010", "SPRINGFIELD MA"},  // leading zero kept
      {"02799", "020", "BOSTON MA"},
      {"02801", "028", "UNKNOWN AADC"},    // holes inside covered areas
      {"19701", "197", "UNKNOWN AADC"},
      {"24001", "240", "UNKNOWN AADC"},
      {"91901", "919", "UNKNOWN AADC"},
      {"91801", "900", "LOS ANGELES CA"},
      {"50012", "500", "UNKNOWN AADC"},
      {"19", "19", "UNKNOWN AADC"},
      {"", "", "UNKNOWN AADC"},
      {"1910-1234", "190", "PHILADELPHIA PA"},  // only the first three characters count
      {"191", "190", "PHILADELPHIA PA"},
      {"21000", "210", "BALTIMORE MD"},       // a code followed by "00" names its own facility
      {"15000", "150", "PITTSBURGH PA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_aadc_code(c.zip), c.code) << c.zip;
    EXPECT_EQ(get_aadc_name(c.zip), c.name) << c.zip;
  }
}

TEST(AadcTable, HoldsFourHundredSixPrefixesOfThirtyNineFacilities) {
  const auto& table = presort::zip_data::ZIP3_TO_AADC();
  EXPECT_EQ(table.size(), 406u);
  std::set<std::string_view> codes, states;
  for (const auto& [prefix, facility] : table) {
    codes.insert(facility->code);
    states.insert(facility->state);
    // Every code is one of its facility's own prefixes.
    ASSERT_TRUE(table.contains(facility->code)) << facility->code;
    EXPECT_EQ(table.at(facility->code), facility);
  }
  EXPECT_EQ(codes.size(), 39u);
  EXPECT_EQ(states.size(), 15u);
}

}  // namespace
