// Rename, move and the export upload through the command harness, signed in via the local
// identity provider, against the local object store: permission texts on both paths, the
// refused destinations, and the stored names of exports.
#include <gtest/gtest.h>

#include <re2/re2.h>

#include <set>
#include <thread>

#include "core/http_client.hpp"
#include "storage/operations/exports.hpp"
#include "support/fresh_app_database.hpp"
#include "support/storage_harness.hpp"

namespace {

using core::Json;
using testing_support::byte_json;
using testing_support::json_bytes;
using testing_support::StorageHarness;

// SetUp enables storage with the default limit, so every test starts with the folders laid out.
class StorageItemCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    h = std::make_unique<StorageHarness>();
    h->enable();
  }
  std::string read(const std::string& path) { return json_bytes(h->ok("storage_download_file", {{"path", path}})); }
  // rename and move return the whole answer, so a test can check either its ok or its err.
  Json rename(const std::string& from, const std::string& name) {
    return h->harness->call("storage_rename", {{"oldPath", from}, {"newName", name}});
  }
  Json move(const std::string& from, const std::string& to) {
    return h->harness->call("storage_move", {{"oldPath", from}, {"newPath", to}});
  }
  // Exports default to the 4 bytes "a,b\n", which the quota refusal below relies on.
  Json export_file(const std::string& name, const std::string& bytes = "a,b\n") {
    return h->harness->call("storage_export_leads",
                            {{"filename", name}, {"data", byte_json(bytes)}, {"contentType", "text/csv"}});
  }

  std::unique_ptr<StorageHarness> h;
};

TEST_F(StorageItemCommands, RenameKeepsTheFolderAndMoveGoesAnywhereWritable) {
  ASSERT_TRUE(h->upload("exports/old.csv", "old").contains("ok"));
  EXPECT_TRUE(rename("/exports/old.csv", "new.csv")["ok"].is_null());
  EXPECT_EQ(read("exports/new.csv"), "old");
  EXPECT_EQ(h->err("storage_download_file", {{"path", "exports/old.csv"}}), "File not found: exports/old.csv");
  // A new name that contains a slash puts the file in a subfolder of the same folder.
  EXPECT_TRUE(rename("exports/new.csv", "sub/new.csv")["ok"].is_null());
  EXPECT_EQ(read("exports/sub/new.csv"), "old");
  // Move may cross default folders as long as both paths may be written.
  EXPECT_TRUE(move("exports/sub/new.csv", "uploads/moved.csv")["ok"].is_null());
  EXPECT_EQ(read("uploads/moved.csv"), "old");
  // Rename and move do not duplicate the count: 3 bytes in 1 file.
  EXPECT_EQ(h->usage(), (std::pair<std::int64_t, std::int64_t>{3, 1}));
  EXPECT_EQ(move("uploads/missing.csv", "uploads/x.csv")["err"], "File not found: uploads/missing.csv");

  // Nothing is replaced or lost: an occupied destination, an empty name and the item itself.
  ASSERT_TRUE(h->upload("uploads/other.csv", "other").contains("ok"));
  EXPECT_EQ(move("uploads/moved.csv", "uploads/other.csv")["err"], "Invalid path: uploads/other.csv already exists");
  EXPECT_EQ(rename("uploads/moved.csv", "other.csv")["err"], "Invalid path: uploads/other.csv already exists");
  EXPECT_EQ(rename("uploads/moved.csv", "")["err"], "Invalid path: the new name cannot be empty");
  // A trailing slash leaves the destination the same as the item itself, so it is refused.
  EXPECT_EQ(move("uploads/moved.csv", "/uploads/moved.csv/")["err"],
            "Invalid path: the destination must name a new item");
  EXPECT_EQ(rename("uploads/moved.csv", "..")["err"], "Invalid path: \".\" and \"..\" segments are not allowed");
  // The refused calls left both files as they were.
  EXPECT_EQ(read("uploads/moved.csv"), "old");
  EXPECT_EQ(read("uploads/other.csv"), "other");
}

TEST_F(StorageItemCommands, RenameAndMoveNeedTheirRightsOnBothPaths) {
  ASSERT_TRUE(h->upload("uploads/a.pdf", "a").contains("ok"));
  ASSERT_TRUE(h->upload("documents/a.pdf", "d").contains("ok"));
  h->set_role("member");
  // A member lacks write rights on documents and delete rights there; the source's trailing slash
  // is dropped in the message.
  const std::pair<Json, std::string> refusals[] = {
      {rename("uploads", "documents"), "Permission denied: User does not have write permission for documents"},
      {rename("documents/a.pdf", "b.pdf"), "Permission denied: User does not have write permission for documents/a.pdf"},
      {move("uploads/a.pdf", "documents/a.pdf"),
       "Permission denied: User does not have write permission for documents/a.pdf"},
      {move("/documents/a.pdf/", "uploads/b.pdf"),
       "Permission denied: User does not have delete permission for documents/a.pdf"},
  };
  // value with the "<ok>" default turns a success into a visible mismatch instead of a missing
  // key.
  for (const auto& [answer, text] : refusals) EXPECT_EQ(answer.value("err", "<ok>"), text);
  // A member may move from uploads into its own personal folder.
  EXPECT_TRUE(move("uploads/a.pdf", "users/" + h->user_id + "/a.pdf")["ok"].is_null());
  EXPECT_EQ(read("users/" + h->user_id + "/a.pdf"), "a");
  EXPECT_EQ(read("documents/a.pdf"), "d");
}

