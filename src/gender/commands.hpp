// The gender database's commands, as bodies for the command table. Each may run on any
// worker thread at once with the others.
#pragma once

#include "app/command.hpp"

namespace gender {

// The number of name mappings in the local gender database.
app::CommandResult get_gender_db_status(const app::Args& args, app::CommandContext& context);

}  // namespace gender
