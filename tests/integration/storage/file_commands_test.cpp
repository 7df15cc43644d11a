// The file commands through the command harness, signed in via the local identity provider,
// against the local object store: listings by role, uploads within and past the quota,
// downloads and links, deletions and the usage counters they leave.
#include <gtest/gtest.h>

#include <set>

#include "core/base64.hpp"
#include "core/http_client.hpp"
#include "support/s3_peer.hpp"
#include "support/storage_harness.hpp"

namespace {

using core::Json;
using testing_support::StorageHarness;
using Usage = std::pair<std::int64_t, std::int64_t>;

// Each test gets a fresh StorageHarness from SetUp after ZZ_REQUIRE_IDP; no test enables storage
// until it needs to.
class StorageFileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    h = std::make_unique<StorageHarness>();
  }
  // Flattens a listing into "type path" strings and keeps the server's order, so the tests can
  // compare order as well.
  std::vector<std::string> listing(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& item : h->ok("storage_list_files", {{"path", path}}))
      out.push_back(item["type"].get<std::string>() + " " + item["path"].get<std::string>());
    return out;
  }

  std::unique_ptr<StorageHarness> h;
};

TEST_F(StorageFileCommands, TheRootListingShowsMyFilesFirstAndWhatTheRoleMayRead) {
  h->enable();
  // Listing paths begin with a slash even where commands are given without one.
  const std::string mine = "folder /users/" + h->user_id;
  const Json root = h->ok("storage_list_files", {{"path", "/"}});
  ASSERT_FALSE(root.empty());
  // The personal folder comes first, named "My Files", with null size and time, and flagged
  // personal rather than default.
  EXPECT_EQ(root[0], Json::parse(R"({"name":"My Files","path":"/users/)" + h->user_id +
                                 R"(","type":"folder","size":null,"modified_at":null,"is_default_folder":false,)"
                                 R"("is_personal_folder":true})"));
  // The personal folder comes first, then the default folders in name order; "" and "//" list the
  // root just as "/" does.
  const std::vector<std::string> all{mine, "folder /documents", "folder /exports", "folder /uploads", "folder /users"};
  EXPECT_EQ(listing(""), all);
  EXPECT_EQ(listing("//"), all);
  h->set_role("member");
  EXPECT_EQ(listing("/"), all);
  h->set_role("viewer");
  // A viewer sees only documents and exports beside its own folder, and is still refused a listing
  // of that folder.
  EXPECT_EQ(listing("/"), (std::vector<std::string>{mine, "folder /documents", "folder /exports"}));
  EXPECT_EQ(h->err("storage_list_files", {{"path", "/users/" + h->user_id}}),
            "Permission denied: User does not have list permission for users/" + h->user_id);

  // A personal folder that is gone comes back with the next listing of users.
  h->set_role("admin");
  ASSERT_TRUE(h->ok("storage_delete", {{"path", "users/" + h->user_id}}).is_null());
  // Listing users brings the deleted personal folder back; "Users" differs only in case and lists
  // nothing, so paths are case-sensitive.
  EXPECT_EQ(listing("users"), (std::vector<std::string>{mine}));
  EXPECT_EQ(listing("Users"), (std::vector<std::string>{}));
}

