// End to end through the interface, set up as the demo is: the pointer presses the sign-in
// screen's button, the real sign-in window and the local provider sign the user in, the
// signed-in frame shows the user, and the account menu's "Log out" brings the sign-in screen
// back. Screenshots go to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <iostream>
#include <utility>
#include <thread>

#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
namespace fs = std::filesystem;
using window_test::invoke;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

fs::path screenshot_dir() {
  if (const char* dir = std::getenv("ZZ_SCREENSHOT_DIR"); dir && *dir) {
    fs::create_directories(dir);
    return dir;
  }
  std::string pattern = (fs::temp_directory_path() / "zz-screens-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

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

  // Presses, with the pointer, the element that `find` (a script's expression) gives.
  void press(const std::string& find) {
    Json at = host->eval("const e = " + find + R"(;
if (!e) return null;
const r = e.getBoundingClientRect();
return { x: Math.round((r.left + r.width / 2) * devicePixelRatio), y: Math.round((r.top + r.height / 2) * devicePixelRatio) };)");
    ASSERT_TRUE(at.is_object()) << "nothing to press: " << find;
    auto [x, y] = window_test::screen_origin(main);
    run("xdotool windowactivate --sync " + main + " >/dev/null 2>&1 || true");
    run("xdotool mousemove --sync " + std::to_string(x + at["x"].get<int>()) + " " +
        std::to_string(y + at["y"].get<int>()) + " click 1");
  }
  void press_button(const std::string& text) {
    press("[...document.querySelectorAll('button,[role=menuitem]')].find((b) => b.textContent.trim() === " +
          quoted(text) + ")");
  }

  // Writes the main window's picture to `name` in the screenshot folder once it shows what
  // the page holds: drawing lags the document (more so on a busy machine), so the picture is
  // taken after the page has drawn two frames and once two grabs in a row agree.
  void screenshot(const std::string& name) {
    host->eval("await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))); return true;");
    const fs::path file = shots / name;
    const std::string grab = "import -window " + main + " " + file.string() + " && identify -format %# " + file.string();
    std::string previous = run(grab);
    EXPECT_TRUE(wait_until([&] {
      std::string now = run(grab);
      return std::exchange(previous, now) == now;
    })) << "the window's picture does not settle";
    std::cout << "[screenshot] " << file.string() << std::endl;
    EXPECT_GT(std::stoi(run("identify -format %k " + file.string())), 8) << file;
  }

  std::string main;
  fs::path shots = screenshot_dir();
  Json last;
};

TEST_F(InterfaceSignIn, SignsInThroughTheRealWindowShowsTheUserAndSignsOut) {
  start(500);
  main = std::to_string(host->call("window_xid", {{"window", "main"}})["ok"].get<std::uint64_t>());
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
