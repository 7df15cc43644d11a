// The gender database's commands, as bodies for the command table. Each may run on any
// worker thread at once with the others.
#pragma once

#include "command/command.hpp"

namespace gender {

// The number of name mappings in the local gender database.
app::CommandResult get_gender_db_status(const app::Args& args, app::CommandContext& context);

// Copies the application database's name list into the local file; answers the number of
// mappings copied. Needs a signed-in session.
app::CommandResult sync_gender_data(const app::Args& args, app::CommandContext& context);

// Imports the CSV file at `csvPath` into the application database's name list; developers
// only. Answers "Successfully uploaded N gender mappings".
app::CommandResult dev_upload_gender_csv(const app::Args& args, app::CommandContext& context);

}  // namespace gender
