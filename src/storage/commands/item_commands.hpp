// Renaming and moving a stored item, and the export upload as a command that takes the
// file's bytes from the caller. Each checks the caller's rights on both paths first and
// answers the interface's error texts. Each call is independent; safe to run at once.
#pragma once

#include "command/command.hpp"

namespace storage_commands {

// `oldPath`, `newName` (placed in the item's folder). Answers null.
app::CommandResult storage_rename(const app::Args& args, app::CommandContext& context);
// `oldPath`, `newPath`. Answers null.
app::CommandResult storage_move(const app::Args& args, app::CommandContext& context);
// `filename`, `data` (bytes), `contentType`. Answers path, size_bytes and download_url.
app::CommandResult storage_export_leads(const app::Args& args, app::CommandContext& context);

}  // namespace storage_commands
