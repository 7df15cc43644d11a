// End to end through the interface, set up as the demo is: the pointer presses the sign-in
// screen's button, the real sign-in window and the local provider sign the user in, the
// signed-in frame shows the user, and the account menu's "Log out" brings the sign-in screen
// back. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>

#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::invoke;
using window_test::run;
using window_test::wait_until;

// What the main page shows, read from its document.
const std::string kScreen = R"(
const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Sign in");
return {
  signIn: button ? !button.disabled : null,
  alert: document.querySelector("[role=alert]")?.textContent ?? null,
  sidebar: document.querySelector("aside[aria-label=Sidebar]")?.innerText ?? null,
  heading: document.querySelector("section h1")?.textContent ?? null,
};)";

class InterfaceSignIn : public window_test::ProgramWithServices {
 protected:
  Json screen() { return host->eval(kScreen); }
  bool wait_screen(const std::function<bool(const Json&)>& shows) {
    return wait_until([&] { return shows(last = screen()); });
  }

  Json last;
};

TEST_F(InterfaceSignIn, SignsInThroughTheRealWindowShowsTheUserAndSignsOut) {
  start(500);
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["signIn"] == true; })) << last.dump();
  EXPECT_EQ(last["sidebar"], nullptr);

  // A sign-in window closed by hand: its text shows in the sign-in screen.
  hold_next_sign_in();
  press_button("Sign in");
  const std::string held = sign_in_window();
  ASSERT_FALSE(held.empty()) << host->process().all_stderr();
  ASSERT_TRUE(shows_held_page());
  run("wmctrl -i -c " + held);
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["alert"].is_string() && s["signIn"] == true; }))
      << last.dump();
  EXPECT_EQ(last["alert"], "OAuth flow failed: Login cancelled — window was closed");

  // Signed in: the frame shows the user's initials and name, never the placeholders of an
  // absent user, not even for a moment.
  host->eval(R"(
window.accountBlock = [];
new MutationObserver(() => {
  const block = document.querySelector("aside button[aria-haspopup=menu]");
  const seen = block && block.textContent + "|" + (block.getAttribute("aria-label") ?? "");
  if (seen && window.accountBlock.at(-1) !== seen) window.accountBlock.push(seen);
}).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
return true;)");
  queue_jane();
  press_button("Sign in");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["sidebar"].is_string(); })) << last.dump();
  EXPECT_TRUE(sign_in_window_gone());
  EXPECT_EQ(last["heading"], "Dashboard");
  EXPECT_EQ(last["signIn"], nullptr);
  EXPECT_EQ(host->eval("return window.accountBlock;"), Json({"JD|Jane Doe"}));  // the sidebar opens as icons

  // Expanded, the sidebar names the user and the organization beside the pages.
  press("document.querySelector('aside button[aria-label=\"Expand sidebar\"]')");
  ASSERT_TRUE(wait_screen([](const Json& s) {
    return s["sidebar"].is_string() && s["sidebar"].get<std::string>().find("Jane Doe") != std::string::npos;
  })) << last.dump();
  const std::string sidebar = last["sidebar"];
  for (const char* shown : {"JD", "Jane Doe's Organization", "Dashboard", "Lead Explorer", "Settings", "Collapse"})
    EXPECT_NE(sidebar.find(shown), std::string::npos) << shown << " in " << sidebar;
  // The width animates over 300 ms; the picture waits until it has settled.
  EXPECT_TRUE(wait_until([&] {
    return host->eval("return document.querySelector('aside').getBoundingClientRect().width;") == 256;
  }));
  screenshot("signed-in.png");

  // Sign-out through the account menu: the sign-in screen again, without the old error.
  press("document.querySelector('aside button[aria-haspopup=menu]')");
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector('[role=menu]');") == true; }));
  press_button("Log out");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["signIn"] == true; })) << last.dump();
  EXPECT_EQ(last["sidebar"], nullptr);
  EXPECT_EQ(last["alert"], nullptr);
  EXPECT_EQ(invoke(*host, "auth_is_authenticated", "{}"), Json({{"ok", false}}));
  EXPECT_EQ(idp.requests_to("/v2/logout"), 1);
  screenshot("signed-out.png");
}

}  // namespace
