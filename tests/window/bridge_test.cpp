// The command bridge of the real window, driven from its page: program commands, events
// from worker threads, the capability of shell commands and pages that are not local.
#include <gtest/gtest.h>

#include "window/page_server.hpp"
#include "window/window_host.hpp"

using Json = window_test::PageJson;
using window_test::WindowHost;

namespace {

using window_test::kPrelude;

// Each invocation goes through settle, so one rejection does not abort the others and every result
// records either ok or err; the error texts are compared exactly, character for character.
TEST(WindowBridge, ProgramCommandsResolveOrRejectWithTheirExactText) {
  WindowHost host;
  Json r = host.eval(kPrelude + R"(
return {
  installation: await settle(ipc.invoke("get_installation_type")),
  unknown: await settle(ipc.invoke("no_such_command", {})),
  badArgs: await settle(ipc.invoke("claim_leads", {})),
  failing: await settle(ipc.invoke("test_fail", { text: "Daily lead claim limit reached (5/5). Upgrade your plan for more." })),
};)");
  // The installation type depends on how the program was installed on the machine running the
  // test, so any of the three known answers passes.
  ASSERT_TRUE(r["installation"].contains("ok")) << r.dump();
  EXPECT_TRUE(r["installation"]["ok"] == "deb" || r["installation"]["ok"] == "appimage" ||
              r["installation"]["ok"] == "unknown")
      << r.dump();
  EXPECT_EQ(r["unknown"], Json({{"err", "Command no_such_command not found"}}));
  // Calling with an empty object leaves out leadIds, so argument checking refuses the call before
  // the command runs; the message names the missing key and the command.
  EXPECT_EQ(r["badArgs"], Json({{"err", "invalid args `leadIds` for command `claim_leads`: command claim_leads "
                                        "missing required key leadIds"}}));
  // test_fail rejects with the text it is given, so this shows a command's error string comes back
  // unchanged, parentheses and slash included.
  EXPECT_EQ(r["failing"], Json({{"err", "Daily lead claim limit reached (5/5). Upgrade your plan for more."}}));
}

// console.log must stay off standard error, while warnings, errors, uncaught exceptions and
// unhandled rejections are relayed with a "[console] level:" prefix.
TEST(WindowBridge, ConsoleWarningsAndErrorsOfLocalPagesReachStandardError) {
  WindowHost host;
  host.eval(R"(
console.log("only on the console");
console.warn("Failed to load filter from localStorage:", { key: "zizivido-filter" });
console.error("Failed to select all:", new Error("Database error: gone"));
setTimeout(() => { throw new Error("nobody caught this"); });
Promise.reject("nor this");
return true;)");
  // The relay is asynchronous, so the test polls standard error until both the thrown error and
  // the rejection are present, then reads it once for the checks below.
  ASSERT_TRUE(window_test::wait_until([&] {
    return host.process().all_stderr().find("nor this") != std::string::npos &&
           host.process().all_stderr().find("nobody caught this") != std::string::npos;
  })) << host.process().all_stderr();
  const std::string err = host.process().all_stderr();
  // Object arguments appear as JSON and the line ends with a newline, so the expected text pins
  // the whole line, its end included.
  EXPECT_NE(err.find("[console] warning: Failed to load filter from localStorage: {\"key\":\"zizivido-filter\"}\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[console] error: Failed to select all: Error: Database error: gone"), std::string::npos) << err;
  // A rejection reason that is a plain string is printed as it is, after the "Unhandled
  // rejection:" label.
  EXPECT_NE(err.find("[console] error: Unhandled rejection: nor this\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("only on the console"), std::string::npos) << err;
}

TEST(WindowBridge, ConcurrentInvocationsEachGetTheirOwnAnswer) {
  WindowHost host;
  // A hundred invocations are in flight together; Promise.all keeps call order, so answer i must
  // carry n equal to i, which fails if replies reach the wrong request.
  Json answers = host.eval(kPrelude + R"(
return await Promise.all(Array.from({ length: 100 }, (_, i) =>
  ipc.invoke("test_echo", { value: { n: i, text: "answer " + i } })));)");
  ASSERT_EQ(answers.size(), 100u) << answers.dump();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(answers[i], Json({{"n", i}, {"text", "answer " + std::to_string(i)}}));
}

TEST(WindowBridge, EventsFromAWorkerReachEveryLocalPageInOrder) {
  WindowHost host;
  // A second local window is opened so that delivery of events is checked on two pages, not on
  // main alone.
  ASSERT_EQ(host.call("open_window", {{"label", "auth-login"}})["ok"], true);
  // Both pages listen; the emit runs on a worker thread of the pool.
  const std::string listen = kPrelude + R"(
window.ticks = [];
window.done = new Promise((resolve) => { window.finish = resolve; });
window.stopTicks = await ipc.listen("test:tick", (e) => window.ticks.push(e));
await ipc.listen("test:done", (e) => window.finish(e));
return true;)";
  // The same listening script runs in each window; stopTicks keeps the unlisten function for
  // later, and done resolves with the first test:done event.
  host.eval(listen, "main");
  host.eval(listen, "auth-login");
  // test_emit answers with the number of ticks it emitted, 100, which each page must then hold as
  // payloads 0 through 99 in order.
  EXPECT_EQ(host.eval(kPrelude + "return await ipc.invoke('test_emit', { count: 100 });"), 100);

  Json expected = Json::array();
  for (int i = 0; i < 100; ++i) expected.push_back({{"event", "test:tick"}, {"payload", i}});
  for (std::string window : {"main", "auth-login"}) {
    // Awaiting window.done first means the ticks, emitted before test:done, have been delivered
    // when the array is read.
    Json got = host.eval("const done = await window.done; return { done, ticks: window.ticks };", window);
    EXPECT_EQ(got["done"], Json({{"event", "test:done"}, {"payload", 100}})) << window;
    EXPECT_EQ(got["ticks"], expected) << window;
  }

  // After unlisten the handler hears nothing more.
  Json after = host.eval(kPrelude + R"(
window.stopTicks();
const again = new Promise((resolve) => ipc.listen("test:done", resolve));
await ipc.invoke("test_emit", { count: 5 });
await again;
return window.ticks.length;)");
  // The second emit sends five more ticks and then test:done; waiting on the fresh done listener
  // means those ticks would already have arrived had the stopped handler still run, so the count
  // stays at 100.
  EXPECT_EQ(after, 100);
}

// Every shell command gets the same arguments; the capability decides per command, so allowed
// reads succeed, commands it does not list and unknown names under a listed plugin are refused by
// ACL, and the tray command is allowed but absent from the build.
TEST(WindowBridge, ShellCommandsFollowTheCapability) {
  WindowHost host;
  Json r = host.eval(kPrelude + R"(
const out = {};
for (const cmd of ["plugin:window|set_title", "plugin:app|version", "plugin:window|title", "plugin:tray|new",
                   "plugin:process|exit", "plugin:app|no_such", "plugin:event|listen"])
  out[cmd] = await settle(ipc.invoke(cmd, { title: "changed" }));
return out;)");
  EXPECT_EQ(r["plugin:window|set_title"], Json({{"err", "Command plugin:window|set_title not allowed by ACL"}}));
  EXPECT_EQ(r["plugin:app|version"], Json({{"ok", "1.14.1"}}));
  EXPECT_EQ(r["plugin:window|title"], Json({{"ok", "Zizivido Browser"}}));
  EXPECT_EQ(r["plugin:tray|new"], Json({{"err", "plugin:tray|new is not available in this build"}}));
  EXPECT_EQ(r["plugin:process|exit"], Json({{"err", "Command plugin:process|exit not allowed by ACL"}}));
  EXPECT_EQ(r["plugin:app|no_such"], Json({{"err", "Command plugin:app|no_such not allowed by ACL"}}));
  // plugin:event|listen passes the ACL but fails argument checking, since the shared arguments
  // carry no event key.
  EXPECT_EQ(r["plugin:event|listen"],
            Json({{"err", "invalid args `event` for command `listen`: command listen missing required key event"}}));

  // A local page in a window the capability does not name gets program commands only.
  ASSERT_EQ(host.call("open_window", {{"label", "other"}})["ok"], true);
  // The window labelled other holds a local page but is not named by the capability, so shell
  // commands are refused while program commands such as test_echo still answer.
  Json other = host.eval(kPrelude + R"(
return { shell: await settle(ipc.invoke("plugin:app|version")),
         program: await settle(ipc.invoke("test_echo", { value: 7 })) };)", "other");
  EXPECT_EQ(other["shell"], Json({{"err", "Command plugin:app|version not allowed by ACL"}}));
  EXPECT_EQ(other["program"], Json({{"ok", 7}}));
}

// The remote page posts straight to the message channel, since it has no bridge script.
const std::string kRemotePage = R"(<!doctype html><html><body><p>sign in</p><script>
const post = (msg) => window.webkit.messageHandlers.zizivido.postMessage(JSON.stringify(msg)).then(JSON.parse);
if (window.parent !== window) {
  Promise.all([post({ cmd: "test_echo", args: { value: 1 } }), post({ cmd: "plugin:app|version", args: {} })])
    .then((answers) => window.parent.postMessage({ bridge: typeof window.__ZIZIVIDO_IPC__, answers }, "*"),
          (e) => window.parent.postMessage({ failed: String(e) }, "*"));
}
</script></body></html>)";

// The served page is remote; its own script acts only when framed, so in the auth-login window it
// does nothing and the test posts messages by hand instead.
TEST(WindowBridge, RemotePagesCanInvokeNothing) {
  window_test::PageServer server(kRemotePage);
  WindowHost host;
  ASSERT_EQ(host.call("open_window", {{"label", "auth-login"}, {"url", server.url()}})["ok"], true);
  // Posting raw messages goes around the bridge script, which is undefined here; adding a guessed
  // key field does not help, and each command is refused by ACL.
  Json remote = host.eval(R"(
const post = (msg) => window.webkit.messageHandlers.zizivido.postMessage(JSON.stringify(msg)).then(JSON.parse);
return {
  location: location.href,
  bridge: typeof window.__ZIZIVIDO_IPC__,
  program: await post({ cmd: "get_installation_type", args: {} }),
  echo: await post({ key: "guessed", cmd: "test_echo", args: { value: 1 } }),
  shell: await post({ cmd: "plugin:app|version", args: {} }),
  events: await post({ cmd: "plugin:event|listen", args: { event: "test:tick", handler: 1 } }),
};)", "auth-login");
  EXPECT_EQ(remote["location"], server.url());
  EXPECT_EQ(remote["bridge"], "undefined");
  EXPECT_EQ(remote["program"], Json({{"err", "Command get_installation_type not allowed by ACL"}}));
  EXPECT_EQ(remote["echo"], Json({{"err", "Command test_echo not allowed by ACL"}}));
  EXPECT_EQ(remote["shell"], Json({{"err", "Command plugin:app|version not allowed by ACL"}}));
  EXPECT_EQ(remote["events"], Json({{"err", "Command plugin:event|listen not allowed by ACL"}}));

  // Nor does it write to the program's standard error, with or without the console relay.
  host.eval(R"(
console.error("remote console text");
window.webkit.messageHandlers.zizivido_console.postMessage(JSON.stringify({ level: "error", text: "remote posted text" }));
return true;)", "auth-login");
  // The test waits for this local line to reach standard error, so the relay has had its turn
  // before the remote texts are checked for absence.
  host.eval("console.error('local marker'); return true;");
  ASSERT_TRUE(window_test::wait_until([&] { return host.process().all_stderr().find("local marker") != std::string::npos; }));
  EXPECT_EQ(host.process().all_stderr().find("remote console text"), std::string::npos) << host.process().all_stderr();
  EXPECT_EQ(host.process().all_stderr().find("remote posted text"), std::string::npos) << host.process().all_stderr();

  // A local page cannot even frame a remote one: its content security policy refuses it.
  Json framed = host.eval(R"(
const refused = new Promise((resolve) =>
  document.addEventListener("securitypolicyviolation", (e) => resolve(e.effectiveDirective || e.violatedDirective)));
const report = new Promise((resolve) => window.addEventListener("message", (e) => resolve(e.data)));
const frame = document.createElement("iframe");
frame.src = )" + Json(server.url()).dump() + R"(;
document.body.append(frame);
return await Promise.race([refused, report]);)");
  // The race resolves with the directive name if the policy blocks the frame, or with the remote
  // page's report if the frame loads and posts; only frame-src passes.
  EXPECT_EQ(framed, "frame-src");
}

}  // namespace