TEST_F(StorageFileCommands, WithoutARowEveryCommandSaysNotEnabledAndADisabledRowStopsOnlyTheListing) {
  // The plan allows 1 MiB, but no settings row exists yet.
  h->set_plan(true, 1);
  for (const auto& [cmd, args] : testing_support::path_command_calls())
    EXPECT_EQ(h->err(cmd, args), "Storage not enabled") << cmd;
  EXPECT_EQ(h->upload("uploads/a", "abc")["err"], "Storage not enabled");
  // At 1048576 bytes used (1.0 MB of a 1.0 MB limit) an upload gets the quota refusal instead of
  // "not enabled", so for uploads the quota is checked first.
  h->set_usage(1048576, 1);
  EXPECT_EQ(h->upload("uploads/a", "abc")["err"],
            "Storage quota exceeded. Using 1.0 MB of 1.0 MB, cannot upload 3 B more.");

  h->enable(1);
  h->set_usage(0, 0);
  // Only the listing checks the row's enabled flag; uploads, downloads, folders, renames and
  // deletes all go on working.
  h->databases.app.exec("UPDATE tenant_storage_settings SET enabled = false WHERE tenant_id = $1", {h->tenant_id});
  EXPECT_EQ(h->err("storage_list_files", {{"path", "/"}}), "Storage is disabled");
  EXPECT_TRUE(h->upload("uploads/a", "abc").contains("ok"));
  EXPECT_EQ(testing_support::json_bytes(h->ok("storage_download_file", {{"path", "uploads/a"}})), "abc");
  EXPECT_TRUE(h->ok("storage_create_folder", {{"path", "uploads/f"}}).is_null());
  EXPECT_TRUE(h->ok("storage_rename", {{"oldPath", "uploads/a"}, {"newName", "b"}}).is_null());
  EXPECT_TRUE(h->ok("storage_delete", {{"path", "uploads/b"}}).is_null());
  // The usage reset just above, then upload, rename and delete, leave the counters back at zero.
  EXPECT_EQ(h->usage(), (Usage{0, 0}));
}

TEST_F(StorageFileCommands, UploadsFitTheQuotaToTheByteAndALinkFetchesTheBytes) {
  h->enable(1);  // 1 MiB
  // The length is given because the text contains a NUL; the bytes cover 0, 1, 0xfe and 0xff.
  const std::string bytes("\x00\x01\xfe\xff payload", 12);
  // The answer keeps the leading slash and the space in the path as they were given.
  const Json answer = h->upload("/uploads/a b.bin", bytes, "application/octet-stream")["ok"];
  EXPECT_EQ(answer["path"], "/uploads/a b.bin");
  EXPECT_EQ(answer["size_bytes"], 12);
  core::HttpClient http;
  // The download_url in the upload's answer can be fetched directly from the store.
  auto fetched = http.get(answer["download_url"].get<std::string>());
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(fetched->status, 200);
  EXPECT_EQ(fetched->body, bytes);
  auto linked = http.get(h->ok("storage_get_download_url", {{"path", "uploads/a b.bin"}, {"expiresInSecs", 60}}));
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ(linked->body, bytes);
  // 604800 seconds is one week, so 604801 is the first value refused.
  EXPECT_EQ(h->err("storage_get_download_url", {{"path", "uploads/a b.bin"}, {"expiresInSecs", 604801}}),
            "Storage error: `expires_in` must be no longer than one week");
  EXPECT_EQ(h->usage(), (Usage{12, 1}));

  h->set_usage(1048576 - 100, 1);
  // 1048476 + 100 = 1048576 exactly fills the quota, and that is allowed.
  EXPECT_TRUE(h->upload("uploads/fits", std::string(100, 'x')).contains("ok"));
  // Once the use equals the limit, even an empty upload is refused.
  EXPECT_EQ(h->upload("uploads/empty", "")["err"], "Storage quota exceeded. Using 1.0 MB of 1.0 MB, cannot upload 0 B more.");
  h->set_usage(1048576 - 100, 1);
  // 1048476 + 101 goes one byte over the limit; 1048476 / 1024 shows as 1023.9 KB.
  EXPECT_EQ(h->upload("uploads/over", std::string(101, 'x'))["err"],
            "Storage quota exceeded. Using 1023.9 KB of 1.0 MB, cannot upload 101 B more.");
  // A refused upload changes neither counter and stores no object.
  EXPECT_EQ(h->usage(), (Usage{1048576 - 100, 1}));
  EXPECT_EQ(h->err("storage_download_file", {{"path", "uploads/over"}}), "File not found: uploads/over");

  h->set_role("viewer");
  EXPECT_EQ(h->upload("/uploads/a.txt", "x")["err"], "Permission denied: User does not have write permission for uploads/a.txt");
  // The ".." path fails as an invalid path even for a viewer, so paths are checked before
  // permission.
  EXPECT_EQ(h->upload("uploads/../exports/a.txt", "x")["err"],
            "Invalid path: \".\" and \"..\" segments are not allowed");
}