TEST_F(StorageItemCommands, ExportsAreStampedCheckedAndNeverOverwriteEachOther) {
  // Spaces and tabs around the name are trimmed, and the name gets a YYYYMMDD_HHMMSS stamp in
  // front.
  const Json stored = export_file("  report.csv \t", "x,y\n1,2\n")["ok"];
  EXPECT_TRUE(RE2::FullMatch(stored["path"].get<std::string>(), R"(exports/\d{8}_\d{6}_report\.csv)")) << stored;
  EXPECT_EQ(stored["size_bytes"], 8);
  EXPECT_EQ(read(stored["path"]), "x,y\n1,2\n");
  EXPECT_EQ(h->usage(), (std::pair<std::int64_t, std::int64_t>{8, 1}));

  // The doubled dot in "report..csv" is refused with the same text as a separator.
  const std::pair<std::string, std::string> names[] = {
      {" ", "Invalid path: Filename cannot be empty"},
      {"a/b.csv", "Invalid path: Filename cannot contain path separators"},
      {"a\\b.csv", "Invalid path: Filename cannot contain path separators"},
      {"report..csv", "Invalid path: Filename cannot contain path separators"},
      {std::string(256, 'n'), "Invalid path: Filename too long (max 255 characters)"},
  };
  for (const auto& [name, text] : names) EXPECT_EQ(export_file(name).value("err", "<ok>"), text) << name;
  // Two bytes a character (the local store keeps each key as a file name of at most 255 bytes).
  std::string wide;
  // 100 two-byte characters; with the 16-character stamp and ".csv" the stored name comes to 220
  // bytes, within 255.
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  const Json accented = export_file(wide + ".csv");
  EXPECT_TRUE(accented.contains("ok")) << accented;

  h->set_role("viewer");
  const std::string refused = export_file("v.csv").value("err", "");
  // The refusal names the stamped path, so stamping comes before the permission check.
  EXPECT_TRUE(RE2::FullMatch(refused, R"(Permission denied: User does not have write permission for exports/\d{8}_\d{6}_v\.csv)"))
      << refused;
  h->set_role("member");
  EXPECT_TRUE(export_file("m.csv").contains("ok"));

  h->set_plan(true, 1);
  // At 1048576 used of 1 MiB, the 4-byte export is refused.
  h->set_usage(1048576, 3);
  EXPECT_EQ(export_file("full.csv").value("err", ""),
            "Storage quota exceeded. Using 1.0 MB of 1.0 MB, cannot upload 4 B more.");
  h->databases.app.exec("UPDATE tenant_storage_settings SET enabled = false WHERE tenant_id = $1", {h->tenant_id});
  // Exports word these errors as configuration errors, unlike the file commands.
  EXPECT_EQ(export_file("off.csv").value("err", ""), "Configuration error: Storage is disabled for this tenant");
  h->databases.app.exec("DELETE FROM tenant_storage_settings WHERE tenant_id = $1", {h->tenant_id});
  EXPECT_EQ(export_file("none.csv").value("err", ""), "Configuration error: Storage not enabled for this tenant");
}

TEST_F(StorageItemCommands, ExportsInTheSameSecondKeepEveryFile) {
  namespace exports = storage::operations::exports;
  // Calls the export operation directly, against the harness's app database, so the time can be
  // fixed.
  const db::AppDatabase db = testing_support::connect_app_database(h->databases.app);
  // A fixed instant, so every export gets the same stamp that the expected paths show.
  const auto second = std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + std::chrono::hours{3};
  auto export_at = [&](const std::string& bytes) {
    return exports::export_to_cloud_at(db, h->tenant_id, h->user_id, models::UserRole::Admin, "same.csv", bytes,
                                       "text/csv", second);
  };
  auto first = export_at("first");
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  EXPECT_EQ(first->path, "exports/20260102_030000_same.csv");
  EXPECT_EQ(first->filename, "20260102_030000_same.csv");

  // Each slot stays empty when its export fails; an empty path then makes its read fail.
  std::vector<exports::ExportResult> later(6);
  std::vector<std::thread> threads;
  // Six threads race with the first export for the same stamped name.
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&, i] {
      auto result = export_at("later " + std::to_string(i));
      if (result) later[i] = *result;
    });
  for (auto& thread : threads) thread.join();
  std::set<std::string> paths{first->path};
  for (int i = 0; i < 6; ++i) {
    paths.insert(later[i].path);
    EXPECT_EQ(read(later[i].path), "later " + std::to_string(i));
  }
  // Seven different paths: no export overwrote another.
  EXPECT_EQ(paths.size(), 7u);
  // A collision adds "_2" before the extension.
  EXPECT_TRUE(paths.contains("exports/20260102_030000_same_2.csv"));
  EXPECT_EQ(read(first->path), "first");
  // All seven are counted as files.
  EXPECT_EQ(h->usage().second, 7);

  // The link of a result downloads the file.
  core::HttpClient http;
  // The download_url in the operation's result fetches the stored bytes.
  auto fetched = http.get(first->download_url);
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(fetched->body, "first");
}

}  // namespace
