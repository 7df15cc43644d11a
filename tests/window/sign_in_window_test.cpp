// The real sign-in window of `auth_login` against the local identity provider: how the window
// system shows it, that it closes itself after the provider's redirect (a refusal too), the
// answers of a second sign-in while it is open and of closing it by hand, and that a failed
// sign-in leaves the window's web data of no use to the next person.
#include <gtest/gtest.h>

#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::invoke;
using window_test::kPrelude;
using window_test::run;

class SignInWindow : public window_test::ProgramWithServices {
 protected:
  // Starts a sign-in from the main page without waiting for its answer.
  void start_sign_in() { host->eval(kPrelude + "window.signIn = settle(ipc.invoke('auth_login')); return true;"); }
  Json sign_in_answer() { return host->eval("return await window.signIn;"); }
  // Jane's sign-in, with nothing held, through to its answer.
  Json sign_in_jane() {
    queue_jane();
    start_sign_in();
    return sign_in_answer();
  }
};

TEST_F(SignInWindow, ShowsTheProviderAndClosesItselfAfterTheRedirect) {
  start();
  queue_jane();
  hold_next_sign_in();
  start_sign_in();
  const std::string xid = sign_in_window();
  ASSERT_FALSE(xid.empty()) << host->process().all_stderr();
  EXPECT_EQ(run("xprop -id " + xid + " _NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Sign in to Zizivido\"\n");
  window_test::Geometry size = window_test::geometry(xid);
  EXPECT_EQ(size.width, 500);
  EXPECT_EQ(size.height, 700);
  std::string hints = run("xprop -id " + xid + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("minimum size: 500 by 700"), std::string::npos) << hints;  // not resizable
  EXPECT_NE(hints.find("maximum size: 500 by 700"), std::string::npos) << hints;
  EXPECT_NE(run("xprop -id " + xid + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  // Centred on the 1920 by 1080 screen, give or take the window manager's frame.
  auto [x, y] = window_test::screen_origin(xid);
  EXPECT_NEAR(x + 250, 960, 40) << x;
  EXPECT_NEAR(y + 350, 540, 40) << y;
  ASSERT_TRUE(shows_held_page());

  // While it is open a second sign-in is refused; its new pending values outdate the first.
  EXPECT_EQ(invoke(*host, "auth_login", "{}"), Json({{"err", "OAuth flow failed: Login window already open"}}));
  EXPECT_EQ(sign_in_windows(), std::vector<std::string>{xid});
  host->eval("setTimeout(() => document.forms[0].submit(), 0); return true;", "auth-login");
  EXPECT_EQ(sign_in_answer(), Json({{"err", "OAuth flow failed: State mismatch"}}));
  EXPECT_TRUE(sign_in_window_gone());
  EXPECT_EQ(idp.requests_to("/oauth/token"), 0);

  // A sign-in of its own runs through to the user, and its window goes after the redirect.
  Json answer = sign_in_jane();
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  EXPECT_EQ(answer["ok"]["user"]["email"], "jane@example.com");
  EXPECT_EQ(answer["ok"]["tenant"]["name"], "Jane Doe's Organization");
  EXPECT_TRUE(sign_in_window_gone());
  EXPECT_EQ(idp.requests_to("/authorize"), 2);
  EXPECT_EQ(invoke(*host, "auth_is_authenticated", "{}"), Json({{"ok", true}}));
}

TEST_F(SignInWindow, ClosingItByHandCancelsTheSignIn) {
  start();
  hold_next_sign_in();
  start_sign_in();
  const std::string xid = sign_in_window();
  ASSERT_FALSE(xid.empty()) << host->process().all_stderr();
  ASSERT_TRUE(shows_held_page());
  run("wmctrl -i -c " + xid);  // the window manager's close, as its close button does
  EXPECT_EQ(sign_in_answer(), Json({{"err", "OAuth flow failed: Login cancelled — window was closed"}}));
  EXPECT_TRUE(sign_in_window_gone());
  EXPECT_EQ(host->eval("return document.title;"), "Zizivido");  // the program goes on
  EXPECT_EQ(invoke(*host, "auth_is_authenticated", "{}"), Json({{"ok", false}}));
  EXPECT_EQ(idp.requests_to("/oauth/token"), 0);

  // The window is gone for good: the next sign-in opens a new one and completes.
  Json answer = sign_in_jane();
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  EXPECT_EQ(answer["ok"]["user"]["first_name"], "Jane");
}

TEST_F(SignInWindow, ARefusedSignInClosesItsWindowAndLeavesNoProviderSession) {
  start();
  idp.control("fail", {{"next", "deny"}});
  start_sign_in();
  EXPECT_EQ(sign_in_answer(), Json({{"err", "OAuth flow failed: access_denied"}}));
  EXPECT_TRUE(sign_in_window_gone());

  // A provider that signs a browser it knows in again without asking: Ann's failed sign-in
  // must not make the next one hers.
  idp.control("settings", {{"reuse_sessions", true}});
  idp.control("identity", {{"sub", "auth0|ann"}, {"email", "ann@example.com"}, {"metadata", core::Json::object()}});
  idp.control("fail", {{"next", "token_400"}});
  start_sign_in();
  Json failed = sign_in_answer();
  ASSERT_TRUE(failed.contains("err")) << failed.dump();
  EXPECT_TRUE(failed["err"].get<std::string>().starts_with("Token exchange failed: ")) << failed.dump();
  EXPECT_TRUE(sign_in_window_gone());

  Json answer = sign_in_jane();
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  EXPECT_EQ(answer["ok"]["user"]["email"], "jane@example.com");
  core::Json last_authorize;
  for (const auto& r : idp.control("requests"))
    if (r["path"] == "/authorize") last_authorize = r;
  EXPECT_EQ(last_authorize["cookies"], core::Json::array()) << last_authorize.dump();
  EXPECT_EQ(idp.requests_to("/authorize"), 3);
}

}  // namespace
