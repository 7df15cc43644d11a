/*
 * Tests finding and applying an environment file. The search takes the nearest .env while walking
 * up from a directory. Parsing handles comments, an export prefix, spaces around =, quotes and
 * trailing comments. Variables already in the environment take precedence, and reading stops at
 * the first malformed line. Each test gets its own temporary tree and clears the five test
 * variables before and after, so no value leaks from one test to the next.
 */
#include "core/env_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class EnvFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps separate runs and separate tests from sharing one directory.
    dir_ = fs::temp_directory_path() / ("zz-env-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "a" / "b");
    for (auto name : names_) unsetenv(name);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    for (auto name : names_) unsetenv(name);
  }
  void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  static std::string get(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
  }

  fs::path dir_;
  const char* names_[5] = {"ZZT_ONE", "ZZT_TWO", "ZZT_THREE", "ZZT_FOUR", "ZZT_FIVE"};
};

TEST_F(EnvFile, IsFoundInTheNearestParent) {
  write(dir_ / ".env", "ZZT_ONE=1\n");
  // With only the top file present, the search climbs two levels up from a/b. Once a/.env exists,
  // the nearer file wins.
  EXPECT_EQ(core::find_env_file(dir_ / "a" / "b"), dir_ / ".env");
  write(dir_ / "a" / ".env", "ZZT_ONE=2\n");
  EXPECT_EQ(core::find_env_file(dir_ / "a" / "b"), dir_ / "a" / ".env");
}

TEST_F(EnvFile, EnvironmentWinsAndValuesAreParsed) {
  setenv("ZZT_ONE", "from-env", 1);
  write(dir_ / ".env",
        "# comment\n\nZZT_ONE=from-file\nexport ZZT_TWO = two # trailing\n"
        "ZZT_THREE=\"a \\\"q\\\" b\"\nZZT_FOUR='x=y'\n");
  core::apply_env_file(dir_ / ".env");
  // The value already set survives. The unquoted value loses its surrounding spaces and its #
  // comment. Double quotes unescape \", and single quotes keep = literally.
  EXPECT_EQ(get("ZZT_ONE"), "from-env");
  EXPECT_EQ(get("ZZT_TWO"), "two");
  EXPECT_EQ(get("ZZT_THREE"), "a \"q\" b");
  EXPECT_EQ(get("ZZT_FOUR"), "x=y");
}

TEST_F(EnvFile, MalformedLineStopsTheReadingThere) {
  write(dir_ / ".env", "ZZT_ONE=1\nthis line is not valid\nZZT_TWO=2\n");
  core::apply_env_file(dir_ / ".env");
  EXPECT_EQ(get("ZZT_ONE"), "1");
  // Lines before the bad one are applied and none after it. An unterminated quote counts as
  // malformed, so even the variable on that line stays unset.
  EXPECT_EQ(get("ZZT_TWO"), "<unset>");
  write(dir_ / ".env", "ZZT_THREE=3\nZZT_FOUR=\"unterminated\nZZT_FIVE=5\n");
  core::apply_env_file(dir_ / ".env");
  EXPECT_EQ(get("ZZT_THREE"), "3");
  EXPECT_EQ(get("ZZT_FOUR"), "<unset>");
  EXPECT_EQ(get("ZZT_FIVE"), "<unset>");
}

TEST_F(EnvFile, MissingFileIsIgnored) {
  core::apply_env_file(dir_ / "nothing-here");
  EXPECT_EQ(get("ZZT_ONE"), "<unset>");
}

}  // namespace
