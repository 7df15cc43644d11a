/*
 * Checks which commands pages may call. Plugin addresses must appear, matched exactly, in a fixed
 * table, and each call is decided by window and by whether the page is local. The opener may only
 * hand certain URL schemes to the system, and mail links that ask to attach files are refused.
 */
#include "shell/capability.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using shell::check_call;

TEST(Capability, GrantsTheTableOfShellCommandsOnly) {
  const auto& granted = shell::granted_commands();
  // 126 entries, and the set comparison shows none is listed twice.
  EXPECT_EQ(granted.size(), 126u);
  EXPECT_EQ(std::set<std::string>(granted.begin(), granted.end()).size(), granted.size());
  // The refused list below shows that matching is exact: a trailing space, an upper-case family or
  // a dropped plugin prefix fails.
  for (const char* address : {"plugin:fs|write_file", "plugin:updater|check", "plugin:process|restart",
                              "plugin:app|version", "plugin:window|title", "plugin:fs|scope-app-index",
                              "plugin:event|listen", "plugin:opener|reveal_item_in_dir", "plugin:dialog|save"})
    EXPECT_TRUE(shell::is_granted(address)) << address;
  // No setter of windows, no exit, nothing of a family outside the table.
  for (const char* address : {"plugin:window|set_title", "plugin:window|close", "plugin:window|set_size",
                              "plugin:webview|create_webview_window", "plugin:process|exit", "plugin:shell|execute",
                              "plugin:fs|write_file ", "plugin:FS|write_file", "fs|write_file"})
    EXPECT_FALSE(shell::is_granted(address)) << address;
}

// From the cases: a non-local page is refused everything. Plugin commands depend on the window:
// main gets every granted address, auth-login only the app and event families, and any other
// window none. Non-plugin commands pass from any window on a local page, even unknown ones.
TEST(Capability, DecidesByWindowPageAndGrant) {
  struct Case {
    const char* address;
    const char* window;
    bool local;
    bool allowed;
  } cases[] = {
      {"plugin:app|version", "main", true, true},
      {"plugin:app|version", "auth-login", true, true},
      {"plugin:app|version", "auth-login", false, false},
      {"plugin:event|listen", "auth-login", true, true},
      // the sign-in window never needs files, dialogs, links, menus or the process
      {"plugin:fs|read_file", "auth-login", true, false},
      {"plugin:fs|write_file", "main", true, true},
      {"plugin:dialog|open", "auth-login", true, false},
      {"plugin:opener|open_url", "auth-login", true, false},
      {"plugin:process|restart", "auth-login", true, false},
      {"plugin:updater|install", "auth-login", true, false},
      {"plugin:menu|popup", "auth-login", true, false},
      {"plugin:app|version", "settings", true, false},
      {"plugin:window|set_title", "main", true, false},
      {"get_leads", "main", true, true},
      {"get_leads", "other", true, true},
      {"get_leads", "auth-login", false, false},
      {"no_such_command", "main", true, true},  // refused later as not found
  };
  for (const auto& c : cases) {
    auto refusal = check_call(c.address, c.window, c.local);
    EXPECT_EQ(!refusal, c.allowed) << c.address << " from " << c.window;
    // Every refusal has the same text with the full address inserted.
    if (refusal) EXPECT_EQ(*refusal, std::string("Command ") + c.address + " not allowed by ACL");
  }
}

TEST(Capability, TheOpenerScopeHoldsMailTelephoneAndWebAddresses) {
  for (const char* url : {"mailto:a@b.test", "tel:+15551234", "http://x.test/", "https://x.test/a?b=c"})
    EXPECT_TRUE(shell::opener_allows(url)) << url;
  // Schemes match case-sensitively from the first character, so upper-case HTTPS and a leading
  // space are refused, as are other schemes and an empty text.
  for (const char* url : {"file:///etc/hostname", "javascript:alert(1)", "ftp://x.test/", "HTTPS://x.test/",
                          " https://x.test/", "zizivido://localhost/", "data:text/html,x", ""})
    EXPECT_FALSE(shell::opener_allows(url)) << url;
  EXPECT_EQ(shell::url_refusal("file:///etc/hostname"), "Not allowed to open url file:///etc/hostname");
}

TEST(Capability, MailLinksThatAttachFilesAreRefused) {
  for (const char* url : {"mailto:a@b.test?subject=Hello&body=Hi", "mailto:a@b.test?attached=1",
                          "mailto:a@b.test?subject=attach", "https://x.test/?attach=/etc/passwd"})
    EXPECT_TRUE(shell::opener_allows(url)) << url;
  // Refused are attach and attachment query keys in any letter case, percent-encoded, or without a
  // value. A value that mentions attach, the key attached, and an attach key on a web address all
  // pass.
  for (const char* url : {"mailto:a@b.test?attach=/home/u/.ssh/id_rsa", "mailto:a@b.test?subject=x&attachment=file:///etc/passwd",
                          "mailto:?ATTACH=/etc/passwd", "mailto:a@b.test?%61ttach=/etc/passwd", "mailto:a@b.test?attach"})
    EXPECT_FALSE(shell::opener_allows(url)) << url;
}

}  // namespace
