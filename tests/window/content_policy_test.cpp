// The content security policy of the embedded pages, as a script in the real interface's
// page meets it: inline script, inline event handlers, eval, and scripts or connections to
// another host are blocked and reported; the program's own files still load.
#include <gtest/gtest.h>

#include <set>

#include "window/page_server.hpp"
#include "window/window_host.hpp"

using Json = window_test::PageJson;

namespace {

// Checks that the embedded page's content security policy stops inline script, inline event
// handlers, eval, and a script or fetch aimed at a second server, while a fetch of the page's own
// root still succeeds. One script run in the window records every securitypolicyviolation event,
// tries each action, and returns flags for what ran along with the policy header of its own
// response. The C++ side then checks those flags, that the header names 'self' for script-src and
// connect-src, and that the recorded violations name the remote server.
TEST(WindowContentPolicy, InlineScriptAndRemoteConnectionsAreBlocked) {
  // A second page server gives the test an origin other than the window's own, so its URL must
  // fall outside 'self'.
  window_test::PageServer remote("<html><body>remote</body></html>");
  window_test::WindowHost host;
  const std::string url = remote.url();
  // The half-second pause near the script's end lets violation events, which arrive after the
  // blocked actions, reach the listener before the result is returned.
  const Json r = host.eval(R"(
const violations = [];
document.addEventListener("securitypolicyviolation", (e) =>
  violations.push({ directive: e.effectiveDirective || e.violatedDirective, blocked: e.blockedURI }));
const inline = document.createElement("script");
inline.textContent = "window.__inlineRan = true;";
document.head.appendChild(inline);
const holder = document.createElement("div");
holder.innerHTML = '<img src="data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"' +
  ' onload="window.__handlerRan = true" onerror="window.__handlerRan = true">';
document.body.appendChild(holder);
let evalBlocked = false;
try { eval("window.__evalRan = true"); } catch (e) { evalBlocked = true; }
const remoteScript = await new Promise((resolve) => {
  const s = document.createElement("script");
  s.src = )" + window_test::quoted(url + "remote.js") + R"(;
  s.onload = () => resolve("loaded");
  s.onerror = () => resolve("blocked");
  document.head.appendChild(s);
});
let remoteFetch;
try { await fetch()" + window_test::quoted(url) + R"(, { mode: "no-cors" }); remoteFetch = "fetched"; }
catch (e) { remoteFetch = "blocked"; }
const own = await fetch("/");
await new Promise((resolve) => setTimeout(resolve, 500));
holder.remove();
return { inlineRan: !!window.__inlineRan, handlerRan: !!window.__handlerRan, evalRan: !!window.__evalRan, evalBlocked,
         remoteScript, remoteFetch, ownStatus: own.status, policy: own.headers.get("content-security-policy"),
         violations };)");
  EXPECT_EQ(r["inlineRan"], false) << r.dump();
  EXPECT_EQ(r["handlerRan"], false) << r.dump();
  EXPECT_EQ(r["evalRan"], false) << r.dump();
  EXPECT_EQ(r["evalBlocked"], true) << r.dump();
  EXPECT_EQ(r["remoteScript"], "blocked") << r.dump();
  EXPECT_EQ(r["remoteFetch"], "blocked") << r.dump();
  // A 200 for the page's own root shows that 'self' still lets the program's files load.
  EXPECT_EQ(r["ownStatus"], 200) << r.dump();
  ASSERT_TRUE(r["policy"].is_string()) << r.dump();
  const std::string policy = r["policy"];
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("connect-src 'self'"), std::string::npos) << policy;

  // Each block was the policy's doing, reported with what it stopped.
  std::set<std::string> directives;
  bool remote_named = false;
  for (const Json& v : r["violations"]) {
    directives.insert(v["directive"].get<std::string>());
    // Only reports whose blocked URI starts with the remote server's URL count here; inline blocks
    // do not carry that URL.
    if (v["blocked"].get<std::string>().starts_with(url)) remote_named = true;
  }
  EXPECT_TRUE(directives.contains("connect-src")) << r.dump();
  // The blocked script element may be reported under either directive, so either one is accepted.
  EXPECT_TRUE(directives.contains("script-src") || directives.contains("script-src-elem")) << r.dump();
  EXPECT_TRUE(remote_named) << r.dump();
}

}  // namespace
