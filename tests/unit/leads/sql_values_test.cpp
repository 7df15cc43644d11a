/*
 * Checks decimal_text, which writes a double as the shortest plain decimal that reads back to the
 * same value, never in exponent form. Also checks id_array_text, which writes 64-bit ids as an
 * array literal in braces, keeping their order and duplicates.
 */
#include "leads/sql_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(DecimalText, IsTheShortestPlainDecimalThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {50000, "50000"},
      {1250.5, "1250.5"},
      {0.1, "0.1"},
      {-0.25, "-0.25"},
      {0, "0"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {123456789.125, "123456789.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(leads::decimal_text(c.value), c.text) << c.text;
  // The largest double, the smallest subnormal and a repeating fraction test length and precision:
  // the text must have no exponent, and strtod must give the value back exactly.
  for (double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 1.0 / 3}) {
    std::string text = leads::decimal_text(value);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

TEST(IdArrayText, IsAnArrayLiteralOfTheIds) {
  EXPECT_EQ(leads::id_array_text({}), "{}");
  EXPECT_EQ(leads::id_array_text({7}), "{7}");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the ids must be written as
  // integers.
  EXPECT_EQ(leads::id_array_text({1, -2, 9007199254740993}), "{1,-2,9007199254740993}");
  EXPECT_EQ(leads::id_array_text({INT64_MIN, INT64_MAX, INT64_MIN}),
            "{-9223372036854775808,9223372036854775807,-9223372036854775808}");
  // The expected text for 30000 ids is built separately with std::to_string.
  std::string many = "{";
  for (int id = 0; id < 30000; ++id) many += (id ? "," : "") + std::to_string(id * 7919);
  std::vector<std::int64_t> ids;
  for (int id = 0; id < 30000; ++id) ids.push_back(id * 7919);
  EXPECT_EQ(leads::id_array_text(ids), many + "}");
}

}  // namespace
