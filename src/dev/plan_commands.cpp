/*
 * Developer command bodies for subscription plans, each run behind developer_only, turning store
 * results or errors into answers. Create and update write first and then read the plan back, so
 * the answer shows the stored row.
 */
#include "dev/plan_commands.hpp"

#include "command/app_state.hpp"
#include "dev/guard.hpp"
#include "dev/plan_store.hpp"

namespace dev {

using app::CommandResult;

CommandResult dev_list_plans(const app::Args&, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    auto plans = list_plans(*context.state->app_db);
    if (!plans) return std::unexpected(plans.error().text());
    // The list is wrapped as {"plans": [...]} rather than answered bare.
    return core::Json{{"plans", core::json_array(*plans)}};
  });
}

CommandResult dev_get_plan(const app::Args& args, app::CommandContext& context) {
  return developer_only(
      [&] { return record_or(get_plan(*context.state->app_db, args.text("planId")), "Plan not found"); });
}

CommandResult dev_create_plan(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    // The id is drawn before the insert; a failing random source answers its text and writes
    // nothing.
    return with_new_id([&](const std::string& id) {
      const auto& db = *context.state->app_db;
      return written_then(create_plan(db, id, args.record<DevCreatePlanRequest>("request")),
                          [&] { return get_plan(db, id); }, "Plan not found after creation");
    });
  });
}

CommandResult dev_update_plan(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    const auto& db = *context.state->app_db;
    const auto request = args.record<DevUpdatePlanRequest>("request");
    // A plan that the read-back cannot find answers "Plan not found after update".
    return written_then(update_plan(db, request), [&] { return get_plan(db, request.plan_id); },
                        "Plan not found after update");
  });
}

CommandResult dev_assign_plan(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    const auto request = args.record<DevAssignPlanRequest>("request");
    auto assigned = assign_plan(*context.state->app_db, request.tenant_id, request.plan_id);
    if (!assigned) return std::unexpected(assigned.error().text());
    // The plan and tenant are not read back; success answers null.
    return core::Json(nullptr);
  });
}

}  // namespace dev
