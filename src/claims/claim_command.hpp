// The command that claims court-record leads for the current tenant and tells the tenant's
// webhooks which leads were claimed. Each call is independent; safe to run any number at once.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "command/command.hpp"
#include "models/claimed_lead.hpp"

namespace claims {

// `leadIds`: court-record lead ids. Answers the new claims, or an error text.
app::CommandResult claim_leads_command(const app::Args& args, app::CommandContext& context);

// claim_within_limits for the tenant and user, then the "lead_claimed" webhooks of what was
// inserted: the claiming of every command that claims leads.
std::expected<std::vector<models::ClaimedLead>, std::string> claim_and_notify(const app::AppState& state,
                                                                              std::string_view tenant_id,
                                                                              std::string_view user_id,
                                                                              const std::vector<std::int64_t>& lead_ids);

}  // namespace claims
