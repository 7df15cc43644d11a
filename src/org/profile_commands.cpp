/*
 * Each command resolves the caller first: an admin for the tenant edits, any signed-in user for
 * the profile. It then checks the input with profile_input, writes with profile_store, and reads
 * the record back. Any failed step returns its text at once, so refused input writes nothing. The
 * answer is what the database holds after the write, not the input as sent.
 */
#include "org/profile_commands.hpp"

#include "auth/admin_access.hpp"
#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "org/profile_input.hpp"
#include "org/profile_store.hpp"

namespace org {
namespace {

using app::CommandResult;
using auth::get_current_admin_and_tenant;

// Each text is passed to get_current_admin_and_tenant with its command, for that command's
// refusal.
constexpr std::string_view kOnlyAdminsUpdateDetails = "Only admins can update organization details";
constexpr std::string_view kOnlyAdminsUpdateMailerId = "Only admins can update USPS Mailer ID";

// The record as read back after a write, or `missing` when it is gone.
template <class Record>
CommandResult read_back(const std::expected<std::optional<Record>, db::AppDbError>& record, std::string_view missing) {
  // A database error outranks the missing text, so a failed read never reports the record as
  // missing.
  if (!record) return std::unexpected(record.error().text());
  if (!*record) return std::unexpected(std::string(missing));
  return core::Json(**record);
}

// A failed write answers its error and skips the read. Because the update does not check whether a
// row matched, a vanished tenant shows up only here, as "Tenant not found".
CommandResult tenant_after(const db::AppDatabase& db, std::string_view tenant_id,
                           const std::expected<void, db::AppDbError>& written) {
  if (!written) return std::unexpected(written.error().text());
  return read_back(db.get_tenant_by_id(tenant_id), "Tenant not found");
}

}  // namespace

CommandResult update_tenant_details_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = get_current_admin_and_tenant(db, kOnlyAdminsUpdateDetails);
  if (!current) return std::unexpected(current.error());
  // The name is trimmed and limited to 200 characters. optional_text turns an absent, null or
  // blank address into null, which clears the stored one.
  auto name = organization_name(args.text("name"));
  if (!name) return std::unexpected(name.error());
  // The tenant is always the admin's current tenant; no tenant id is taken from the arguments.
  const std::string& tenant_id = current->second.id;
  return tenant_after(db, tenant_id, update_tenant_details(db, tenant_id, *name, optional_text(args.opt_text("address"))));
}

CommandResult update_tenant_mailer_id_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = get_current_admin_and_tenant(db, kOnlyAdminsUpdateMailerId);
  if (!current) return std::unexpected(current.error());
  // A blank or absent value becomes null and clears the Mailer ID; anything else must be 6 or 9
  // ASCII digits.
  auto mailer_id = usps_mailer_id(args.opt_text("uspsMailerId"));
  if (!mailer_id) return std::unexpected(mailer_id.error());
  const std::string& tenant_id = current->second.id;
  return tenant_after(db, tenant_id, update_tenant_mailer_id(db, tenant_id, *mailer_id));
}

CommandResult update_user_profile_command(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto current = auth::get_current_user_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  auto names = person_name(args.text("firstName"), args.text("lastName"));
  if (!names) return std::unexpected(names.error());
  const std::string& user_id = current->first.id;
  // A failed write stops here; otherwise the user is read back by id.
  if (auto written = update_user_profile(db, user_id, names->first, names->second); !written)
    return std::unexpected(written.error().text());
  return read_back(db.get_user_by_id(user_id), "User not found");
}

}  // namespace org
