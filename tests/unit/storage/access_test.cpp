/*
 * Checks the storage permission rules. get_permissions gives read, write and delete for a path by
 * role and caller. check_access maps an action to one of these and refuses with an exact text, and
 * filter_visible_items drops entries the caller cannot read. Paths are judged by their segments
 * after the outer slashes are removed, with the first segment choosing the area.
 */
#include "storage/access.hpp"

#include <gtest/gtest.h>

#include <string>

using models::UserRole;
using storage::access::check_access;
using storage::access::get_permissions;

namespace {

// "rwd" letters of the granted permissions, "-" for none.
std::string letters(const storage::access::Permissions& p) {
  // The letters always come in the order r, w, d, so the matrix strings compare directly.
  std::string out;
  if (p.read) out += 'r';
  if (p.write) out += 'w';
  if (p.delete_) out += 'd';
  return out.empty() ? "-" : out;
}

// One path with the expected letters for each of the three roles.
struct MatrixRow {
  const char* path;
  const char* admin;
  const char* member;
  const char* viewer;
};

// The caller is u1 in every row.
const MatrixRow kMatrix[] = {
    {"", "rwd", "r", "r"},
    {"/", "rwd", "r", "r"},
    {"//", "rwd", "r", "r"},
    {"documents", "rwd", "r", "r"},
    {"/documents/letters/a.docx", "rwd", "r", "r"},
    {"exports", "rwd", "rwd", "r"},
    {"//exports//", "rwd", "rwd", "r"},
    {"exports/2026/a.csv", "rwd", "rwd", "r"},
    {"exports/../users/u2/x", "rwd", "rwd", "r"},  // judged by its first segment
    {"uploads/a.txt", "rwd", "rwd", "-"},
    {"users", "rwd", "r", "-"},
    {"/users/", "rwd", "r", "-"},
    {"users/u1", "rwd", "rwd", "-"},
    {"users/u1/notes.txt", "rwd", "rwd", "-"},
    {"users/u2", "rwd", "-", "-"},
    {"users/u2/x", "rwd", "-", "-"},
    {"users//u1", "rwd", "-", "-"},  // empty second segment
    {"users/U1", "rwd", "-", "-"},
    {"Documents/x", "rwd", "-", "-"},
    {"other", "rwd", "-", "-"},
};

// From the rows: admins get rwd everywhere. The root and documents are read-only for members and
// viewers, and exports is writable by members and readable by viewers. uploads is writable by
// members and hidden from viewers, and users is readable by members and hidden from viewers.
// Members get rwd only under users followed by their own id. Segments match case-sensitively, an
// empty second segment matches no id, and .. is not resolved.
TEST(StorageAccess, PermissionMatrix) {
  for (const auto& row : kMatrix) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(letters(get_permissions(row.path, "u1", UserRole::Admin)), row.admin);
    EXPECT_EQ(letters(get_permissions(row.path, "u1", UserRole::Member)), row.member);
    EXPECT_EQ(letters(get_permissions(row.path, "u1", UserRole::Viewer)), row.viewer);
  }
}

struct CheckRow {
  UserRole role;
  const char* path;
  const char* action;
  const char* refusal;  // nullptr: allowed
};

const CheckRow kChecks[] = {
    {UserRole::Member, "/", "list", nullptr},
    {UserRole::Member, "", "read", nullptr},
    {UserRole::Member, "//", "write", "Permission denied: User does not have write permission for "},
    {UserRole::Viewer, "/uploads/a.txt", "upload", "Permission denied: User does not have upload permission for uploads/a.txt"},
    {UserRole::Viewer, "/uploads/a.txt", "write", "Permission denied: User does not have write permission for uploads/a.txt"},
    {UserRole::Viewer, "exports/a.csv", "download", nullptr},
    {UserRole::Viewer, "exports/a.csv", "delete", "Permission denied: User does not have delete permission for exports/a.csv"},
    {UserRole::Viewer, "users/u1", "list", "Permission denied: User does not have list permission for users/u1"},
    {UserRole::Member, "users/u1/notes.txt", "upload", nullptr},
    {UserRole::Member, "users/u1/notes.txt", "delete", nullptr},
    {UserRole::Member, "/users/u2/", "read", "Permission denied: User does not have read permission for users/u2"},
    {UserRole::Member, "documents/a", "create", "Permission denied: User does not have create permission for documents/a"},
    {UserRole::Member, "exports/new", "create", nullptr},
    {UserRole::Admin, "/", "rename", "Permission denied: User does not have rename permission for "},
    {UserRole::Admin, "/", "Read", "Permission denied: User does not have Read permission for "},
    {UserRole::Admin, "/", "move", "Permission denied: User does not have move permission for "},
    {UserRole::Admin, "Documents/x", "delete", nullptr},
};

// From the rows: list, read and download need read; write, upload and create need write; delete
// needs delete. rename, move and the upper-case Read are refused even for an admin. The refusal
// names the action as given and the path with its outer slashes removed, so / and // show as
// empty.
TEST(StorageAccess, CheckAccessAllowsOrRefusesWithTheExactText) {
  for (const auto& row : kChecks) {
    SCOPED_TRACE(std::string(row.path) + " " + row.action);
    auto result = check_access(row.path, "u1", row.role, row.action);
    if (!row.refusal) {
      ASSERT_TRUE(result.has_value()) << result.error().to_string();
      // An allowed call returns the same permissions that get_permissions gives.
      EXPECT_EQ(*result, get_permissions(row.path, "u1", row.role));
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().kind, storage::providers::StorageError::Kind::PermissionDenied);
      EXPECT_EQ(result.error().to_string(), row.refusal);
    }
  }
}

TEST(StorageAccess, FilterKeepsReadableEntriesInOrder) {
  std::vector<models::StorageItem> root;
  for (const char* name : {"documents", "exports", "uploads", "users"})
    root.push_back({name, std::string("/") + name, models::StorageItemType::Folder});
  auto names = [](const std::vector<models::StorageItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.name);
    return out;
  };
  auto for_member = root;
  storage::access::filter_visible_items(for_member, "u1", UserRole::Member);
  EXPECT_EQ(names(for_member), (std::vector<std::string>{"documents", "exports", "uploads", "users"}));
  auto for_viewer = root;
  storage::access::filter_visible_items(for_viewer, "u1", UserRole::Viewer);
  // Viewers lose uploads and users, which give them no read; the remaining entries keep their
  // input order.
  EXPECT_EQ(names(for_viewer), (std::vector<std::string>{"documents", "exports"}));

  // Judged by the entry's path, not its name.
  std::vector<models::StorageItem> personal{{"u1", "/users/u1", models::StorageItemType::Folder},
                                            {"u2", "/users/u2", models::StorageItemType::Folder}};
  // Caller u1 keeps its own folder and loses u2's.
  storage::access::filter_visible_items(personal, "u1", UserRole::Member);
  EXPECT_EQ(names(personal), (std::vector<std::string>{"u1"}));
}

}  // namespace
