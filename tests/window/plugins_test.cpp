// The shell plugins in the real window: dialogs driven by the test, file commands bounded by
// the paths dialogs returned, the opener and its link handling, restart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "window/window_host.hpp"

using Json = window_test::PageJson;
namespace fs = std::filesystem;
using window_test::invoke;
using window_test::quoted;
using window_test::register_url_catcher;
using window_test::wait_lines;
using window_test::wait_until;
using window_test::WindowHost;

namespace {

using window_test::read_file;

using window_test::kPrelude;


// Writing is refused before any dialog. It is allowed on exactly the path the save dialog
// returned. It is refused again for every other spelling that names another file or the folder
// itself.
TEST(ShellPlugins, FileCommandsReachOnlyPathsThatADialogReturned) {
  window_test::TempDir files;
  const std::string target = (files.path() / "letter.bin").string();
  const std::string sibling = (files.path() / "other.bin").string();
  const std::string bytes = "[0, 1, 2, 127, 128, 254, 255, 10, 13]";
  WindowHost host;

  // Before the dialog, no path is granted, so the write answers an error and creates nothing.
  EXPECT_EQ(invoke(host, "plugin:fs|write_file", "{ path: " + quoted(target) + ", data: new Uint8Array(" + bytes + ") }"),
            Json({{"err", "forbidden path: " + target}}));
  EXPECT_FALSE(fs::exists(target));

  // The page asks for a path; the test answers the save dialog.
  host.eval(kPrelude + "window.saved = ipc.invoke('plugin:dialog|save', { options: { defaultPath: " +
            quoted((files.path() / "draft.bin").string()) + ", filters: [{ name: 'Binary', extensions: ['bin'] }] } }); return true;");
  // The page's save request stays pending until the test answers it, and the page receives the
  // answered path rather than its defaultPath.
  host.call("answer_file_dialog", {{"path", target}});
  EXPECT_EQ(host.eval("return await window.saved;"), target);

  EXPECT_EQ(invoke(host, "plugin:fs|write_file", "{ path: " + quoted(target) + ", data: new Uint8Array(" + bytes + ") }"),
            Json({{"ok", nullptr}}));
  // The explicit length 9 keeps the leading zero byte in the std::string, so the file is compared
  // byte for byte.
  EXPECT_EQ(read_file(target), std::string("\x00\x01\x02\x7f\x80\xfe\xff\n\r", 9));
  // read_file must hand back a Uint8Array, not a plain array, holding the same values.
  Json back = host.eval(kPrelude + "const b = await ipc.invoke('plugin:fs|read_file', { path: " + quoted(target) +
                        " }); return { typed: b instanceof Uint8Array, bytes: Array.from(b) };");
  EXPECT_EQ(back, Json({{"typed", true}, {"bytes", Json::parse(bytes)}}));

  // Each entry names something other than the granted file: the sibling, the sibling reached
  // through '..' or '.', the parent folder, a longer name sharing the prefix, and a relative name.
  const std::string tricks[] = {sibling, target + "/../other.bin", files.path().string() + "/./other.bin",
                                files.path().string(), target + "x", "letter.bin"};
  // The error echoes each path exactly as the page sent it.
  for (const auto& path : tricks)
    EXPECT_EQ(invoke(host, "plugin:fs|write_text_file", "{ path: " + quoted(path) + ", data: 'x' }"),
              Json({{"err", "forbidden path: " + path}}))
        << path;
  EXPECT_FALSE(fs::exists(sibling));
}

// A folder picked with recursive: true grants everything beneath it by real location. A symlink
// inside that points out is refused, and so is '..' climbing out.
TEST(ShellPlugins, AChosenFolderOpensItsTreeButNoSymlinkOutOfIt) {
  window_test::TempDir files;
  fs::create_directories(files.path() / "chosen" / "nested");
  std::ofstream(files.path() / "chosen" / "nested" / "inside.txt") << "inside";
  std::ofstream(files.path() / "secret.txt") << "secret";
  // escape.txt lies inside the chosen folder by name but resolves to secret.txt outside it.
  fs::create_symlink(files.path() / "secret.txt", files.path() / "chosen" / "escape.txt");
  const std::string chosen = (files.path() / "chosen").string();
  WindowHost host;

  host.eval(kPrelude + "window.picked = ipc.invoke('plugin:dialog|open', { options: { directory: true, recursive: true } }); return true;");
  host.call("answer_file_dialog", {{"path", chosen}});
  EXPECT_EQ(host.eval("return await window.picked;"), chosen);

  EXPECT_EQ(invoke(host, "plugin:fs|read_text_file", "{ path: " + quoted(chosen + "/nested/inside.txt") + " }"),
            Json({{"ok", "inside"}}));
  Json listing = invoke(host, "plugin:fs|read_dir", "{ path: " + quoted(chosen) + " }");
  ASSERT_TRUE(listing.contains("ok")) << listing.dump();
  // The chosen folder holds the nested folder and the link, so the listing has two entries.
  EXPECT_EQ(listing["ok"].size(), 2u);
  EXPECT_EQ(invoke(host, "plugin:fs|stat", "{ path: " + quoted(chosen + "/nested") + " }")["ok"]["isDirectory"], true);
  for (const std::string& path : {chosen + "/escape.txt", chosen + "/../secret.txt", chosen + "/nested/../../secret.txt"})
    EXPECT_EQ(invoke(host, "plugin:fs|read_text_file", "{ path: " + quoted(path) + " }"),
              Json({{"err", "forbidden path: " + path}}))
        << path;

  // Reading a folder as a file is an error answer, and the program goes on.
  for (const char* command : {"plugin:fs|read_file", "plugin:fs|read_text_file"})
    EXPECT_EQ(invoke(host, command, "{ path: " + quoted(chosen + "/nested") + " }"),
              Json({{"err", "failed to read " + chosen + "/nested: Is a directory"}}))
        << command;
  // A read after the error answers still succeeds, so the host kept serving.
  EXPECT_EQ(invoke(host, "plugin:fs|read_text_file", "{ path: " + quoted(chosen + "/nested/inside.txt") + " }"),
            Json({{"ok", "inside"}}));
}

// A thread keeps replacing the granted folder d with a link to outside, racing 400 reads and
// appending writes through d. No read may return the outside text, and the outside file must stay
// unchanged.
TEST(ShellPlugins, SwappingAFolderForALinkNeverLeadsOutOfTheScope) {
  window_test::TempDir files;
  const fs::path chosen = files.path() / "chosen";
  fs::create_directories(chosen / "d");
  fs::create_directories(files.path() / "outside");
  std::ofstream(chosen / "d" / "data.txt") << "inside";
  std::ofstream(files.path() / "outside" / "data.txt") << "outside";
  WindowHost host;
  host.eval(kPrelude + "window.picked = ipc.invoke('plugin:dialog|open', { options: { directory: true, recursive: true } }); return true;");
  host.call("answer_file_dialog", {{"path", chosen.string()}});
  EXPECT_EQ(host.eval("return await window.picked;"), chosen.string());

  // Between the scope's check and the file work, the folder keeps turning into a link out.
  std::atomic<bool> stop{false};
  // Each cycle leaves d as a link for about 300 µs and as the real folder for about 300 µs. Checks
  // and file access can therefore fall on either side of a swap.
  std::thread swapper([&] {
    while (!stop) {
      fs::rename(chosen / "d", chosen / "d.real");
      fs::create_symlink(files.path() / "outside", chosen / "d");
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      fs::remove(chosen / "d");
      fs::rename(chosen / "d.real", chosen / "d");
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  const std::string path = quoted((chosen / "d" / "data.txt").string());
  // Each answer is classed by whether it has an ok member. Reads whose text starts with 'outside'
  // count as escapes.
  Json seen = host.eval(kPrelude + R"(
const seen = { inside: 0, outside: 0, refused: 0, written: 0 };
for (let i = 0; i < 400; ++i) {
  const read = await settle(ipc.invoke('plugin:fs|read_text_file', { path: )" + path + R"( }));
  if (!('ok' in read)) seen.refused++;
  else if (read.ok.startsWith('outside')) seen.outside++;
  else seen.inside++;
  const wrote = await settle(ipc.invoke('plugin:fs|write_text_file', { path: )" + path + R"(, data: '+', options: { append: true } }));
  if ('ok' in wrote) seen.written++;
}
return seen;)");
  // The swapper is stopped and joined before the files are inspected. Every cycle ends by renaming
  // the real folder back, so d is the real folder again.
  stop = true;
  swapper.join();
  EXPECT_EQ(seen["outside"], 0) << seen.dump();
  EXPECT_EQ(read_file(files.path() / "outside" / "data.txt"), "outside");
  // The loop did reach the file while it was in place.
  EXPECT_GT(seen["inside"].get<int>() + seen["written"].get<int>(), 0) << seen.dump();
  // Appends add '+' after the original text, so the file still begins with inside.
  EXPECT_TRUE(read_file(chosen / "d" / "data.txt").starts_with("inside")) << seen.dump();
}

// Reveal is refused for paths never granted, in both the single path form and the paths array
// form. Once the save dialog grants report.csv, reveal answers ok and the containing folder
// reaches the catcher.
TEST(ShellPlugins, RevealAnswersWithoutAFileManagerAndOnlyInsideTheScope) {
  window_test::TempDir user_dirs;
  // The catcher gets the URLs handed to the desktop as lines, which wait_lines reads back.
  fs::path caught = register_url_catcher(user_dirs.path());
  window_test::TempDir files;
  const std::string report = (files.path() / "report.csv").string();
  // The test display has no file manager on a session bus (often no bus at all): the
  // folder then opens with its handler, which used to leave the page without an answer.
  WindowHost host({.user_dirs = user_dirs.path()});
  EXPECT_EQ(invoke(host, "plugin:opener|reveal_item_in_dir", "{ path: " + quoted(report) + " }"),
            Json({{"err", "forbidden path: " + report}}));
  EXPECT_EQ(invoke(host, "plugin:opener|reveal_item_in_dir", "{ paths: [" + quoted("/etc/hostname") + "] }"),
            Json({{"err", "forbidden path: /etc/hostname"}}));

  host.eval(kPrelude + "window.saved = ipc.invoke('plugin:dialog|save', { options: { defaultPath: " + quoted(report) + " } }); return true;");
  host.call("answer_file_dialog", {{"path", report}});
  EXPECT_EQ(host.eval("return await window.saved;"), report);
  std::ofstream(report) << "a,b\n";  // written after the dialog, which would ask to replace it
  EXPECT_EQ(invoke(host, "plugin:opener|reveal_item_in_dir", "{ path: " + quoted(report) + " }"), Json({{"ok", nullptr}}));
  EXPECT_EQ(wait_lines(caught, 1), std::vector<std::string>{files.path().string()});  // %u of a local folder
}

// An open ask dialog must not block other invocations. Answering it resolves the page's promise to
// the answered boolean, true for ask here and false for confirm.
TEST(ShellPlugins, MessageDialogsLeaveTheMainLoopRunning) {
  WindowHost host;
  host.eval(kPrelude + "window.asked = ipc.invoke('plugin:dialog|ask', { message: 'Delete the webhook?', title: 'Webhooks', kind: 'warning' }); return true;");
  // While the dialog is open, other invocations are answered.
  EXPECT_EQ(invoke(host, "test_echo", "{ value: 'still answering' }"), Json({{"ok", "still answering"}}));
  // The answer carries the open dialog's title, which shows it was the ask dialog that got
  // answered.
  EXPECT_EQ(host.call("answer_message_dialog", {{"ok", true}})["ok"], "Webhooks");
  EXPECT_EQ(host.eval("return await window.asked;"), true);

  host.eval(kPrelude + "window.confirmed = ipc.invoke('plugin:dialog|confirm', { message: 'Go on?' }); return true;");
  host.call("answer_message_dialog", {{"ok", false}});
  EXPECT_EQ(host.eval("return await window.confirmed;"), false);
}

// Only web and mail URLs are passed on. File and javascript URLs get an error naming the URL. The
// catcher's first line is the https URL, so nothing was handed on for the refused ones.
TEST(ShellPlugins, OpenUrlHandsOnlyItsSchemesToTheDesktop) {
  window_test::TempDir user_dirs;
  fs::path caught = register_url_catcher(user_dirs.path());
  WindowHost host({.user_dirs = user_dirs.path()});
  EXPECT_EQ(invoke(host, "plugin:opener|open_url", "{ url: 'file:///etc/hostname' }"),
            Json({{"err", "Not allowed to open url file:///etc/hostname"}}));
  EXPECT_EQ(invoke(host, "plugin:opener|open_url", "{ url: 'javascript:alert(1)' }"),
            Json({{"err", "Not allowed to open url javascript:alert(1)"}}));
  EXPECT_EQ(invoke(host, "plugin:opener|open_url", "{ url: 'https://example.test/release?v=1.14.1' }"),
            Json({{"ok", nullptr}}));
  EXPECT_EQ(wait_lines(caught, 1), std::vector<std::string>{"https://example.test/release?v=1.14.1"});
  EXPECT_EQ(invoke(host, "plugin:opener|open_url", "{ url: 'mailto:office@example.test' }"), Json({{"ok", nullptr}}));
  // The catcher keeps earlier lines, so the second wait sees both URLs in order.
  EXPECT_EQ(wait_lines(caught, 2),
            (std::vector<std::string>{"https://example.test/release?v=1.14.1", "mailto:office@example.test"}));
}

// Returns a process's state letter from /proc/<pid>/stat, or 'X' when the file is missing or too
// short. The name in parentheses may hold spaces or ')', so the search uses the last ')'. The
// state is two characters past it: in "42 (a) b) Z 1", the last ')' is followed by a space, then
// Z.
char process_state(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 'X' : text[close + 2];
}

// Restart is started from a timer so this eval's own answer comes back first. The test waits until
// the first process is a zombie or gone. The host must then reach a different pid that shows the
// page and ends with status 0.
TEST(ShellPlugins, RestartBringsTheWindowBackInANewProcess) {
  WindowHost host;
  long first = host.call("pid")["ok"].get<long>();
  // Later than this script's own answer, which the ending process would not send.
  host.eval(kPrelude + "setTimeout(() => ipc.invoke('plugin:process|restart'), 200); return true;");
  // 'Z' means exited but not yet reaped; 'X' here also covers a /proc entry that no longer exists.
  wait_until([&] { return process_state(first) == 'Z' || process_state(first) == 'X'; }, std::chrono::seconds(60));
  ASSERT_TRUE(process_state(first) == 'Z' || process_state(first) == 'X') << "the first process is still running";

  // The new process reads the same input; its window shows the page again.
  long second = host.call("pid")["ok"].get<long>();
  EXPECT_NE(second, first);
  EXPECT_EQ(host.eval(kPrelude + "return await ipc.invoke('plugin:window|title');"), "Zizivido Browser");
  EXPECT_EQ(host.process().finish(), 0);
}

}  // namespace

