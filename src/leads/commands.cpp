#include "leads/commands.hpp"

#include <future>

#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "leads/enrichment_scrub.hpp"
#include "leads/leads_database.hpp"
#include "models/lead_filter.hpp"

namespace leads {
namespace {

using app::CommandResult;

// Runs `body` on the court-record handle and answers with its result once someone is
// signed in; who it is does not matter, court records being the same for everyone. Without
// a session nothing is read. With one, its user is looked up while `body` reads (it only
// reads), so that the round trip adds no time, and what was read is dropped unless the
// lookup finds the user.
template <class Body>
CommandResult when_signed_in(const app::CommandContext& context, Body body) {
  if (!auth::has_session()) return std::unexpected(std::string(auth::kNotAuthenticated));
  auto signed_in = std::async(std::launch::async,
                              [&] { return auth::get_current_user_and_tenant(*context.state->app_db); });
  CommandResult answer = body(*context.state->leads_db);
  if (auto current = signed_in.get(); !current) return std::unexpected(current.error());
  return answer;
}

core::Json json_of(const std::vector<std::int64_t>& ids) { return core::Json(ids); }
template <class Record>
core::Json json_of(const std::vector<Record>& records) {
  return core::json_array(records);
}
template <class Record>
core::Json json_of(const Record& record) {
  return record.to_json();
}

// The read's answer, or the text of its database error.
template <class T>
CommandResult answer(const std::expected<T, LeadsError>& read) {
  if (!read) return std::unexpected(read.error().text());
  return json_of(*read);
}

}  // namespace

CommandResult get_leads_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context, [&](const LeadsDatabase& db) {
    auto page = db.get_leads(args.record<models::LeadFilter>("filter"), args.opt_i32("limit"), args.opt_i32("offset"),
                             args.opt_text("sortBy"), args.opt_text("sortOrder"));
    if (page)
      for (auto& lead : page->leads) scrub_enrichment_data(lead);
    return answer(page);
  });
}

CommandResult get_lead_ids_filtered_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context, [&](const LeadsDatabase& db) {
    return answer(db.get_lead_ids_filtered(args.record<models::LeadFilter>("filter")));
  });
}

CommandResult get_lead_details_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context, [&](const LeadsDatabase& db) -> CommandResult {
    auto lead = db.get_lead_by_id(args.i64("leadId"));
    if (!lead) return std::unexpected(lead.error().text());
    if (*lead) scrub_enrichment_data(**lead);
    return models::lead_or_null(*lead);
  });
}

CommandResult get_lead_charges_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context,
                        [&](const LeadsDatabase& db) { return answer(db.get_lead_charges(args.i64("leadId"))); });
}

CommandResult get_lead_events_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context,
                        [&](const LeadsDatabase& db) { return answer(db.get_lead_events(args.i64("leadId"))); });
}

CommandResult get_docket_entries_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context,
                        [&](const LeadsDatabase& db) { return answer(db.get_docket_entries(args.i64("leadId"))); });
}

CommandResult get_filter_options_command(const app::Args&, app::CommandContext& context) {
  return when_signed_in(context, [&](const LeadsDatabase& db) { return answer(db.get_filter_options()); });
}

CommandResult get_contextual_filter_options_command(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(context, [&](const LeadsDatabase& db) {
    return answer(db.get_contextual_filter_options(args.record<models::LeadFilter>("filter")));
  });
}

}  // namespace leads
