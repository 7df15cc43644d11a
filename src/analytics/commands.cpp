/*
 * Maps each analytics command to its computation. when_signed_in checks for a session, reads the
 * "filters" argument, points Sources at the application and court-record databases and turns a
 * successful result into JSON through JsonForm of its value type. The category charts share one
 * helper that differs only in the Category passed. The others read their own optional arguments
 * (limit, caseType, granularity, groupByCaseType, forceRefresh) with defaults. A failure is passed
 * on as its text alone.
 */
#include "analytics/commands.hpp"

#include "analytics/category_counts.hpp"
#include "analytics/dashboard_bundle.hpp"
#include "analytics/filings_over_time.hpp"
#include "analytics/summary_stats.hpp"
#include "analytics/top_lists.hpp"
#include "auth/current_session.hpp"
#include "command/app_state.hpp"

namespace analytics {
namespace {

using app::CommandResult;

// The length of the top lists when "limit" is absent.
constexpr std::int32_t kDefaultLimit = 10;

// Runs `body(sources, filters)` once someone is signed in; without a session neither
// database is touched. Who is signed in does not matter.
template <class Body>
CommandResult when_signed_in(const app::Args& args, const app::CommandContext& context, Body body) {
  // The session is checked before any argument is read, so an unsigned call fails with this text
  // whatever else it sends.
  if (!auth::CURRENT_SESSION.lock()->has_value()) return std::unexpected(std::string("Not authenticated"));
  const auto filters = args.record<AnalyticsFilterRequest>("filters");
  // refresh keeps its default of false here, so every single-chart command reads the cache first;
  // only the bundle command can force a recomputation.
  auto result = body(Sources{*context.state->app_db, *context.state->leads_db}, filters);
  if (!result) return std::unexpected(result.error());
  // The JSON form comes from the result's own value type, so one helper serves points, series,
  // lists and the bundle.
  return JsonForm<typename decltype(result)::value_type>::write(*result);
}

CommandResult category(const app::Args& args, app::CommandContext& context, const Category& which) {
  // The Category is captured by reference, which is why the four constants are passed rather than
  // copies built per call.
  return when_signed_in(args, context,
                        [&](const Sources& s, const AnalyticsFilters& f) { return get_category_counts(s, which, f); });
}

}  // namespace

CommandResult analytics_get_dashboard_bundle(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(args, context, [&](const Sources& s, const AnalyticsFilters& f) {
    // A missing "forceRefresh" counts as false.
    return get_dashboard_bundle(s.app, s.leads, f, args.opt_bool("forceRefresh").value_or(false));
  });
}

CommandResult analytics_get_case_status(const app::Args& args, app::CommandContext& context) {
  return category(args, context, kCaseStatus);
}

CommandResult analytics_get_top_plaintiffs(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(args, context, [&](const Sources& s, const AnalyticsFilters& f) {
    // A missing "caseType" reaches get_top_plaintiffs as nullopt.
    return get_top_plaintiffs(s, f, args.opt_i32("limit").value_or(kDefaultLimit), args.opt_text("caseType"));
  });
}

CommandResult analytics_get_top_charges(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(args, context, [&](const Sources& s, const AnalyticsFilters& f) {
    return get_top_charges(s, f, args.opt_i32("limit").value_or(kDefaultLimit));
  });
}

CommandResult analytics_get_case_types(const app::Args& args, app::CommandContext& context) {
  // Functions whose signature already matches (Sources, filters) are passed as the body directly,
  // without a lambda.
  return when_signed_in(args, context, get_case_types);
}

CommandResult analytics_get_filings_over_time_v2(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(args, context, [&](const Sources& s, const AnalyticsFilters& f) {
    // A missing "granularity" is passed as nullopt, which the statement treats as ISO weeks.
    return get_filings_over_time_v2(s, f, args.opt_text("granularity"),
                                    args.opt_bool("groupByCaseType").value_or(false));
  });
}

CommandResult analytics_get_filings_over_time(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(args, context, get_monthly_filings);
}

CommandResult analytics_get_filings_by_court(const app::Args& args, app::CommandContext& context) {
  return category(args, context, kByCourt);
}

CommandResult analytics_get_filings_by_county(const app::Args& args, app::CommandContext& context) {
  return category(args, context, kByCounty);
}

CommandResult analytics_get_filings_by_type(const app::Args& args, app::CommandContext& context) {
  return category(args, context, kByType);
}

CommandResult analytics_get_summary(const app::Args& args, app::CommandContext& context) {
  return when_signed_in(args, context, get_summary_stats);
}

}  // namespace analytics
