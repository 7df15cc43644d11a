// The line a page's console message becomes on standard error.
#include "shell/console_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

class ConsoleLine : public ::testing::TestWithParam<std::tuple<std::string, std::string, std::string>> {};

TEST_P(ConsoleLine, TagsTheLevelAndKeepsThePageFromForgingLines) {
  const auto& [level, text, line] = GetParam();
  EXPECT_EQ(shell::console_line(level, text), line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleLine,
    ::testing::Values(
        std::make_tuple("warn", "Failed to load filter from localStorage: x", "[console] warning: Failed to load filter from localStorage: x\n"),
        std::make_tuple("error", "Failed to select all: Database error", "[console] error: Failed to select all: Database error\n"),
        std::make_tuple("debug", "odd", "[console] error: odd\n"),
        // Further lines are indented, so none starts like a tagged line of the program.
        std::make_tuple("error", "TypeError: x\n[startup] fake\n", "[console] error: TypeError: x\n  [startup] fake\n  \n"),
        std::make_tuple("error", std::string("a\rb\x1b[2Jc\td\x7f", 11), "[console] error: a?b?[2Jc\td?\n"),
        std::make_tuple("warn", "Ünïcode", "[console] warning: Ünïcode\n")));

}  // namespace
