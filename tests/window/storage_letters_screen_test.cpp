// End to end through the Cloud Storage and AI Letters pages, set up as the demo is, with the
// local object store and chat-completions service: a user signs in, switches storage on,
// makes a folder, uploads a file through the real file chooser and a folder tree by a real
// drag from another window, opens the file's link (caught as the desktop's browser would
// get it) and fetches the same bytes, deletes it; then has a letter written and saves it as
// a Word document through the real save dialog. Screenshots go to $ZZ_SCREENSHOT_DIR, else to
// a kept folder that the test prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/chat_peer.hpp"
#include "window/program_with_services.hpp"

namespace {

namespace fs = std::filesystem;
using Json = window_test::PageJson;
using testing_support::ChatPeer;
using window_test::run;
using window_test::wait_until;

// What the storage page shows; null while it is not shown.
const std::string kStorage = R"(
const page = document.querySelector("section[aria-label='Cloud Storage']");
if (!page) return null;
const text = (e) => e?.textContent.trim() ?? null;
const files = page.querySelector("section[aria-label=Files]");
return {
  enable: !![...page.querySelectorAll("button")].find((b) => text(b) === "Enable Cloud Storage" && !b.disabled),
  rows: files ? [...files.querySelectorAll("[data-testid=storage-item]")].map((r) => text(r.querySelector("p"))) : null,
  loading: !!files?.querySelector("[aria-busy=true]"),
  usage: text(page.querySelector("section[aria-label='Storage Usage']")),
  crumbs: [...page.querySelectorAll("nav[aria-label='Current Location'] button")].map((b) => text(b) || b.getAttribute("aria-label")),
  uploads: text(page.querySelector("section[aria-label=Uploads]")),
  dialog: text(document.querySelector("[role=dialog][aria-modal=true]")),
};)";

const std::string kLetters = R"(
const page = document.querySelector("section[aria-label='AI Letters']");
if (!page) return null;
const text = (e) => e?.textContent.trim() ?? null;
const form = page.querySelector("section[aria-label='Generate Letter']");
const button = form ? [...form.querySelectorAll("button")].at(-1) : null;
return {
  button: text(button),
  ready: !!button && !button.disabled,
  letter: page.querySelector("[data-testid=letter-text]")?.textContent ?? null,
  history: [...page.querySelectorAll("section[aria-label='Recent Generations'] li")].map(text),
  alert: text(form?.querySelector("[role=alert]")),
};)";

std::string row(const std::string& name) {
  return "[...document.querySelectorAll('[data-testid=storage-item]')].find((r) => r.querySelector('p').textContent === " +
         window_test::quoted(name) + ")";
}

std::string actions(const std::string& name) {
  return "document.querySelector(" + window_test::quoted("button[aria-label=\"Actions for " + name + "\"]") + ")";
}

class StorageAndLetters : public window_test::ProgramWithServices {
 protected:
  void SetUp() override {
    ProgramWithServices::SetUp();
    ZZ_REQUIRE_CHAT();
    ASSERT_NE(std::getenv("SPACES_BUCKET_NAME"), nullptr) << "the local object store is not running: run the tests with scripts/test.sh";
  }

  bool wait_storage(const std::function<bool(const Json&)>& shows) {
    return wait_until(
        [&] {
          last = host->eval(kStorage);
          return last.is_object() && last["loading"] == false && shows(last);
        },
        std::chrono::seconds(60));
  }
  bool wait_letters(const std::function<bool(const Json&)>& shows) {
    return wait_until(
        [&] {
          last = host->eval(kLetters);
          return last.is_object() && shows(last);
        },
        std::chrono::seconds(60));
  }
  static bool has_row(const Json& shown, const std::string& name) {
    if (!shown["rows"].is_array()) return false;
    for (const auto& r : shown["rows"])
      if (r == name) return true;
    return false;
  }
  // A listing asked of the native side directly, as names.
  Json listing(const std::string& path) {
    return host->eval("return (await window.__ZIZIVIDO_IPC__.invoke('storage_list_files', { path: " + window_test::quoted(path) +
                      " })).map((i) => i.type + ' ' + i.path).sort();");
  }

