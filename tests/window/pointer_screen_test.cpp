// Tests that use the pointer and the screen: they run alone on the display, since other
// windows would cover theirs or move the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "window/window_host.hpp"

using Json = window_test::PageJson;
namespace fs = std::filesystem;
using window_test::kPrelude;
using window_test::invoke;
using window_test::quoted;
using window_test::screen_origin;
using window_test::register_url_catcher;
using window_test::wait_lines;
using window_test::WindowHost;

namespace {


// Clicks three links with the real pointer: one with target _blank, one with Ctrl held, one plain.
// All three URLs must reach the catcher. The page must keep its address and window.marker, so no
// click navigated the main view.
TEST(PointerAndScreen, ExternalLinksOpenOutsideAndThePageStays) {
  window_test::require_window_manager();
  window_test::TempDir user_dirs;
  fs::path caught = register_url_catcher(user_dirs.path());
  WindowHost host({.user_dirs = user_dirs.path()});
  // Each link is an 80 px high box at left 40, with tops at 40, 200 and 360. Clicks at y 80, 240
  // and 400 therefore hit their middles, and x 150 lies inside the 40 to 340 span.
  Json before = host.eval(R"(
// Styled through the CSSOM: the page's policy refuses style attributes in markup.
document.body.replaceChildren(...[["blank", 40, "_blank", "new window"], ["ctrl", 200, "", "ctrl click"],
                                  ["plain", 360, "", "plain"]].map(([id, top, target, text]) => {
  const a = document.createElement("a");
  a.id = id;
  a.href = "https://example.test/" + id;
  if (target) a.target = target;
  a.textContent = text;
  a.style.cssText = `position:fixed;left:40px;top:${top}px;width:300px;height:80px;display:block;background:#ccc`;
  return a;
}));
window.marker = "still here";
return location.href;)");
  std::string xid = std::to_string(host.call("window_xid", {{"window", "main"}})["ok"].get<std::uint64_t>());
  auto [x, y] = screen_origin(xid);
  // Turns a page offset into screen coordinates by adding the window's origin: at(150, 80) is 150
  // px right of it and 80 px down.
  auto at = [&](int left, int top) { return std::to_string(x + left) + " " + std::to_string(y + top); };
  // "|| true" lets the shell command succeed even when activation fails.
  window_test::run("xdotool windowactivate --sync " + xid + " || true");
  window_test::run("xdotool mousemove --sync " + at(150, 80) + " click 1");
  window_test::run("xdotool mousemove --sync " + at(150, 240) + " keydown ctrl click 1 keyup ctrl");
  window_test::run("xdotool mousemove --sync " + at(150, 400) + " click 1");

  auto urls = wait_lines(caught, 3);
  // The three clicks may reach the catcher in any order, so the lines are sorted before comparing.
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, (std::vector<std::string>{"https://example.test/blank", "https://example.test/ctrl",
                                            "https://example.test/plain"}));
  EXPECT_EQ(host.eval("return { href: location.href, marker: window.marker };"),
            Json({{"href", before}, {"marker", "still here"}}));
}

// Drags a folder and a file from a helper window onto the main window with the pointer. The page
// must see one drag-enter and one drop carrying both paths. Afterwards the file and files beneath
// the folder become readable, while a file that was not dropped stays forbidden.
TEST(PointerAndScreen, DroppedFilesReachThePageAndJoinTheScope) {
  window_test::require_window_manager();
  window_test::TempDir files;
  fs::create_directories(files.path() / "scans" / "2024");
  std::ofstream(files.path() / "scans" / "2024" / "b.csv") << "b";
  std::ofstream(files.path() / "a.pdf") << "a";
  const std::string folder = (files.path() / "scans").string();
  const std::string file = (files.path() / "a.pdf").string();
  WindowHost host;
  host.eval(kPrelude + R"(
window.drops = [];
window.entered = [];
await ipc.listen("zizivido://drag-enter", (e) => window.entered.push(e.payload.paths));
window.dropped = new Promise((resolve) => ipc.listen("zizivido://drag-drop", (e) => resolve(e.payload)));
return true;)");
  // The file is still outside the scope before the drop.
  EXPECT_EQ(invoke(host, "plugin:fs|read_text_file", "{ path: " + quoted(file) + " }"),
            Json({{"err", "forbidden path: " + file}}));

  std::string source = std::to_string(host.call("drag_source", {{"paths", {folder, file}}})["ok"].get<std::uint64_t>());
  std::string target = std::to_string(host.call("window_xid", {{"window", "main"}})["ok"].get<std::uint64_t>());
  // Waits until a window titled exactly "drag source" exists before reading its origin.
  window_test::run("xdotool search --sync --name '^drag source$' >/dev/null");
  auto [sx, sy] = screen_origin(source);
  auto [tx, ty] = screen_origin(target);
  window_test::run("xdotool mousemove --sync " + std::to_string(sx + 100) + " " + std::to_string(sy + 100) +
                   " mousedown 1");
  // The pointer moves in ten even steps from 100,100 in the source to 400,300 in the target. For
  // sx 0 and tx 1000, step 5 gives x = 100 + 1300 * 5 / 10 = 750.
  for (int step = 1; step <= 10; ++step) {
    int x = sx + 100 + (tx + 400 - sx - 100) * step / 10, y = sy + 100 + (ty + 300 - sy - 100) * step / 10;
    window_test::run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05");
  }
  window_test::run("xdotool mousemove " + std::to_string(tx + 410) + " " + std::to_string(ty + 310) +
                   " sleep 0.2 mouseup 1");

  Json dropped = host.eval("return await window.dropped;");
  EXPECT_EQ(dropped["paths"], Json({folder, file})) << dropped.dump();
  EXPECT_TRUE(dropped["position"].contains("x"));
  EXPECT_EQ(invoke(host, "plugin:fs|read_text_file", "{ path: " + quoted(file) + " }"), Json({{"ok", "a"}}));
  EXPECT_EQ(invoke(host, "plugin:fs|read_text_file", "{ path: " + quoted(folder + "/2024/b.csv") + " }"),
            Json({{"ok", "b"}}));
  const std::string outside = (files.path() / "c.txt").string();
  EXPECT_EQ(invoke(host, "plugin:fs|write_text_file", "{ path: " + quoted(outside) + ", data: 'c' }"),
            Json({{"err", "forbidden path: " + outside}}));
  // entered holds a single array, so the drag entered the window once, with both paths.
  EXPECT_EQ(host.eval("return window.entered;"), Json::array({Json({folder, file})}));
}

}  // namespace