TEST_F(StorageFileCommands, BytesTravelAsBase64BothWaysAndListsOfNumbersStillRead) {
  h->enable(1);
  std::string every;
  // 769 bytes: every byte value three times, plus one more.
  for (int i = 0; i < 256 * 3 + 1; ++i) every.push_back(static_cast<char>(i % 256));
  const Json compact = {{"__zizivido_bytes__", core::encode_base64({reinterpret_cast<const std::uint8_t*>(every.data()), every.size()})}};
  EXPECT_EQ(h->ok("storage_upload_file", {{"path", "uploads/c.bin"}, {"data", compact}, {"contentType", "application/octet-stream"}})["size_bytes"],
            every.size());
  // This helper sends the bytes as a JSON list of numbers rather than in the compact form.
  EXPECT_TRUE(h->upload("uploads/n.bin", every).contains("ok"));  // a list of numbers
  for (const char* path : {"uploads/c.bin", "uploads/n.bin"}) {
    const Json answer = h->ok("storage_download_file", {{"path", path}});
    // Downloads always answer in the compact base64 form, whichever form the upload used.
    EXPECT_EQ(answer, compact) << path;  // one text, no list of numbers
  }
  // 2 × 769 = 1538 bytes in 2 files.
  EXPECT_EQ(h->usage(), (Usage{2 * static_cast<std::int64_t>(every.size()), 2}));
  // Text that is no base64 is refused as before and nothing is stored.
  EXPECT_EQ(h->err("storage_upload_file", {{"path", "uploads/bad.bin"}, {"data", {{"__zizivido_bytes__", "no base64!"}}},
                                          {"contentType", "text/plain"}}),
            "invalid args `data` for command `storage_upload_file`: invalid type: map, expected a sequence");
  EXPECT_EQ(h->err("storage_download_file", {{"path", "uploads/bad.bin"}}), "File not found: uploads/bad.bin");
}

TEST_F(StorageFileCommands, AContentTypeHoldingALineBreakIsRefusedBeforeAnyRequest) {
  h->enable(1);
  // (A NUL character is refused with the other texts of the arguments.)
  const std::vector<std::string> refused = {"text/plain\r\nX-Amz-Meta-Evil: 1", "text/plain\r\n\r\nGET /evil HTTP/1.1",
                                            "text/plain\nX: 1", "text/plain\rX: 1"};
  // PUT log and counters are saved first to show that nothing reaches the store.
  const auto puts_before = h->requests("PUT");
  const Usage usage_before = h->usage();
  for (const auto& type : refused) {
    EXPECT_EQ(h->upload("uploads/ct", "x", type)["err"], "Invalid content type: it holds a CR, LF or NUL character");
    // The export command runs the same content-type check as the upload.
    EXPECT_EQ(h->err("storage_export_leads", {{"filename", "leads.csv"}, {"data", testing_support::byte_json("a,b\n")},
                                              {"contentType", type}}),
              "Invalid content type: it holds a CR, LF or NUL character");
  }
  EXPECT_EQ(h->requests("PUT"), puts_before);
  EXPECT_EQ(h->usage(), usage_before);
  // Parameters after ';' are allowed, and exactly one PUT then follows.
  EXPECT_TRUE(h->upload("uploads/ct", "x", "text/plain; charset=utf-8").contains("ok"));
  EXPECT_EQ(h->requests("PUT").size(), puts_before.size() + 1);
}

