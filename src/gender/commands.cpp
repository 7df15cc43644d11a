#include "gender/commands.hpp"

#include "app/app_state.hpp"
#include "auth/current_user.hpp"
#include "gender/gender_database.hpp"

namespace gender {

app::CommandResult get_gender_db_status(const app::Args&, app::CommandContext& context) {
  if (auto signed_in = auth::get_current_user_and_tenant(*context.state->app_db); !signed_in)
    return std::unexpected(signed_in.error());
  auto count = context.state->gender_db->get_stats();
  if (!count) return std::unexpected(count.error());
  return core::Json(*count);
}

}  // namespace gender
