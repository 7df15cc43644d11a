// The file browser's commands on the current tenant's cloud storage: list a folder (keeping
// the default and personal folders in place), upload within the quota, download, link,
// delete and create folders. Each checks the caller's rights on the path first and answers
// the interface's error texts. Each call is independent; safe to run any number at once.
#pragma once

#include <string_view>

#include "command/command.hpp"
#include "storage/providers/storage_provider_trait.hpp"

namespace storage_commands {

// `path`. Answers the entries; a root listing starts with the caller's "My Files".
app::CommandResult storage_list_files(const app::Args& args, app::CommandContext& context);
// `path`, `data` (bytes), `contentType`. Answers path, size_bytes and a one-hour download_url.
app::CommandResult storage_upload_file(const app::Args& args, app::CommandContext& context);
// `path`. Answers the file's bytes.
app::CommandResult storage_download_file(const app::Args& args, app::CommandContext& context);
// `path`, `expiresInSecs` (absent or null: 3600). Answers the link.
app::CommandResult storage_get_download_url(const app::Args& args, app::CommandContext& context);
// `path`. Answers null; the usage loses what was removed.
app::CommandResult storage_delete(const app::Args& args, app::CommandContext& context);
// `path`. Answers null.
app::CommandResult storage_create_folder(const app::Args& args, app::CommandContext& context);

// The default folders, in order, created where missing; every failure is dropped.
void ensure_default_folders(const storage::providers::StorageProviderTrait& provider);
// The user's personal folder, created when missing; a failure is dropped.
void ensure_user_folder(const storage::providers::StorageProviderTrait& provider, std::string_view user_id);

}  // namespace storage_commands
