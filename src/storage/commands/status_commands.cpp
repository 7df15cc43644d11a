/*
 * Builds the JSON answers for storage status and quota, and switches storage on. Status combines
 * the tenant row, for the plan flag, with the storage status from init. Quota reads the usage
 * counters directly and derives what is left. Enabling checks the role and the plan, writes the
 * settings and the default folders, and creates the caller's folder. It then answers by calling
 * the status command, so both answers share one shape.
 */
#include "storage/commands/status_commands.hpp"

#include <algorithm>
#include <cmath>

#include "command/app_state.hpp"
#include "storage/commands/session.hpp"
#include "storage/init.hpp"

namespace storage_commands {
namespace {

using app::CommandResult;
using core::Json;

// Shown for a plan that sets no byte limit, whose limit and remainder are null.
constexpr std::string_view kUnlimited = "Unlimited";

// Whole percent of the limit, cut towards zero and held within 0 to 255; 0 without a
// positive limit.
int usage_percent(std::int64_t used, std::optional<std::int64_t> max) {
  if (!max || *max <= 0) return 0;
  // Example: 750 used of 1000 gives 75.0, cut to 75; 3000 of 1000 gives 300, held at 255; a
  // negative usage is held at 0.
  const double percent = static_cast<double>(used) / static_cast<double>(*max) * 100.0;
  return static_cast<int>(std::trunc(std::clamp(percent, 0.0, 255.0)));
}

Json bytes_or_null(std::optional<std::int64_t> bytes) { return bytes ? Json(*bytes) : Json(); }
std::string formatted(std::optional<std::int64_t> bytes) {
  return bytes ? format_bytes(*bytes) : std::string(kUnlimited);
}

bool plan_allows_storage(const std::optional<models::Tenant>& tenant) {
  // Every link must be present: a tenant, its plan, a plan name, and storage_enabled set to true.
  // An unset flag counts as false.
  return tenant && tenant->plan && tenant->plan->plan_name && tenant->plan->storage_enabled.value_or(false);
}

}  // namespace

CommandResult storage_get_status(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  auto tenant = db.get_tenant_by_id(user->tenant_id);
  // The tenant is read only for the plan flag, yet a failure here ends the whole status with the
  // database's text.
  if (!tenant) return std::unexpected(tenant.error().text());
  auto status = worded(storage::init::get_storage_status(db, user->tenant_id));
  if (!status) return std::unexpected(status.error());
  Json answer;
  answer["enabled"] = status->enabled;
  answer["plan_allows_storage"] = plan_allows_storage(*tenant);
  answer["provider"] = status->provider.display_name();
  answer["used_bytes"] = status->used_bytes;
  answer["max_bytes"] = bytes_or_null(status->max_bytes);
  answer["used_formatted"] = format_bytes(status->used_bytes);
  answer["max_formatted"] = formatted(status->max_bytes);
  answer["usage_percent"] = usage_percent(status->used_bytes, status->max_bytes);
  return answer;
}

CommandResult storage_get_quota(const app::Args&, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  auto quota = db.get_storage_quota(user->tenant_id);
  if (!quota) return std::unexpected("Storage error: " + quota.error().text());
  std::optional<std::int64_t> remaining;
  // Without a limit the remainder stays empty, so it shows as null and "Unlimited". With a limit
  // it is the limit less the usage, which goes below zero once the usage passes the limit.
  if (quota->max_bytes) remaining = *quota->max_bytes - quota->used_bytes;
  Json answer;
  answer["used_bytes"] = quota->used_bytes;
  answer["max_bytes"] = bytes_or_null(quota->max_bytes);
  answer["remaining_bytes"] = bytes_or_null(remaining);
  answer["used_formatted"] = format_bytes(quota->used_bytes);
  answer["max_formatted"] = formatted(quota->max_bytes);
  answer["remaining_formatted"] = formatted(remaining);
  answer["usage_percent"] = usage_percent(quota->used_bytes, quota->max_bytes);
  // Reaching the limit exactly counts as over: 1000 used of 1000 gives true.
  answer["is_over_quota"] = quota->max_bytes && quota->used_bytes >= *quota->max_bytes;
  return answer;
}

CommandResult storage_enable(const app::Args& args, app::CommandContext& context) {
  const auto& db = *context.state->app_db;
  auto user = get_current_user_info(db);
  if (!user) return std::unexpected(user.error());
  // The role check comes first, so a non-admin gets this text whatever the plan says.
  if (user->role != models::UserRole::Admin) return std::unexpected(std::string("Only administrators can enable storage"));
  auto tenant = db.get_tenant_by_id(user->tenant_id);
  if (!tenant) return std::unexpected(tenant.error().text());
  if (!plan_allows_storage(*tenant))
    return std::unexpected(std::string("Cloud storage is not included in your current subscription plan."));
  // The settings row and the default folders come before the personal folder, because
  // create_user_folder fails without a settings row.
  if (auto enabled = worded(storage::init::enable_zizivido_storage(db, user->tenant_id)); !enabled)
    return std::unexpected(enabled.error());
  if (auto folder = worded(storage::init::create_user_folder(db, user->tenant_id, user->user_id)); !folder)
    return std::unexpected(folder.error());
  return storage_get_status(args, context);
}

}  // namespace storage_commands
