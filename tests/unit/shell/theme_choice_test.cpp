// Which GTK variant the page's theme asks for.
#include "shell/theme_choice.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

// Only the exact lower-case dark and light override the desktop. system returns desktop_dark as
// given, and any other text, including empty and Dark, gives light.
TEST(ThemeChoice, SystemGivesBackTheDesktopsPreferenceAndOtherValuesShowLight) {
  struct Case {
    const char* theme;
    bool desktop_dark, dark;
  };
  // Each row gives the page's theme, the desktop's preference and the expected result.
  const Case cases[] = {
      {"dark", false, true},   {"dark", true, true},   {"light", true, false}, {"light", false, false},
      {"system", true, true},  {"system", false, false}, {"", true, false},    {"Dark", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prefers_dark_theme(c.theme, c.desktop_dark), c.dark) << '"' << c.theme << "\" on a desktop "
                                                                    << (c.desktop_dark ? "dark" : "light");
}

}  // namespace
}  // namespace shell
