/*
 * Derives read, write and delete rights from the role and the path's top-level segment. Admins get
 * everything, and viewers may only read the root, documents and exports. Any other role reads the
 * root, documents and the users folder itself, has all rights in exports, uploads and its own
 * folder under users, and has none elsewhere. check_access maps each named action to the one right
 * it needs through a table, and filter_visible_items applies the read right to each entry.
 */
#include "storage/access.hpp"

#include <algorithm>
#include <array>

#include "storage/paths.hpp"

namespace storage::access {
namespace {

constexpr Permissions kNone{};
constexpr Permissions kRead{true, false, false};
constexpr Permissions kAll{true, true, true};

// first is the top-level segment, rest is the part after its slash, and more says whether there
// was one. Only under users does the second segment matter: "users/u1/a.txt" gives user u1 all
// rights and u2 none.
Permissions member_permissions(std::string_view first, std::string_view rest, bool more, std::string_view user_id) {
  if (first.empty() || first == "documents") return kRead;
  if (first == "exports" || first == "uploads") return kAll;
  if (first != "users") return kNone;
  if (!more) return kRead;
  // With no further slash, find gives npos and the whole rest is taken, so "users/u1" and
  // "users/u1/x" both yield "u1".
  const std::string_view second = rest.substr(0, rest.find('/'));
  return second == user_id ? kAll : kNone;
}

Permissions viewer_permissions(std::string_view first) {
  return first.empty() || first == "documents" || first == "exports" ? kRead : kNone;
}

struct ActionNeed {
  std::string_view action;
  // Pointer to the Permissions member the action requires.
  bool Permissions::*needed;
};

constexpr std::array<ActionNeed, 7> kActions{{
    {"read", &Permissions::read},
    {"list", &Permissions::read},
    {"download", &Permissions::read},
    {"write", &Permissions::write},
    {"upload", &Permissions::write},
    {"create", &Permissions::write},
    {"delete", &Permissions::delete_},
}};

}  // namespace

Permissions get_permissions(std::string_view path, std::string_view user_id, models::UserRole role) {
  if (role == models::UserRole::Admin) return kAll;
  const std::string_view trimmed = trim_slashes(path);
  const auto slash = trimmed.find('/');
  const std::string_view first = trimmed.substr(0, slash);
  if (role == models::UserRole::Viewer) return viewer_permissions(first);
  const bool more = slash != std::string_view::npos;
  return member_permissions(first, more ? trimmed.substr(slash + 1) : std::string_view(), more, user_id);
}

std::expected<Permissions, providers::StorageError> check_access(std::string_view path, std::string_view user_id,
                                                                 models::UserRole role, std::string_view action) {
  const std::string_view trimmed = trim_slashes(path);
  const Permissions granted = get_permissions(trimmed, user_id, role);
  // Matching is exact and case-sensitive; an action missing from the table fails with the same
  // permission message as a denied one.
  const auto known = std::find_if(kActions.begin(), kActions.end(), [&](const ActionNeed& a) { return a.action == action; });
  if (known != kActions.end() && granted.*(known->needed)) return granted;
  return std::unexpected(providers::StorageError::permission_denied(
      "User does not have " + std::string(action) + " permission for " + std::string(trimmed)));
}

void filter_visible_items(std::vector<models::StorageItem>& items, std::string_view user_id, models::UserRole role) {
  // Each item is judged by its own full path, not by the folder being listed.
  std::erase_if(items, [&](const models::StorageItem& item) { return !get_permissions(item.path, user_id, role).read; });
}

}  // namespace storage::access
