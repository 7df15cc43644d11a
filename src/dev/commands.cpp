/*
 * Reports the developer access check as a bare JSON boolean, dropping its text.
 */
#include "dev/commands.hpp"

#include "dev/dev_access.hpp"

namespace dev {

app::CommandResult dev_check_access(const app::Args&, app::CommandContext&) {
  return core::Json(verify_dev_access().has_value());
}

}  // namespace dev
