// The e-mail commands of the interface's settings page: loading and saving the tenant's
// outgoing e-mail settings and sending the test message. Admins of the current tenant only.
// Each call works on its own; any number may run at once.
#pragma once

#include <string_view>

#include "command/command.hpp"

namespace email {

inline constexpr std::string_view kOnlyAdminsManageEmail = "Only admins can manage email settings";

// The settings with both secrets null, then "smtp_password_set" and "api_key_set".
app::CommandResult get_email_settings_command(const app::Args& args, app::CommandContext& context);
// `settings`; an empty secret keeps the stored one. Answers null.
app::CommandResult save_email_settings_command(const app::Args& args, app::CommandContext& context);
// `settings` and the optional `testRecipient`; answers true once the server took the message.
app::CommandResult test_email_connection_command(const app::Args& args, app::CommandContext& context);

}  // namespace email
