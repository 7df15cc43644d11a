// The presort commands that change nothing: the current tenant's presort allowance and the
// preview of a presort of selected claimed leads. Open to every role; safe from any thread.
#pragma once

#include "command/command.hpp"

namespace presort {

app::CommandResult get_presort_quota(const app::Args& args, app::CommandContext& context);
app::CommandResult preview_presort(const app::Args& args, app::CommandContext& context);

}  // namespace presort
