// The AI letter commands: quota, built-in prompts and placeholders (no session needed),
// letter generation (not for viewers) and the tenant's generation history.
#pragma once

#include "command/command.hpp"

namespace ai {

app::CommandResult ai_get_quota_command(const app::Args& args, app::CommandContext& context);
app::CommandResult ai_get_placeholders_command(const app::Args& args, app::CommandContext& context);
app::CommandResult ai_get_default_prompts_command(const app::Args& args, app::CommandContext& context);
app::CommandResult ai_generate_letter_command(const app::Args& args, app::CommandContext& context);
app::CommandResult ai_get_history_command(const app::Args& args, app::CommandContext& context);
app::CommandResult ai_get_generation_command(const app::Args& args, app::CommandContext& context);

}  // namespace ai
