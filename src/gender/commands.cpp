#include "gender/commands.hpp"

#include "app/app_state.hpp"
#include "gender/gender_database.hpp"

namespace gender {

app::CommandResult get_gender_db_status(const app::Args&, app::CommandContext& context) {
  // TODO: fail with "Not authenticated" when no user is signed in, once the session
  // store exists.
  auto count = context.state->gender_db->get_stats();
  if (!count) return std::unexpected(count.error());
  return core::Json(*count);
}

}  // namespace gender
