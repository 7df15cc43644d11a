/*
 * Checks the application context built from default inputs: its identity, its single main window
 * with sizes and flags, and its updater key and endpoint. It then checks that validate turns a
 * non-semantic version or an unparsable development URL into an error text.
 */
#include "shell/app_context.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AppContext, HoldsTheConfiguredWindowAndIdentity) {
  auto context = shell::make_app_context({}, {});
  // ASSERT stops here because every later line dereferences context; on failure the construction
  // error is printed.
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->product_name, "Zizivido Browser");
  EXPECT_EQ(context->version, "1.14.1");
  EXPECT_EQ(context->identifier, "com.orvelund.zizivido-browser");
  ASSERT_EQ(context->windows.size(), 1u);
  const auto& main = context->windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.page, "index.html");
  EXPECT_EQ(main.title, "Zizivido Browser");
  EXPECT_EQ(std::make_pair(main.width, main.height), std::make_pair(1400, 900));
  EXPECT_EQ(std::make_pair(main.min_width, main.min_height), std::make_pair(1024, 768));
  EXPECT_FALSE(main.centered);
  EXPECT_TRUE(main.resizable && main.decorations && main.visible && main.focus && main.drag_drop);
  EXPECT_FALSE(main.fullscreen || main.maximized || main.transparent || main.always_on_top);
  EXPECT_EQ(context->updater.pubkey.size(), 152u);
  ASSERT_EQ(context->updater.endpoints.size(), 1u);
  EXPECT_TRUE(context->updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(context->updater.endpoints[0].ends_with("/updates/latest.json"));
}

TEST(AppContext, AVersionThatIsNoSemanticVersionStopsTheConstruction) {
  // Pre-release tags and build metadata pass. Two parts, a leading v, a leading zero, a trailing
  // hyphen, an empty text and four parts fail.
  for (const char* good : {"1.14.1", "0.0.0", "2.0.0-rc.1", "1.2.3+build.5"}) EXPECT_TRUE(shell::is_semver(good)) << good;
  for (const char* bad : {"1.14", "v1.14.1", "01.2.3", "1.2.3-", "", "1.2.3.4"}) EXPECT_FALSE(shell::is_semver(bad)) << bad;

  auto context = shell::make_app_context({}, {});
  ASSERT_TRUE(context);
  // Fields are edited after a successful build, so each validate call sees one bad field.
  context->version = "1.14";
  EXPECT_EQ(shell::validate(*context), "version \"1.14\" is not a semantic version");
  // The version is restored first, so the URL is the only fault left for the next check.
  context->version = "1.14.1";
  context->dev_url = "localhost 1420";
  EXPECT_EQ(shell::validate(*context), "development URL \"localhost 1420\" does not parse");
}

}  // namespace
