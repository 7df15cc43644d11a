#include "db/placeholders.hpp"

#include <gtest/gtest.h>

namespace {

std::string repeated(const std::string& item, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ", " : "") + item;
  return out;
}

TEST(ConvertPlaceholders, RenumbersInOrderOfAppearance) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"a = ? AND b = ?", "a = $1 AND b = $2"},
      {"x IN (?, ?, ?)", "x IN ($1, $2, $3)"},
      {"?3 OR ?1", "$1 OR $2"},              // digits written after ? are dropped
      {"??", "$1$2"},                        // a ? right after a placeholder starts the next
      {"?12a", "$1a"},
      {"?0?", "$1$2"},
      {"name = '?'", "name = '$1'"},         // quoted text is not recognised
      {"-- why?\nSELECT ?", "-- why$1\nSELECT $2"},
      {"a = $1 AND b = ?", "a = $1 AND b = $1"},  // a written $n stays as it is
      {"LIMIT ?", "LIMIT $1"},               // at the very end
      {"SELECT 1", "SELECT 1"},
      {"", ""},
      {repeated("?", 12), "$1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12"},
  };
  for (const auto& c : cases) EXPECT_EQ(db::convert_placeholders(c.input), c.expected) << c.input;
}

TEST(BuildInPlaceholders, NumbersFromThreeAfterTheTwoFixedParameters) {
  using List = std::vector<std::string>;
  EXPECT_EQ(db::build_in_placeholders(0, 1), List{"$3"});
  EXPECT_EQ(db::build_in_placeholders(0, 3), (List{"$3", "$4", "$5"}));
  EXPECT_EQ(db::build_in_placeholders(2, 4), (List{"$5", "$6"}));
  EXPECT_EQ(db::build_in_placeholders(0, 11).back(), "$13");
  EXPECT_TRUE(db::build_in_placeholders(2, 2).empty());
  EXPECT_TRUE(db::build_in_placeholders(5, 2).empty());
}

}  // namespace
