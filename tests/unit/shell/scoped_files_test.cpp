/*
 * Checks file operations on scope-checked paths: writing, reading, truncating, listing, stating,
 * removing, creating folders, renaming and copying. Each call takes a ScopedPath holding the full
 * path and the text shown in errors. No symlink anywhere on the path is followed, so a link placed
 * after the scope check cannot redirect a call. A failure is an error answer of the form action,
 * shown path, then the system's message.
 */
#include "shell/scoped_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "shell/bytes_codec.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace scoped = shell::scoped;
using core::Json;

class ScopedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temp folder is canonicalised because these calls refuse any link on the path, and the
    // temp directory itself may be reached through one.
    root_ = fs::canonical(folder_.path());
    fs::create_directories(root_ / "scope" / "sub");
    fs::create_directories(root_ / "outside");
    write(root_ / "outside" / "secret.txt", "secret");
    fs::create_symlink(root_ / "outside", root_ / "scope" / "door");
    fs::create_symlink(root_ / "outside" / "secret.txt", root_ / "scope" / "secret-link.txt");
  }

  // The full path is used for the operation and rel alone in error texts, as the expected messages
  // show.
  scoped::ScopedPath at(const std::string& rel) const { return {root_ / rel, rel}; }
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Turning success into <ok> makes a failed expectation print what came back.
  static std::string error_of(const app::CommandResult& result) { return result ? "<ok>" : result.error(); }

  testing_support::TempFolder folder_;
  fs::path root_;
};

TEST_F(ScopedFiles, WritesReadsAndAppendsOnThePathItself) {
  EXPECT_EQ(scoped::write_file(at("scope/a.txt"), "one", {}), Json(nullptr));
  // append adds to the existing text instead of replacing it.
  EXPECT_EQ(scoped::write_file(at("scope/a.txt"), "+two", {.append = true}), Json(nullptr));
  EXPECT_EQ(scoped::read_text_file(at("scope/a.txt")), Json("one+two"));
  EXPECT_EQ(*shell::read_bytes(*scoped::read_file(at("scope/a.txt"))), (std::vector<std::uint8_t>{'o', 'n', 'e', '+', 't', 'w', 'o'}));
  // create_new fails on an existing file with the system's File exists message.
  EXPECT_EQ(error_of(scoped::write_file(at("scope/a.txt"), "x", {.create_new = true})),
            "failed to create scope/a.txt: File exists");
  EXPECT_EQ(scoped::write_file(at("scope/a.txt"), "new", {}), Json(nullptr));
  EXPECT_EQ(read(root_ / "scope" / "a.txt"), "new");
  // Truncating to length 1 keeps only the n of new.
  EXPECT_EQ(scoped::truncate(at("scope/a.txt"), 1), Json(nullptr));
  EXPECT_EQ(read(root_ / "scope" / "a.txt"), "n");
}

TEST_F(ScopedFiles, AFolderReadIsAnErrorAnswer) {
  EXPECT_EQ(error_of(scoped::read_file(at("scope/sub"))), "failed to read scope/sub: Is a directory");
  EXPECT_EQ(error_of(scoped::read_text_file(at("scope"))), "failed to read scope: Is a directory");
  EXPECT_EQ(error_of(scoped::read_file(at("scope/none.txt"))), "failed to read scope/none.txt: No such file or directory");
}