  // Drags `paths` from a window of their own onto the middle of the main window.
  void drag_onto_window(const std::vector<std::string>& paths) {
    std::string source = std::to_string(host->call("drag_source", {{"paths", paths}})["ok"].get<std::uint64_t>());
    run("xdotool search --sync --name '^drag source$' >/dev/null");
    auto [sx, sy] = window_test::screen_origin(source);
    auto [tx, ty] = window_test::screen_origin(main_window());
    run("xdotool mousemove --sync " + std::to_string(sx + 100) + " " + std::to_string(sy + 100) + " mousedown 1");
    for (int step = 1; step <= 10; ++step) {
      int x = sx + 100 + (tx + 600 - sx - 100) * step / 10, y = sy + 100 + (ty + 400 - sy - 100) * step / 10;
      run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05");
    }
    run("xdotool mousemove " + std::to_string(tx + 610) + " " + std::to_string(ty + 410) + " sleep 0.2 mouseup 1");
  }

  Json last;
};

TEST_F(StorageAndLetters, StorageFromEnablingToDeletingAndALetterSavedAsDocx) {
  window_test::TempDir user_dirs;
  const fs::path caught = window_test::register_url_catcher(user_dirs.path());
  ChatPeer chat;
  start(0, {.user_dirs = user_dirs.path(),
            .env = {{"AI_API_URL", chat.url()}, {"AI_API_KEY", "sk-screen-test-key-0123456789"}}});
  ASSERT_NO_FATAL_FAILURE(sign_in_as_jane());
  databases.app.exec(
      "UPDATE subscription_plans SET storage_enabled = true, max_storage_mb = 100 "
      "WHERE id = (SELECT t.plan_id FROM tenants t JOIN users u ON u.tenant_id = t.id WHERE u.email = 'jane@example.com')");

  // Storage switched on from its prompt; the default folders appear.
  press("document.querySelector('aside[aria-label=Sidebar] button[aria-label=\"Cloud Storage\"]')");
  ASSERT_TRUE(wait_storage([](const Json& s) { return s["enable"] == true; })) << last.dump();
  screenshot("storage-enable.png");
  press_button("Enable Cloud Storage");
  ASSERT_TRUE(wait_storage([](const Json& s) { return has_row(s, "exports") && has_row(s, "users"); })) << last.dump();

  // A folder made through its dialog, and opened.
  press_button("New Folder");
  ASSERT_TRUE(wait_until([&] { return host->eval("return document.activeElement?.placeholder ?? null;") == "Folder name"; }));
  // A loaded machine can drop a typed key: type again over the field until it holds the name.
  for (int attempt = 0; attempt < 3; ++attempt) {
    run("xdotool key --clearmodifiers ctrl+a");
    type_text("reports");
    if (host->eval("return document.activeElement?.value ?? null;") == "reports") break;
  }
  press_button("Create");
  ASSERT_TRUE(wait_storage([](const Json& s) { return has_row(s, "reports") && s["dialog"].is_null(); })) << last.dump();
  press(row("reports"));
  ASSERT_TRUE(wait_storage([](const Json& s) { return s["crumbs"] == Json({"Home", "reports"}); })) << last.dump();

  // A file with every byte value, picked in the real file chooser.
  window_test::TempDir local;
  std::string bytes;
  for (int i = 0; i < 3 * 256; ++i) bytes.push_back(static_cast<char>(i % 256));
  const fs::path picked = local.path() / "ledger.bin";
  std::ofstream(picked, std::ios::binary) << bytes;
  press_button("Upload");
  Json chooser = host->call("answer_file_dialog", {{"path", picked.string()}});
  ASSERT_TRUE(chooser.contains("ok")) << chooser.dump();
  ASSERT_TRUE(wait_storage([](const Json& s) { return has_row(s, "ledger.bin"); })) << last.dump();

  // A folder tree dragged from another window.
  fs::create_directories(local.path() / "scans" / "2024");
  std::ofstream(local.path() / "scans" / "a.pdf") << "%PDF-1.4 a";
  std::ofstream(local.path() / "scans" / "2024" / "b.csv") << "name\nb\n";
  drag_onto_window({(local.path() / "scans").string()});
  ASSERT_TRUE(wait_storage([](const Json& s) { return has_row(s, "scans") && s["uploads"].is_null(); })) << last.dump();
  EXPECT_EQ(listing("/reports/scans"), Json({"file /reports/scans/a.pdf", "folder /reports/scans/2024"}));
  EXPECT_EQ(listing("/reports/scans/2024"), Json({"file /reports/scans/2024/b.csv"}));
  run("xdotool mousemove 0 0");
  screenshot("storage-folder.png");

  // The link the page hands to the desktop's browser gives back the same bytes.
  press(actions("ledger.bin"));
  screenshot("storage-menu.png");
  // The row's menu opens inside the window, beside its button at the right edge.
  EXPECT_EQ(host->eval("const m = document.querySelector('[role=menu]').getBoundingClientRect(); return m.left >= 0 && m.right <= innerWidth;"),
            true);
  press_button("Download");
  auto urls = window_test::wait_lines(caught, 1);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_NE(urls[0].find("ledger.bin"), std::string::npos) << urls[0];
  const fs::path fetched = local.path() / "fetched.bin";
  run("curl -sS --fail --cacert " + window_test::quoted(std::getenv("ZZ_HTTP_CA_FILE")) + " -o " + window_test::quoted(fetched.string()) + " " +
      window_test::quoted(urls[0]));
  EXPECT_EQ(window_test::read_file(fetched), bytes);

  // Deleted after the confirmation.
  press(actions("ledger.bin"));
  press_button("Delete");
  ASSERT_TRUE(wait_storage([](const Json& s) { return s["dialog"].is_string(); })) << last.dump();
  EXPECT_NE(last["dialog"].get<std::string>().find("Are you sure you want to delete \"ledger.bin\"?"), std::string::npos);
  press_button("Delete");
  ASSERT_TRUE(wait_storage([](const Json& s) { return !has_row(s, "ledger.bin") && s["dialog"].is_null(); })) << last.dump();
  EXPECT_EQ(listing("/reports"), Json({"folder /reports/scans"}));

  // 20 MB up and down again through the real bridge, byte for byte, as the page's own types.
  Json big = host->eval(window_test::kPrelude + R"(
const data = new Uint8Array(20 * 1024 * 1024);
let x = 7;
for (let i = 0; i < data.length; i++) { x = (Math.imul(x, 1103515245) + 12345) >>> 0; data[i] = x >>> 24; }
const up = await settle(ipc.invoke("storage_upload_file", { path: "/reports/big.bin", data, contentType: "application/octet-stream" }));
const back = await settle(ipc.invoke("storage_download_file", { path: "/reports/big.bin" }));
let same = back.ok instanceof Uint8Array && back.ok.length === data.length;
for (let i = 0; same && i < data.length; i++) same = back.ok[i] === data[i];
return { size: up.ok ? up.ok.size_bytes : up, type: Object.prototype.toString.call(back.ok), same };)");
  EXPECT_EQ(big, Json({{"size", 20 * 1024 * 1024}, {"type", "[object Uint8Array]"}, {"same", true}}));

  // A letter written by the chat service and saved as a Word document.
  chat.queue(Json::array({ChatPeer::answer("# Notice\nDear {{first_name}},\n\nPlease **call us** today.", 120)}));
  press("document.querySelector('aside[aria-label=Sidebar] button[aria-label=\"AI Letters\"]')");
  ASSERT_TRUE(wait_letters([](const Json& l) { return l["ready"] == true; })) << last.dump();
  EXPECT_EQ(last["button"], "Generate Letter");
  press_button("Generate Letter");
  ASSERT_TRUE(wait_letters([](const Json& l) { return l["letter"].is_string() && l["history"].size() == 1; })) << last.dump();
  EXPECT_EQ(last["letter"], "# Notice\nDear {{first_name}},\n\nPlease **call us** today.");
  // The free plan's one generation is used up.
  ASSERT_TRUE(wait_letters([](const Json& l) { return l["button"] == "No Quota Remaining"; })) << last.dump();
  const Json sent = chat.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0]["body"].dump().find("DUI"), std::string::npos) << sent[0]["body"].dump();
  run("xdotool mousemove 0 0");
  screenshot("letter.png");

  const fs::path saved = local.path() / "letter.docx";
  press_button("Download");
  Json save = host->call("answer_file_dialog", {{"path", saved.string()}});
  ASSERT_TRUE(save.contains("ok")) << save.dump();
  Json message = host->call("answer_message_dialog", {{"ok", true}});
  ASSERT_TRUE(message.contains("ok")) << message.dump();
  ASSERT_TRUE(fs::exists(saved));
  const std::string xml = run("unzip -p " + window_test::quoted(saved.string()) + " word/document.xml");
  EXPECT_NE(xml.find("<w:b/><w:bCs/><w:sz w:val=\"26\"/><w:szCs w:val=\"26\"/></w:rPr><w:t xml:space=\"preserve\">Notice</w:t>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<w:rPr><w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">call us</w:t>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("Dear {{first_name}},"), std::string::npos) << xml;
}

}  // namespace
