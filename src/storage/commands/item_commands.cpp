/*
 * Rename, move and the export upload as commands. Rename and move share one path through relocate.
 * It gets the signed-in user and checks the source for its action. It requires the destination to
 * be non-empty, different from the source and writable. It then reads the tenant's settings row,
 * builds a fresh provider and makes sure nothing sits at the destination; only then does it run
 * the provider's own step. The export vets the content type, hands the bytes and the caller's
 * identity to the exports operation, and shapes its result into JSON.
 */
#include "storage/commands/item_commands.hpp"

#include "command/app_state.hpp"
#include "core/byte_json.hpp"
#include "storage/commands/content_type.hpp"
#include "storage/commands/session.hpp"
#include "storage/operations/exports.hpp"
#include "storage/paths.hpp"

namespace storage_commands {
namespace {

using app::CommandResult;
using core::Json;
using storage::providers::StorageError;

// The rename's destination as the provider forms it: the new name in the old path's folder.
std::string rename_destination(std::string_view old_path, const std::string& new_name) {
  // Slashes at either end are dropped first. Example: old path "/docs/a.txt" and new name "b.txt"
  // give "docs/b.txt"; old path "a.txt" has no slash, so it gives just "b.txt".
  const std::string_view trimmed = storage::trim_slashes(old_path);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return new_name;
  return std::string(trimmed.substr(0, slash)) + "/" + new_name;
}

// Moving onto an existing item would replace it without a word; refused instead.
std::expected<void, std::string> destination_free(const storage::providers::StorageProviderTrait& provider,
                                                  std::string_view destination) {
  const std::string trimmed(storage::trim_slashes(destination));
  // A failed existence check comes back as an error; it is not treated as a free destination.
  auto taken = worded(provider.exists(trimmed));
  if (!taken) return std::unexpected(taken.error());
  if (*taken) return std::unexpected(storage_error_to_string(StorageError::invalid_path(trimmed + " already exists")));
  return {};
}

// Both paths checked, then the row, a provider and a free destination; `step` moves.
template <class Step>
CommandResult relocate(const app::CommandContext& context, const std::string& source, std::string_view source_action,
                       const std::string& destination, Step step) {
  const auto& db = *context.state->app_db;
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  // The source is checked with the caller's action: write for a rename, delete for a move. This
  // happens before anything about the destination is looked at.
  if (auto allowed = authorize(source, *user, source_action); !allowed) return std::unexpected(allowed.error());
  if (storage::trim_slashes(destination).empty() || storage::trim_slashes(destination) == storage::trim_slashes(source))
    return std::unexpected(storage_error_to_string(StorageError::invalid_path("the destination must name a new item")));
  if (auto allowed = authorize(std::string(storage::trim_slashes(destination)), *user, "write"); !allowed)
    return std::unexpected(allowed.error());
  auto settings = settings_row(db, user->tenant_id);
  if (!settings) return std::unexpected(settings.error());
  auto provider = provider_for(*settings);
  if (!provider) return std::unexpected(provider.error());
  // This can only run once the provider exists, because only the provider can tell whether the
  // destination is taken.
  if (auto free = destination_free(**provider, destination); !free) return std::unexpected(free.error());
  if (auto moved = worded(step(**provider)); !moved) return std::unexpected(moved.error());
  return Json();
}

}  // namespace

CommandResult storage_rename(const app::Args& args, app::CommandContext& context) {
  const std::string old_path = args.text("oldPath");
  const std::string new_name = args.text("newName");
  if (new_name.empty())
    return std::unexpected(storage_error_to_string(StorageError::invalid_path("the new name cannot be empty")));
  // The computed destination is used only for the checks; the provider receives the bare new name
  // and forms the path itself.
  return relocate(context, old_path, "write", rename_destination(old_path, new_name),
                  [&](const auto& provider) { return provider.rename(old_path, new_name); });
}

CommandResult storage_move(const app::Args& args, app::CommandContext& context) {
  const std::string old_path = args.text("oldPath");
  const std::string new_path = args.text("newPath");
  // A move takes the item away from its old place, so the source needs delete rights rather than
  // write.
  return relocate(context, old_path, "delete", new_path,
                  [&](const auto& provider) { return provider.move_item(old_path, new_path); });
}

CommandResult storage_export_leads(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  const auto data = args.bytes("data");
  const std::string content_type = args.text("contentType");
  // The content type is refused before any database or provider call is made.
  if (auto usable = check_content_type(content_type); !usable) return std::unexpected(usable.error());
  auto result = worded(storage::operations::exports::export_to_cloud(
      db, user->tenant_id, user->user_id, user->role, args.text("filename"), core::as_text(data),
      content_type));
  if (!result) return std::unexpected(result.error());
  Json answer;
  answer["path"] = result->path;
  answer["size_bytes"] = result->size_bytes;
  // An empty link becomes null in the answer rather than an empty string.
  answer["download_url"] = result->download_url.empty() ? Json() : Json(result->download_url);
  return answer;
}

}  // namespace storage_commands
