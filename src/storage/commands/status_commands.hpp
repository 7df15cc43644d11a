// The storage status and quota that the interface shows, and switching storage on for the
// current tenant (admins only, when the plan includes it). Each call is independent; safe
// to run any number at once.
#pragma once

#include "command/command.hpp"

namespace storage_commands {

// Answers the StorageStatusResponse.
app::CommandResult storage_get_status(const app::Args& args, app::CommandContext& context);
// Answers the StorageQuotaResponse (also for a tenant whose storage is not enabled).
app::CommandResult storage_get_quota(const app::Args& args, app::CommandContext& context);
// Writes the settings row, lays out the default folders and the caller's personal folder,
// then answers as storage_get_status.
app::CommandResult storage_enable(const app::Args& args, app::CommandContext& context);

}  // namespace storage_commands