TEST_F(ScopedFiles, NoLinkIsFollowedAnywhereOnThePath) {
  // The scope checked canonical paths, which hold no link: one found now was swapped in.
  EXPECT_EQ(error_of(scoped::read_text_file(at("scope/door/secret.txt"))),
            "failed to read scope/door/secret.txt: Not a directory");
  // A link as the last component gives Too many levels of symbolic links, while the link in the
  // middle above gave Not a directory.
  EXPECT_EQ(error_of(scoped::read_text_file(at("scope/secret-link.txt"))),
            "failed to read scope/secret-link.txt: Too many levels of symbolic links");
  EXPECT_FALSE(scoped::write_file(at("scope/door/secret.txt"), "x", {.append = true}));
  EXPECT_FALSE(scoped::write_file(at("scope/secret-link.txt"), "x", {}));
  EXPECT_FALSE(scoped::truncate(at("scope/secret-link.txt"), 0));
  EXPECT_FALSE(scoped::copy_file(at("scope/secret-link.txt"), at("scope/copy.txt")));
  EXPECT_FALSE(scoped::make_folder(at("scope/door/new"), true));
  // The file and folder outside the scope are unchanged after every refused call.
  EXPECT_EQ(read(root_ / "outside" / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(root_ / "outside" / "new"));
}

TEST_F(ScopedFiles, LinksThemselvesAreListedStatedAndRemoved) {
  Json listing = *scoped::read_dir(at("scope"));
  std::map<std::string, Json> by_name;
  for (const auto& entry : listing) by_name[entry["name"].get<std::string>()] = entry;
  // Three entries: sub, the door link and the secret-link.txt link.
  ASSERT_EQ(by_name.size(), 3u) << listing.dump();
  EXPECT_EQ(by_name["sub"], Json({{"name", "sub"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}}));
  // Listings and file_info describe the link itself, not its target.
  EXPECT_EQ(by_name["door"]["isSymlink"], true);
  EXPECT_EQ((*scoped::file_info(at("scope/secret-link.txt")))["isSymlink"], true);
  EXPECT_EQ((*scoped::file_info(at("scope/sub")))["isDirectory"], true);
  // exists sees the link itself but does not pass through it.
  EXPECT_EQ(scoped::exists(at("scope/door")), Json(true));
  EXPECT_EQ(scoped::exists(at("scope/door/secret.txt")), Json(false));

  // A recursive removal takes the links, never what they point at.
  write(root_ / "scope" / "sub" / "x.txt", "x");
  fs::create_symlink(root_ / "outside", root_ / "scope" / "sub" / "door");
  EXPECT_EQ(scoped::remove(at("scope"), true), Json(nullptr));
  // symlink_status is used so that a remaining link, dangling or not, would still count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "scope")));
  EXPECT_EQ(read(root_ / "outside" / "secret.txt"), "secret");
  // A recursive removal of a missing path succeeds; only the non-recursive one reports it.
  EXPECT_EQ(scoped::remove(at("scope"), true), Json(nullptr));  // nothing left is nothing to do
  EXPECT_EQ(error_of(scoped::remove(at("scope"), false)), "failed to remove scope: No such file or directory");
}

TEST_F(ScopedFiles, FoldersRenamesAndCopies) {
  EXPECT_EQ(scoped::make_folder(at("scope/a/b/c"), true), Json(nullptr));
  // A recursive make_folder on an existing folder succeeds again; the non-recursive one fails with
  // File exists.
  EXPECT_EQ(scoped::make_folder(at("scope/a/b/c"), true), Json(nullptr));
  EXPECT_EQ(error_of(scoped::make_folder(at("scope/a/b/c"), false)), "failed to create folder scope/a/b/c: File exists");
  EXPECT_TRUE(fs::is_directory(root_ / "scope" / "a" / "b" / "c"));
  write(root_ / "scope" / "a" / "f.txt", "content");
  fs::permissions(root_ / "scope" / "a" / "f.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(scoped::copy_file(at("scope/a/f.txt"), at("scope/g.txt")), Json(nullptr));
  EXPECT_EQ(read(root_ / "scope" / "g.txt"), "content");
  // The copy keeps the source's owner-only permissions.
  EXPECT_EQ(fs::status(root_ / "scope" / "g.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(scoped::rename(at("scope/g.txt"), at("scope/a/b/h.txt")), Json(nullptr));
  EXPECT_EQ(read(root_ / "scope" / "a" / "b" / "h.txt"), "content");
  // Copying a folder is refused with Is a directory.
  EXPECT_EQ(error_of(scoped::copy_file(at("scope/a"), at("scope/x"))), "failed to copy scope/a: Is a directory");
}

}  // namespace
