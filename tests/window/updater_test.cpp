// The self-updater of the shell against the local update feed (scripts/update-feed.sh):
// checks of newer, equal and older versions, an unreachable feed, the download's events,
// bundles refused by their signature or by the version it signs, and a good bundle put in
// place of the AppImage, after which the restarted program runs the new version. Bundles are
// signed with the minisign tool under key pairs made for the test. Fails when the feed peer
// is not running.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "window/update_feed.hpp"
#include "window/window_host.hpp"

using Json = window_test::PageJson;
namespace fs = std::filesystem;
using window_test::WindowHost;

namespace {

using window_test::app_image;
using window_test::base64_of;
using window_test::Feed;
using window_test::SigningKey;
using window_test::write_executable;

// Sends the updater's check command with an empty argument object through the page's bridge. The
// answer is the settled object: {ok: null} when nothing newer is offered, {ok: update} with a
// resource id when something is, or {err: message}.
Json check(WindowHost& host) { return window_test::invoke(host, "plugin:updater|check", "{}"); }

// Checks, then downloads and installs with events; {events, answer}.
Json check_and_install(WindowHost& host) {
  // The listener is registered before download_and_install is invoked so the first event, Started,
  // is caught. settle turns a rejection into {err}, so the script itself does not throw and the
  // events gathered before a failure still come back beside the answer.
  return host.eval(window_test::kPrelude + R"(
    const update = await ipc.invoke('plugin:updater|check');
    const events = [];
    await ipc.listen('updater:download', (e) => events.push(e.payload));
    const answer = await settle(ipc.invoke('plugin:updater|download_and_install',
                                           { rid: update.rid, onEvent: 'updater:download' }));
    return { events, answer };
  )");
}

// Sorted so the comparison with an expected list does not depend on directory order. The tests use
// it to show that nothing, such as a partial download, is left beside the AppImage.
std::vector<std::string> folder_entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ShellUpdater, CheckFindsOnlyANewerVersionAndSurvivesAnUnreachableFeed) {
  Feed feed;
  SigningKey key;
  WindowHost host({.env = {{"ZZ_TEST_HOST_UPDATE_ENDPOINT", feed.endpoint()},
                           {"ZZ_TEST_HOST_UPDATE_PUBKEY", key.pubkey()}}});
  // Check only reads the feed. It answers with the feed's version, date and notes next to the
  // running version, and with a rid that download_and_install takes later.
  feed.publish("1.15.0", "c2ln");
  Json found = check(host)["ok"];
  EXPECT_EQ(found["version"], "1.15.0");
  EXPECT_EQ(found["currentVersion"], "1.14.1");
  EXPECT_EQ(found["date"], "2026-09-01T12:00:00Z");
  EXPECT_EQ(found["body"], "Release 1.15.0");
  EXPECT_TRUE(found["rid"].is_number_integer());

  struct Case {
    std::string version;
    bool newer;
  };
  // The running version is 1.14.1. Equal and lower versions, and a prerelease of 1.14.1 itself,
  // give null. A prerelease of a higher patch counts as newer, a leading "v" is accepted, and
  // 1.14.10 must beat 1.14.1 as a number, not as text.
  for (const Case& c : {Case{"1.14.1", false}, Case{"1.14.0", false}, Case{"0.99.9", false}, Case{"1.14.1-rc.1", false},
                        Case{"1.14.2-rc.1", true}, Case{"v1.14.10", true}, Case{"2.0.0", true}}) {
    feed.publish(c.version, "c2ln");
    Json answer = check(host);
    // A version that is not newer answers {ok: null}, not an error, so a missing "ok" means the
    // check itself failed.
    ASSERT_TRUE(answer.contains("ok")) << c.version << ": " << answer.dump();
    EXPECT_EQ(!answer["ok"].is_null(), c.newer) << c.version << ": " << answer.dump();
  }

  // A feed that cannot be read is a rejection, and the program goes on.
  std::ofstream(feed.bundle_path().parent_path() / "updates" / "latest.json") << "{\"version\": \"1.15.0\"";
  // The latest.json written above lacks its closing brace, so parsing fails. That must come back
  // as err while the host keeps answering.
  EXPECT_NE(check(host)["err"].get<std::string>().find("the update feed is not valid JSON"), std::string::npos);

  // Port 9 on the loopback address is expected to refuse. The host must report the feed as
  // unreachable, still answer other commands and exit with status 0.
  WindowHost unreachable({.env = {{"ZZ_TEST_HOST_UPDATE_ENDPOINT", "https://127.0.0.1:9/updates/latest.json"},
                                  {"ZZ_TEST_HOST_UPDATE_PUBKEY", key.pubkey()}}});
  Json refused = check(unreachable);
  ASSERT_TRUE(refused.contains("err")) << refused.dump();
  EXPECT_NE(refused["err"].get<std::string>().find("the update feed could not be reached"), std::string::npos)
      << refused.dump();
  EXPECT_EQ(unreachable.eval(window_test::kPrelude + "return await ipc.invoke('plugin:app|version');"), "1.14.1");
  EXPECT_EQ(unreachable.finish(), 0);
}

