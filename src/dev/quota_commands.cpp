/*
 * Wires the developer console's quota commands to the quota store. Each command runs inside
 * developer_only, reads its arguments and calls tenant_quotas, all_claim_quotas or reset_quota on
 * the application database. Every answer is either the store error's text or a {quotas} array of
 * lines.
 */
#include "dev/quota_commands.hpp"

#include "command/app_state.hpp"
#include "dev/guard.hpp"
#include "dev/quota_store.hpp"

namespace dev {
namespace {

// Shared by all three commands, so a failed read answers the error's text and a successful one the
// same {quotas} shape.
app::CommandResult quota_answer(const DbResult<std::vector<DevQuotaInfo>>& lines) {
  if (!lines) return std::unexpected(lines.error().text());
  return core::Json{{"quotas", core::json_array(*lines)}};
}

}  // namespace

app::CommandResult dev_get_quota_usage(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] { return quota_answer(tenant_quotas(*context.state->app_db, args.text("tenantId"))); });
}

app::CommandResult dev_list_all_quotas(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    // When the arguments are absent, the page defaults to 50 lines from offset 0. Given values go
    // to the store unchanged.
    return quota_answer(all_claim_quotas(*context.state->app_db, args.opt_i32("limit").value_or(50),
                                         args.opt_i32("offset").value_or(0)));
  });
}

app::CommandResult dev_reset_quota(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> app::CommandResult {
    const auto& db = *context.state->app_db;
    const auto request = args.record<DevResetQuotaRequest>("request");
    // The lines are read in a separate statement after the reset. A failed reset answers its error
    // and never the lines. A failed read after a good reset still answers an error, though the
    // deletes stand.
    if (auto reset = reset_quota(db, request); !reset) return std::unexpected(reset.error().text());
    return quota_answer(tenant_quotas(db, request.tenant_id));
  });
}

}  // namespace dev
