// Id lists of batch statements travel as one text-array parameter: every element
// quoted, quotes and backslashes escaped, so no id can break out of its element.
#include "db/text_array.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TextArrayLiteral, QuotesEveryElementAndEscapesQuotesAndBackslashes) {
  const struct {
    std::vector<std::string> texts;
    std::string literal;
  } cases[] = {
      {{}, "{}"},
      {{"c1"}, R"({"c1"})"},
      {{"a", "b", "a"}, R"({"a","b","a"})"},
      {{"", "NULL", "x,y", "{z}"}, R"({"","NULL","x,y","{z}"})"},
      {{R"(a"b)", R"(c\d)", R"("},{")"}, R"({"a\"b","c\\d","\"},{\""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(db::text_array_literal(c.texts), c.literal);
}

}  // namespace
