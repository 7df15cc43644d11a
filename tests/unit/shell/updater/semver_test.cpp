/*
 * Checks compare_versions, which orders two semantic versions and returns a signed result, or
 * nothing when either text is not a valid version.
 */
#include "shell/updater/semver.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, FollowsSemanticVersionPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Numeric parts compare as numbers: 10 comes after 9, even with 20 digits. A pre-release sorts
  // before its release, numeric identifiers before text ones, and a longer identifier list after
  // its prefix. Build metadata is ignored.
  for (const Case& c : {Case{"1.14.1", "1.14.1", 0}, Case{"1.14.2", "1.14.1", 1}, Case{"1.14.10", "1.14.9", 1},
                        Case{"1.15.0", "1.14.99", 1}, Case{"2.0.0", "10.0.0", -1}, Case{"1.0.0-rc.1", "1.0.0", -1},
                        Case{"1.0.0-alpha", "1.0.0-alpha.1", -1}, Case{"1.0.0-alpha.beta", "1.0.0-beta", -1},
                        Case{"1.0.0-beta.2", "1.0.0-beta.11", -1}, Case{"1.0.0-rc.1", "1.0.0-beta.11", 1},
                        Case{"1.0.0-1", "1.0.0-alpha", -1}, Case{"1.0.0+build.5", "1.0.0+build.9", 0},
                        Case{"12345678901234567890.0.0", "9.0.0", 1}}) {
    auto order = shell::compare_versions(c.a, c.b);
    ASSERT_TRUE(order) << c.a << " " << c.b;
    // The result is reduced to -1, 0 or 1, so any negative or positive magnitude passes.
    EXPECT_EQ((*order > 0) - (*order < 0), c.order) << c.a << " vs " << c.b;
  }
}

TEST(CompareVersions, RefusesTextsThatAreNoVersion) {
  for (const char* bad : {"1.14", "v1.14.1", "1.014.1", "", "1.14.1-", "latest"})
    EXPECT_FALSE(shell::compare_versions(bad, "1.14.1")) << bad;
}

}  // namespace
