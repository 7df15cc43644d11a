// The saved-search commands of the interface: list the current tenant's saved searches,
// store one, delete one, with a webhook event for each change. Viewers may list only.
// Each call is independent; safe to run any number at once.
#pragma once

#include "command/command.hpp"

namespace saved_searches {

app::CommandResult get_saved_searches_command(const app::Args& args, app::CommandContext& context);
// `name`, `description` (text or null), `filters` (a lead filter).
app::CommandResult create_saved_search_command(const app::Args& args, app::CommandContext& context);
// `searchId`; answers whether a saved search was deleted.
app::CommandResult delete_saved_search_command(const app::Args& args, app::CommandContext& context);

}  // namespace saved_searches