TEST_F(StorageFileCommands, AnOverwriteCountsOnlyTheDifferenceAndNoFile) {
  h->enable(1);
  ASSERT_TRUE(h->upload("uploads/a.txt", std::string(10, 'a')).contains("ok"));
  // Replacing 10 bytes with 25 counts only the 15-byte difference, and the file count stays at 1.
  ASSERT_TRUE(h->upload("uploads/a.txt", std::string(25, 'b')).contains("ok"));
  EXPECT_EQ(h->usage(), (Usage{25, 1}));
  ASSERT_TRUE(h->upload("uploads/a.txt", std::string(4, 'c')).contains("ok"));
  // A smaller replacement lowers the use, here by 21.
  EXPECT_EQ(h->usage(), (Usage{4, 1}));
  EXPECT_EQ(testing_support::json_bytes(h->ok("storage_download_file", {{"path", "uploads/a.txt"}})), "cccc");

  // At the limit a replacement that does not grow still goes through.
  h->set_usage(1048576, 1);
  // The replacement shrinks the use by 2, so it passes even with the use sitting at the limit.
  EXPECT_TRUE(h->upload("uploads/a.txt", "dd").contains("ok"));
  EXPECT_EQ(h->usage(), (Usage{1048574, 1}));
}

TEST_F(StorageFileCommands, DeletingTakesOffWhatWasReallyRemoved) {
  h->enable(1);
  ASSERT_TRUE(h->upload("uploads/f/a.txt", std::string(100, 'a')).contains("ok"));
  ASSERT_TRUE(h->upload("uploads/f/sub/b.txt", std::string(50, 'b')).contains("ok"));
  ASSERT_TRUE(h->upload("uploads/f/empty.txt", "").contains("ok"));
  ASSERT_TRUE(h->upload("uploads/keep.txt", std::string(7, 'k')).contains("ok"));
  ASSERT_TRUE(h->ok("storage_create_folder", {{"path", "uploads/f/marker"}}).is_null());
  // 100 + 50 + 0 + 7 = 157 bytes in 4 files: the empty file counts as a file, and the folder
  // marker counts as neither.
  EXPECT_EQ(h->usage(), (Usage{157, 4}));

  ASSERT_TRUE(h->ok("storage_delete", {{"path", "/uploads/f"}}).is_null());
  // 157 - 150 = 7 bytes, with the three files under f taken off the count.
  EXPECT_EQ(h->usage(), (Usage{7, 1}));
  EXPECT_EQ(listing("uploads"), (std::vector<std::string>{"file /uploads/keep.txt"}));
  // Deleting a path that does not exist succeeds and leaves the counters as they were.
  ASSERT_TRUE(h->ok("storage_delete", {{"path", "uploads/nothing-here"}}).is_null());
  EXPECT_EQ(h->usage(), (Usage{7, 1}));
  // A default folder cannot be deleted, so the counters stay.
  EXPECT_EQ(h->err("storage_delete", {{"path", "/uploads"}}), "Cannot delete default folder: uploads");
  EXPECT_EQ(h->usage(), (Usage{7, 1}));
}

TEST_F(StorageFileCommands, DeletingAFolderOfMoreThanOnePageTakesOffEveryObject) {
  // A nullopt limit gives no quota, so the bulk objects below can never be refused.
  h->enable(std::nullopt);
  // 1,001 files stored beside the commands, counted as their uploads would have been.
  ASSERT_NO_FATAL_FAILURE(testing_support::S3Peer::upload_many(
      testing_support::S3Peer::config(h->tenant_id), 1001, [](int i) { return "uploads/big/" + std::to_string(i) + ".txt"; },
      "12345", "text/plain"));
  ASSERT_TRUE(h->upload("uploads/small.txt", "xy").contains("ok"));
  // Counters are set by hand: 1001 × 5 + 2 = 5007 bytes in 1002 files.
  h->set_usage(1001 * 5 + 2, 1002);
  ASSERT_TRUE(h->ok("storage_delete", {{"path", "uploads/big"}}).is_null());
  // Only small.txt's 2 bytes and 1 file remain, so objects from past the first page were counted
  // off as well.
  EXPECT_EQ(h->usage(), (Usage{2, 1}));
}

