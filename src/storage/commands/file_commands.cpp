/*
 * Implements the storage commands: list, upload, download, download link, delete and folder
 * creation. Most go through open, which finds the current user, checks the path and action against
 * the role's rights, reads the tenant's settings row and builds a provider, returning the first
 * failure's text. Upload does these steps itself so that a quota failure is reported even when the
 * settings row cannot be read. Upload and delete hold an object lock on the path while the object
 * and the tenant's quota counters change, so the counters track what the provider stored or
 * removed.
 */
#include "storage/commands/file_commands.hpp"

#include "command/app_state.hpp"
#include "core/byte_json.hpp"
#include "storage/access.hpp"
#include "storage/commands/content_type.hpp"
#include "storage/commands/session.hpp"
#include "storage/init.hpp"
#include "storage/object_lock.hpp"
#include "storage/paths.hpp"
#include "storage/quota.hpp"

namespace storage_commands {
namespace {

using app::CommandResult;
using core::Json;
using storage::providers::SharedStorageProvider;

// Lifetime of the link returned after an upload, and the default when a link request gives no
// expiresInSecs.
constexpr std::uint64_t kLinkSeconds = 3600;

// What the common steps give a command: the caller, its tenant's row and a provider.
struct Opened {
  StorageUser user;
  models::TenantStorageSettings settings;
  SharedStorageProvider provider;
};

// Lookup, invalid-path and access check, settings row, provider; the first failure's text.
std::expected<Opened, std::string> open(const db::AppDatabase& db, std::string_view path, std::string_view action) {
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  if (auto allowed = authorize(path, *user, action); !allowed) return std::unexpected(allowed.error());
  auto settings = settings_row(db, user->tenant_id);
  if (!settings) return std::unexpected(settings.error());
  auto provider = provider_for(*settings);
  if (!provider) return std::unexpected(provider.error());
  return Opened{std::move(*user), std::move(*settings), std::move(*provider)};
}

// The entry shown first at the root, pointing at the caller's personal folder.
models::StorageItem my_files(std::string_view user_id) {
  return {.name = "My Files",
          .path = "/" + storage::init::personal_folder(user_id),
          .type = models::StorageItemType::Folder,
          .is_personal_folder = true};
}

}  // namespace

void ensure_default_folders(const storage::providers::StorageProviderTrait& provider) {
  // A folder that cannot be created is ignored; the listing goes on with whatever exists.
  for (std::string_view folder : storage::init::kDefaultFolders)
    (void)storage::init::ensure_folder(provider, std::string(folder));
}

void ensure_user_folder(const storage::providers::StorageProviderTrait& provider, std::string_view user_id) {
  (void)storage::init::ensure_folder(provider, storage::init::personal_folder(user_id));
}

CommandResult storage_list_files(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  const std::string path = args.text("path");
  auto opened = open(db, path, "list");
  if (!opened) return std::unexpected(opened.error());
  // A NULL column reads as false too: only enabling writes the row, always as true.
  if (!opened->settings.enabled) return std::unexpected(std::string("Storage is disabled"));
  // A root listing first makes the default folders, and a listing of the root or of users makes
  // the caller's own folder, so these exist before the provider lists them.
  const std::string_view trimmed = storage::trim_slashes(path);
  const bool root = trimmed.empty();
  if (root) ensure_default_folders(*opened->provider);
  if (root || trimmed == "users") ensure_user_folder(*opened->provider, opened->user.user_id);
  auto items = opened->provider->list(path);
  if (!items) return std::unexpected("Storage list error [path=" + path + "]: " + items.error().to_string());
  // Entries the role may not read are dropped, such as another user's folder under users.
  storage::access::filter_visible_items(*items, opened->user.user_id, opened->user.role);
  // My Files is added after the filter, so the filter never removes it, and it appears only at the
  // root.
  if (root) items->insert(items->begin(), my_files(opened->user.user_id));
  Json answer = Json::array();
  for (const auto& item : *items) answer.push_back(item.to_json());
  return answer;
}

CommandResult storage_upload_file(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  const std::string path = args.text("path");
  const auto data = args.bytes("data");
  const auto size = static_cast<std::int64_t>(data.size());
  const std::string content_type = args.text("contentType");
  // The content type is checked before any lookup.
  if (auto usable = check_content_type(content_type); !usable) return std::unexpected(usable.error());
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  if (auto allowed = authorize(path, *user, "write"); !allowed) return std::unexpected(allowed.error());
  auto settings = settings_row(db, user->tenant_id);
  if (!settings) {
    // Without storage the quota still speaks first.
    if (auto fits = worded(storage::quota::check_quota_for_upload(db, user->tenant_id, size)); !fits)
      return std::unexpected(fits.error());
    return std::unexpected(settings.error());
  }
  auto provider = provider_for(*settings);
  if (!provider) return std::unexpected(provider.error());
  // From the look at the object to the recorded change, no other change of it runs.
  auto lock = storage::ObjectLock::acquire(db, user->tenant_id, path);
  if (!lock) return std::unexpected(lock.error());
  // A replaced object gives back its own bytes and stays one file.
  auto replaced = worded((*provider)->file_size(path));
  if (!replaced) return std::unexpected(replaced.error());
  // upload_delta gets the new size and the replaced object's size; its result is reserved here and
  // given back if the store fails.
  const auto delta = storage::quota::upload_delta(size, *replaced);
  if (auto reserved = worded(storage::quota::reserve_upload(db, user->tenant_id, size, delta)); !reserved)
    return std::unexpected(reserved.error());
  // On a failed store the reservation is released, so the counters match what is stored.
  if (auto stored = (*provider)->upload(path, core::as_text(data), content_type);
      !stored) {
    (void)storage::quota::release_upload(db, user->tenant_id, delta);
    return std::unexpected(storage_error_to_string(stored.error()));
  }
  auto link = worded((*provider)->get_download_url(path, kLinkSeconds));
  if (!link) return std::unexpected(link.error());
  Json answer;
  answer["path"] = path;
  answer["size_bytes"] = size;
  // An empty link becomes JSON null rather than an empty string.
  answer["download_url"] = link->empty() ? Json() : Json(*link);
  return answer;
}

CommandResult storage_download_file(const app::Args& args, app::CommandContext& context) {
  const std::string path = args.text("path");
  auto opened = open(*context.state->app_db, path, "read");
  if (!opened) return std::unexpected(opened.error());
  auto bytes = worded(opened->provider->download(path));
  if (!bytes) return std::unexpected(bytes.error());
  // The bytes go back as a JSON binary value.
  return Json::binary(std::move(*bytes));
}

CommandResult storage_get_download_url(const app::Args& args, app::CommandContext& context) {
  const std::string path = args.text("path");
  auto opened = open(*context.state->app_db, path, "read");
  if (!opened) return std::unexpected(opened.error());
  // Without expiresInSecs the link lasts 3600 seconds.
  auto link = worded(opened->provider->get_download_url(path, args.opt_u64("expiresInSecs").value_or(kLinkSeconds)));
  if (!link) return std::unexpected(link.error());
  if (link->empty()) return std::unexpected(std::string("Provider does not support download URLs"));
  return Json(*link);
}

CommandResult storage_delete(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  const std::string path = args.text("path");
  auto opened = open(db, path, "delete");
  if (!opened) return std::unexpected(opened.error());
  // Taken after open, so a caller refused by open never waits on the lock.
  auto lock = storage::ObjectLock::acquire(db, opened->user.tenant_id, path);
  if (!lock) return std::unexpected(lock.error());
  storage::providers::Removed removed;
  auto deleted = opened->provider->delete_item(path, removed);
  // What was removed before a failure is gone all the same and leaves the counters too.
  std::expected<void, std::string> recorded;
  // Nothing removed means nothing to record, and recorded stays a success.
  if (removed.bytes > 0 || removed.files > 0)
    recorded = worded(storage::quota::record_delete(db, opened->user.tenant_id, removed.bytes, removed.files));
  // The provider's failure is reported ahead of a recording failure when both happen.
  if (!deleted) return std::unexpected(storage_error_to_string(deleted.error()));
  if (!recorded) return std::unexpected(recorded.error());
  return Json();
}

CommandResult storage_create_folder(const app::Args& args, app::CommandContext& context) {
  const std::string path = args.text("path");
  auto opened = open(*context.state->app_db, path, "write");
  if (!opened) return std::unexpected(opened.error());
  // Folder creation needs the write right and does not touch the quota.
  if (auto made = worded(opened->provider->create_folder(path)); !made) return std::unexpected(made.error());
  return Json();
}

}  // namespace storage_commands