// The setting UPDATE_FEED_URL points the program at another feed, which must be https too.
TEST(ShellUpdater, TheFeedSettingReplacesTheBuiltInFeed) {
  Feed feed;
  feed.publish("1.15.0", "c2ln");
  // Only the feed address is set here, with no test public key, and a check alone still succeeds
  // against it.
  WindowHost host({.env = {{"UPDATE_FEED_URL", feed.endpoint()}}});
  EXPECT_EQ(check(host)["ok"]["version"], "1.15.0");

  const std::string plain = "http://" + feed.endpoint().substr(std::string("https://").size());
  WindowHost insecure({.env = {{"UPDATE_FEED_URL", plain}}});
  EXPECT_EQ(check(insecure)["err"], "the update feed " + plain + " is not an https address");
}

TEST(ShellUpdater, BundlesWhoseSignatureOrSignedVersionFailsAreRefusedAndTheFileStaysAsItWas) {
  Feed feed;
  SigningKey key, other;
  window_test::TempDir install;
  const fs::path appimage = install.path() / "Zizivido.AppImage";
  // Every refused case must leave the AppImage byte for byte equal to this.
  const std::string original = app_image("");
  write_executable(appimage, original);
  WindowHost host({.executable = appimage.string(),
                   .env = {{"APPIMAGE", appimage.string()},
                           {"ZZ_TEST_HOST_UPDATE_ENDPOINT", feed.endpoint()},
                           {"ZZ_TEST_HOST_UPDATE_PUBKEY", key.pubkey()}}});

  const std::string bundle = app_image("1.15.0", 2000);
  write_executable(feed.bundle_path(), bundle);
  // Three signatures of the same bundle: the configured key with the version, another key with the
  // version, and the configured key with the label "bundle" instead of a version. The label is
  // what the error messages report as "signed as".
  const std::string good_signature = key.sign(feed.bundle_path(), "1.15.0");
  const std::string foreign_signature = other.sign(feed.bundle_path(), "1.15.0");
  const std::string unnamed_signature = key.sign(feed.bundle_path(), "bundle");
  // A genuine older release, announced as the newer version.
  const std::string older = app_image("0.1.0", 2000);
  // This overwrites the served bundle, which is harmless because each case writes its own bytes to
  // the feed before publishing.
  write_executable(feed.bundle_path(), older);
  const std::string older_signature = key.sign(feed.bundle_path(), "0.1.0");
  std::string flipped = bundle;
  // XOR with 0x01 flips the lowest bit of the middle byte, so the good signature no longer matches
  // the served bytes.
  flipped[flipped.size() / 2] ^= 0x01;

  struct Case {
    const char* name;
    std::string served;
    std::string signature;
    const char* error;
  };
  // Each case differs from the good pair in one way. Each expected message is matched as a
  // substring, after the common "the update was refused".
  for (const Case& c : {Case{"another key", bundle, foreign_signature, "another key than the configured public key"},
                        Case{"one flipped byte", flipped, good_signature, "does not match the file"},
                        Case{"no signature", bundle, base64_of("nothing"), "the signature is malformed"},
                        Case{"an older release", older, older_signature,
                             "the bundle is signed as \"zizivido-browser 0.1.0\", not as version 1.15.0"},
                        Case{"no version signed", bundle, unnamed_signature,
                             "the bundle is signed as \"zizivido-browser bundle\", not as version 1.15.0"}}) {
    write_executable(feed.bundle_path(), c.served);
    feed.publish("1.15.0", c.signature);
    Json result = check_and_install(host);
    ASSERT_TRUE(result["answer"].contains("err")) << c.name << ": " << result.dump();
    const std::string error = result["answer"]["err"];
    EXPECT_NE(error.find("the update was refused"), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(window_test::read_file(appimage), original) << c.name;
    // A refusal must also leave no other file in the install folder.
    EXPECT_EQ(folder_entries(install.path()), std::vector<std::string>{"Zizivido.AppImage"}) << c.name;
  }
  // Checked after all five refusals: the AppImage is still executable by its owner.
  EXPECT_EQ(fs::status(appimage).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST(ShellUpdater, AGoodBundleReplacesTheAppImageAndTheRestartRunsTheNewVersion) {
  Feed feed;
  SigningKey key;
  window_test::TempDir install;
  const fs::path appimage = install.path() / "Zizivido.AppImage";
  write_executable(appimage, app_image(""));
  // Captures the inode and mode so they can be compared after the replacement.
  struct stat before{};
  ASSERT_EQ(::stat(appimage.c_str(), &before), 0);

  const std::string bundle = app_image("1.15.0", 40000);  // several hundred kilobytes
  write_executable(feed.bundle_path(), bundle);
  feed.publish("1.15.0", key.sign(feed.bundle_path(), "1.15.0"));

  WindowHost host({.executable = appimage.string(),
                   .env = {{"APPIMAGE", appimage.string()},
                           {"ZZ_TEST_HOST_UPDATE_ENDPOINT", feed.endpoint()},
                           {"ZZ_TEST_HOST_UPDATE_PUBKEY", key.pubkey()}}});
  Json result = check_and_install(host);
  ASSERT_TRUE(result["answer"].contains("ok")) << result["answer"].dump();

  const Json& events = result["events"];
  // At least Started, one Progress and Finished.
  ASSERT_GE(events.size(), 3u) << events.dump();
  EXPECT_EQ(events.front()["event"], "Started");
  // The feed serves a known length here, unlike the ?chunked URL in the last test.
  EXPECT_EQ(events.front()["data"]["contentLength"], bundle.size());
  EXPECT_EQ(events.back()["event"], "Finished");
  std::size_t received = 0, pieces = 0;
  // Every event between the first and the last must be Progress. For example, with 5 events,
  // indices 1 to 3 are summed, and their chunk lengths must add up to the bundle's size.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress") << events[i].dump();
    received += events[i]["data"]["chunkLength"].get<std::size_t>();
    ++pieces;
  }
  EXPECT_EQ(received, bundle.size());
  EXPECT_GT(pieces, 1u);

  // Renamed over the old file: a new inode with the whole bundle and the same mode.
  EXPECT_EQ(window_test::read_file(appimage), bundle);
  struct stat after{};
  ASSERT_EQ(::stat(appimage.c_str(), &after), 0);
  // A different inode shows the bundle was renamed over the old file rather than written into it.
  // The 07777 mask compares only the permission bits, including setuid, setgid and sticky, and
  // leaves out the file type.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(folder_entries(install.path()), std::vector<std::string>{"Zizivido.AppImage"});

  long first = host.call("pid")["ok"].get<long>();
  // The restart is put off by 200 ms so that this eval can return its answer before the process
  // goes.
  host.eval(window_test::kPrelude + "setTimeout(() => ipc.invoke('plugin:process|restart'), 200); return true;");
  // The ending process stays a zombie of the test until it is reaped.
  ASSERT_TRUE(window_test::wait_until([&] {
    // In /proc/<pid>/stat, the state letter follows the ')' that closes the command name, plus one
    // space, hence paren + 2. rfind is used because the name itself may hold ')'. A file that
    // cannot be read gives "" from read_file, which also ends the wait.
    std::string stat = window_test::read_file("/proc/" + std::to_string(first) + "/stat");
    auto paren = stat.rfind(')');
    return paren == std::string::npos || stat.compare(paren + 2, 1, "Z") == 0;
  })) << "the first process is still running";
  // The same WindowHost now reaches a process with another pid, and that process reports the new
  // version.
  EXPECT_NE(host.call("pid")["ok"].get<long>(), first);
  EXPECT_EQ(host.eval(window_test::kPrelude + "return await ipc.invoke('plugin:app|version');"), "1.15.0");
  EXPECT_EQ(host.process().finish(), 0);
}

TEST(ShellUpdater, ADownloadOfUnknownSizeStartsWithoutALength) {
  Feed feed;
  SigningKey key;
  const std::string bundle = app_image("1.15.0", 100);
  write_executable(feed.bundle_path(), bundle);
  // The "?chunked" URL makes the feed send the bundle without a length, so Started carries a null
  // contentLength.
  feed.publish("1.15.0", key.sign(feed.bundle_path(), "1.15.0"), feed.bundle_url("?chunked"));
  WindowHost host({.env = {{"ZZ_TEST_HOST_UPDATE_ENDPOINT", feed.endpoint()},
                           {"ZZ_TEST_HOST_UPDATE_PUBKEY", key.pubkey()}}});
  // Without APPIMAGE the verified bundle is not installed anywhere.
  Json result = check_and_install(host);
  EXPECT_EQ(result["events"].front()["event"], "Started");
  EXPECT_TRUE(result["events"].front()["data"]["contentLength"].is_null()) << result["events"].dump();
  std::size_t received = 0;
  // Only Progress events are summed, since the order of the other events is not asserted here.
  for (const auto& e : result["events"])
    if (e["event"] == "Progress") received += e["data"]["chunkLength"].get<std::size_t>();
  EXPECT_EQ(received, bundle.size());
  // The download completes, but installing fails because APPIMAGE is not set.
  EXPECT_NE(result["answer"]["err"].get<std::string>().find("does not run from an AppImage"), std::string::npos)
      << result["answer"].dump();
}

}  // namespace
