/*
 * Converts the analytics filter to and from JSON through one field table, and turns it into a
 * WHERE clause whose values travel only as numbered parameters. build_filter_clause feeds the
 * dates and then the lists to a ClauseBuilder. For each value, the builder appends the value to
 * its parameter list and adds a condition naming that value's 1-based position. finish then moves
 * both out. and_form and bind adapt the result for statements that have their own WHERE and for
 * the database's parameter type.
 */
#include "analytics/filters.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/json_fields.hpp"
#include "db/text_array.hpp"

namespace analytics {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// Shared by to_json and read, so writing and reading always agree on keys and order; editing an
// entry changes both.
constexpr auto kFields = std::tuple{
    json_fields::optional("date_from", &AnalyticsFilters::date_from, reader::text),
    json_fields::optional("date_to", &AnalyticsFilters::date_to, reader::text),
    json_fields::optional("counties", &AnalyticsFilters::counties, reader::text_list),
    json_fields::optional("case_types", &AnalyticsFilters::case_types, reader::text_list),
    json_fields::optional("courts", &AnalyticsFilters::courts, reader::text_list),
};

}  // namespace

core::Json AnalyticsFilters::to_json() const { return json_fields::write(*this, kFields); }

reader::Result<AnalyticsFilters> AnalyticsFilters::read(const core::Json& value) {
  return json_fields::read<AnalyticsFilters>(value, "AnalyticsFilterRequest", kFields);
}

namespace {

class ClauseBuilder {
 public:
  void add(std::string_view condition_head, const std::string& value) {
    params_.push_back(value);
    // The position is taken after the push, so it is 1-based: the first value becomes ?1.
    conditions_.push_back(fmt::format("{}?{}", condition_head, params_.size()));
  }

  // The values as one array parameter, so no list length reaches the limit on a
  // statement's parameters.
  void add_list(std::string_view column, const std::optional<std::vector<std::string>>& values) {
    // An absent or empty list adds no condition, so [] does not narrow the result to nothing.
    if (!values || values->empty()) return;
    params_.push_back(db::text_array_literal(*values));
    conditions_.push_back(fmt::format("{} = ANY(CAST(?{} AS TEXT[]))", column, params_.size()));
  }

  FilterClause finish() && {
    // The fixed first condition means "WHERE " is never left bare; with date_from and counties the
    // text is "WHERE l.phase1_status = 'complete' AND l.filing_date >= ?1 AND l.county =
    // ANY(CAST(?2 AS TEXT[]))".
    return {"WHERE " + fmt::format("{}", fmt::join(conditions_, " AND ")), std::move(params_)};
  }

 private:
  // Holds no parameter, so numbering still starts at ?1 with the first value.
  std::vector<std::string> conditions_{"l.phase1_status = 'complete'"};
  std::vector<std::string> params_;
};

}  // namespace

// The call order fixes the ?n numbers, and bind keeps the same order.
FilterClause build_filter_clause(const AnalyticsFilters& filters) {
  ClauseBuilder clause;
  if (filters.date_from) clause.add("l.filing_date >= ", *filters.date_from);
  if (filters.date_to) clause.add("l.filing_date <= ", *filters.date_to);
  clause.add_list("l.county", filters.counties);
  clause.add_list("l.case_type", filters.case_types);
  clause.add_list("l.court_office", filters.courts);
  return std::move(clause).finish();
}

std::string FilterClause::and_form() const {
  // The text holds "WHERE" once, at its start; values are never part of it.
  return "AND " + text.substr(std::string_view("WHERE ").size());
}

db::Params FilterClause::bind() const {
  db::Params out;
  out.reserve(params.size());
  // Each text becomes one parameter, so the n-th one binds ?n.
  for (const auto& value : params) out.emplace_back(value);
  return out;
}

}  // namespace analytics
