/*
 * Exposes the user store as developer console commands, each behind developer_only. Listing and
 * lookup pass the store results through. Create and update write first, then read the user back by
 * id through written_then. The tenant member list answers a bare array.
 */
#include "dev/user_commands.hpp"

#include "command/app_state.hpp"
#include "dev/guard.hpp"
#include "dev/user_store.hpp"

namespace dev {

using app::CommandResult;

CommandResult dev_list_users(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    // total counts every user matching the search, while users holds only the requested page.
    auto page = list_users(*context.state->app_db,
                           list_query(args.opt_i32("limit"), args.opt_i32("offset"), args.opt_text("search")));
    if (!page) return std::unexpected(page.error().text());
    return core::Json{{"users", core::json_array(page->first)}, {"total", page->second}};
  });
}

CommandResult dev_get_user(const app::Args& args, app::CommandContext& context) {
  return developer_only(
      [&] { return record_or(get_user(*context.state->app_db, args.text("userId")), "User not found"); });
}

CommandResult dev_create_user(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    // The generated id is used both for the insert and for the read-back.
    return with_new_id([&](const std::string& id) {
      const auto& db = *context.state->app_db;
      return written_then(create_user(db, id, args.record<DevCreateUserRequest>("request")),
                          [&] { return get_user(db, id); }, "User not found after creation");
    });
  });
}

CommandResult dev_update_user(const app::Args& args, app::CommandContext& context) {
  return developer_only([&] {
    const auto& db = *context.state->app_db;
    // The request is read once, so the update and the read-back use the same user_id.
    const auto request = args.record<DevUpdateUserRequest>("request");
    return written_then(update_user(db, request), [&] { return get_user(db, request.user_id); },
                        "User not found after update");
  });
}

CommandResult dev_get_tenant_users(const app::Args& args, app::CommandContext& context) {
  return developer_only([&]() -> CommandResult {
    auto members = get_tenant_users(*context.state->app_db, args.text("tenantId"));
    if (!members) return std::unexpected(members.error().text());
    // Unlike the other reads, this answers a bare array rather than an object. An unknown tenant
    // gives an empty array, not an error.
    return core::json_array(*members);
  });
}

}  // namespace dev
