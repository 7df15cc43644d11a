#include "validation/commands.hpp"

#include "app/app_state.hpp"
#include "validation/validate_address.hpp"

namespace validation {

app::CommandResult validate_address_command(const app::Args& args, app::CommandContext& context) {
  auto result = validate_address(*context.state->app_db, *context.state->leads_db, args.text("claimedLeadId"));
  if (!result) return std::unexpected(result.error());
  return result->to_json();
}

app::CommandResult validate_addresses_bulk_command(const app::Args& args, app::CommandContext& context) {
  return validate_addresses_bulk(*context.state->app_db, *context.state->leads_db, args.text_list("claimedLeadIds"))
      .to_json();
}

}  // namespace validation
