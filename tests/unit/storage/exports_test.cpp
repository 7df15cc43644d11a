// The export file-name check: what is accepted (trimmed) and the refusals in their order.
#include "storage/operations/exports.hpp"

#include <gtest/gtest.h>

namespace {

using storage::operations::exports::validate_filename;

TEST(ExportFilename, AcceptsTrimmedNamesAndRefusesInOrder) {
  const std::string nul_and_slash("a\0/b.csv", 8);
  const struct {
    std::string name;
    std::string answer;  // the accepted name, or the refusal's display text
  } cases[] = {
      {" \t report.csv \u00A0", "report.csv"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {"", "Invalid path: Filename cannot be empty"},
      {" \u2003 ", "Invalid path: Filename cannot be empty"},
      {"a/b.csv", "Invalid path: Filename cannot contain path separators"},
      {"a\\b.csv", "Invalid path: Filename cannot contain path separators"},
      {"report..csv", "Invalid path: Filename cannot contain path separators"},
      {std::string("a\0b.csv", 7), "Invalid path: Filename cannot contain null bytes"},
      {nul_and_slash, "Invalid path: Filename cannot contain path separators"},
      {std::string(256, 'a'), "Invalid path: Filename too long (max 255 characters)"},
  };
  for (const auto& c : cases) {
    auto result = validate_filename(c.name);
    EXPECT_EQ(result ? *result : result.error().to_string(), c.answer) << c.name;
  }
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "\xE6\x96\x87";
  EXPECT_TRUE(validate_filename(wide).has_value());
  EXPECT_FALSE(validate_filename(wide + "x").has_value());
}

}  // namespace