TEST_F(StorageFileCommands, ConcurrentUploadsNearTheQuotaNeverPassItTogether) {
  h->enable(1);
  // 500 bytes are left: room for exactly five of the ten 100-byte uploads.
  h->set_usage(1048576 - 5 * 100, 0);
  std::vector<long> ids;
  // All ten are sent before any answer is awaited, so they run at the same time.
  for (int i = 0; i < 10; ++i)
    ids.push_back(h->harness->send("storage_upload_file", {{"path", "uploads/c" + std::to_string(i)},
                                                          {"data", testing_support::byte_json(std::string(100, 'c'))},
                                                          {"contentType", "text/plain"}}));
  int stored = 0;
  std::set<std::string> refusals;
  for (long id : ids) {
    const Json answer = h->harness->wait_answer(id);
    if (answer.contains("ok")) ++stored;
    else refusals.insert(answer["err"].get<std::string>());
  }
  // Exactly five succeed, and every refusal has the same text.
  EXPECT_EQ(stored, 5);
  EXPECT_EQ(refusals, (std::set<std::string>{"Storage quota exceeded. Using 1.0 MB of 1.0 MB, cannot upload 100 B more."}));
  // The use ends exactly at the limit, never past it.
  EXPECT_EQ(h->usage(), (Usage{1048576, 5}));
}

// Changes of one object at once each see the object as the one before left it, so the
// counters stay equal to what is stored after every burst.
TEST_F(StorageFileCommands, BurstsOfUploadsAndDeletesOfOneObjectCountItOnce) {
  // A 1 MiB limit is far more than these uploads use, so only their racing is under test.
  h->enable(1);
  const std::string path = "uploads/same.txt";
  for (int round = 0; round < 3; ++round) {
    std::vector<long> uploads;
    // Six uploads of 10 to 15 bytes of different letters race for one path; whichever finishes
    // last decides the content.
    for (int i = 0; i < 6; ++i)
      uploads.push_back(h->harness->send("storage_upload_file",
                                         {{"path", path},
                                          {"data", testing_support::byte_json(std::string(10 + i, 'a' + i))},
                                          {"contentType", "text/plain"}}));
    for (long id : uploads) {
      const Json answer = h->harness->wait_answer(id);
      ASSERT_TRUE(answer.contains("ok")) << "round " << round << ": " << answer.dump();
    }
    const std::string stored = testing_support::json_bytes(h->ok("storage_download_file", {{"path", path}}));
    // The counters must equal the size actually stored, not a sum over the uploads.
    EXPECT_EQ(h->usage(), (Usage{static_cast<std::int64_t>(stored.size()), 1})) << "round " << round;

    std::vector<long> deletes;
    // Four deletes race for the same object, and each must succeed.
    for (int i = 0; i < 4; ++i) deletes.push_back(h->harness->send("storage_delete", {{"path", path}}));
    for (long id : deletes) {
      const Json answer = h->harness->wait_answer(id);
      ASSERT_TRUE(answer.contains("ok")) << "round " << round << ": " << answer.dump();
    }
    // After the deletes the counters are back to zero in every round.
    EXPECT_EQ(h->usage(), (Usage{0, 0})) << "round " << round;
  }
  // No lock rows are left behind once the bursts are over.
  EXPECT_EQ(h->databases.app.scalar("SELECT COUNT(*) FROM storage_object_locks"), "0");
}

TEST_F(StorageFileCommands, UsageCountersHoldMoreThanTwoGibibytes) {
  h->enable(4096);
  // 3000000000 is above the 32-bit signed maximum of 2147483647.
  h->set_usage(3000000000, 2);
  ASSERT_TRUE(h->upload("uploads/a.txt", "0123456789").contains("ok"));
  EXPECT_EQ(h->usage(), (Usage{3000000010, 3}));
  // 3000000010 / 1024³ ≈ 2.79, shown as "2.8 GB".
  EXPECT_EQ(h->ok("storage_get_status")["used_formatted"], "2.8 GB");
}

}  // namespace
