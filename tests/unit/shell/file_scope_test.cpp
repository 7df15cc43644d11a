/*
 * Checks the set of paths a page may touch: single files, folders with their direct entries, and
 * whole trees. Paths are compared after canonicalisation, so .. and symlinks cannot lead out.
 * resolve gives the canonical path a call should use, and dropped paths enter the scope only from
 * the main window.
 */
#include "shell/file_scope.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the buffer is edited through data() and then
    // read back as the path.
    std::string pattern = (fs::temp_directory_path() / "zz-scope-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::path(pattern);
    fs::create_directories(root_ / "tree" / "deep");
    fs::create_directories(root_ / "flat" / "sub");
    std::ofstream(root_ / "outside.txt") << "x";
    // tree/link.txt points out of the tree and alias points into it; the cases below rely on both.
    fs::create_symlink(root_ / "outside.txt", root_ / "tree" / "link.txt");
    fs::create_symlink(root_ / "tree", root_ / "alias");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path root_;
};

TEST_F(FileScopeTest, EmptyAtStart) {
  shell::FileScope scope;
  EXPECT_FALSE(scope.allows(at("outside.txt")));
  EXPECT_FALSE(scope.allows("/"));
}

TEST_F(FileScopeTest, FilesFoldersAndTreesMatchAfterCanonicalisation) {
  shell::FileScope scope;
  scope.allow_path(at("chosen.csv"));  // a save dialog's path need not exist yet
  scope.allow_directory(at("tree"), true);
  scope.allow_directory(at("flat"), false);
  // A non-recursive folder allows itself and its direct entries, so flat/sub passes but
  // flat/sub/a.txt does not. treehouse shares only a name prefix with tree and is refused.
  // chosen.csv/../other.csv ends at other.csv, which was never allowed.
  struct Case {
    std::string path;
    bool allowed;
  } cases[] = {
      {at("chosen.csv"), true},
      {at("tree/../chosen.csv"), true},
      {at("chosen.csv/../other.csv"), false},
      {at("chosen.csvx"), false},
      {at("tree"), true},
      {at("tree/deep/new.txt"), true},
      {at("alias/deep/new.txt"), true},     // a symlink into the tree stays inside it
      {at("tree/link.txt"), false},          // a symlink out of the tree does not
      {at("tree/../outside.txt"), false},
      {at("tree/deep/../../outside.txt"), false},
      {at("treehouse/x"), false},
      {at("flat/a.txt"), true},
      {at("flat/sub"), true},
      {at("flat/sub/a.txt"), false},
      {"chosen.csv", false},  // relative
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scope.allows(c.path), c.allowed) << c.path;
  EXPECT_EQ(shell::forbidden_path("/etc/passwd"), "forbidden path: /etc/passwd");
}

TEST_F(FileScopeTest, ResolvingGivesTheCanonicalPathAndCanKeepALastLink) {
  shell::FileScope scope;
  scope.allow_directory(at("tree"), true);
  const fs::path tree = fs::canonical(root_ / "tree");
  // With the second argument true the last component is followed, so alias resolves into the
  // canonical tree.
  EXPECT_EQ(scope.resolve(at("alias/deep/x.txt"), true), tree / "deep" / "x.txt");
  // Followed, the link leads outside; kept, it is a name inside the tree (to lstat or remove).
  EXPECT_EQ(scope.resolve(at("tree/link.txt"), true), std::nullopt);
  EXPECT_EQ(scope.resolve(at("tree/link.txt"), false), tree / "link.txt");
  EXPECT_EQ(scope.resolve(at("tree/deep/.."), false), tree);
  // An embedded NUL makes the path unresolvable; it is not cut short at the NUL, which would have
  // named the allowed tree/deep.
  EXPECT_EQ(scope.resolve(at("tree/deep") + std::string("\0/x", 3), true), std::nullopt);
}

TEST_F(FileScopeTest, OnlyTheMainWindowsDropsJoinTheScope) {
  shell::FileScope scope;
  const std::vector<std::string> dropped = {at("tree"), at("outside.txt")};
  shell::add_dropped_paths(scope, "auth-login", dropped);
  shell::add_dropped_paths(scope, "other", dropped);
  // Drops from auth-login and other windows add nothing.
  EXPECT_FALSE(scope.allows(at("tree/deep/x.txt")));
  EXPECT_FALSE(scope.allows(at("outside.txt")));
  shell::add_dropped_paths(scope, "main", dropped);
  EXPECT_TRUE(scope.allows(at("tree/deep/x.txt")));  // a folder brings everything below it
  EXPECT_TRUE(scope.allows(at("outside.txt")));
  // Only the dropped folder and file were added, so a sibling folder stays out.
  EXPECT_FALSE(scope.allows(at("flat/sub")));
}

}  // namespace
