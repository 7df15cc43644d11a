/*
 * Command bodies that check the caller's access, call the gender database or the uploader held in
 * the shared app state, and return a count or message as JSON. Errors are passed on as text.
 * Status needs a resolved user and tenant. Sync needs only a session. Upload needs developer
 * access and an existing path.
 */
#include "gender/commands.hpp"

#include <filesystem>
#include <system_error>

#include "auth/current_session.hpp"
#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "dev/dev_access.hpp"
#include "gender/gender_database.hpp"
#include "gender/upload.hpp"

namespace gender {
namespace {

// Checks only that a session is present, not which user or tenant it holds.
bool signed_in() { return auth::CURRENT_SESSION.lock()->has_value(); }

}  // namespace

app::CommandResult get_gender_db_status(const app::Args&, app::CommandContext& context) {
  // The user and tenant are only checked; the count below covers every mapping, whichever tenant
  // asks.
  if (auto signed_in = auth::get_current_user_and_tenant(*context.state->app_db); !signed_in)
    return std::unexpected(signed_in.error());
  auto count = context.state->gender_db->get_stats();
  if (!count) return std::unexpected(count.error());
  return core::Json(*count);
}

app::CommandResult sync_gender_data(const app::Args&, app::CommandContext& context) {
  if (!signed_in()) return std::unexpected(std::string("Not authenticated"));
  auto count = context.state->gender_db->sync_from_remote(*context.state->app_db);
  if (!count) return std::unexpected(count.error());
  return core::Json(*count);
}

app::CommandResult dev_upload_gender_csv(const app::Args& args, app::CommandContext& context) {
  if (auto access = dev::verify_dev_access(); !access) return std::unexpected(access.error());
  const std::filesystem::path path = args.text("csvPath");
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // The error-code form of status does not throw; any failure to read the status, not only a
  // missing file, is reported as not found.
  if (error || status.type() == std::filesystem::file_type::not_found)
    return std::unexpected(std::string("CSV file not found"));
  auto uploaded = upload_to_postgres(*context.state->app_db, path, context.handle);
  if (!uploaded) return std::unexpected(uploaded.error());
  return core::Json(*uploaded);
}

}  // namespace gender
