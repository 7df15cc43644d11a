#include "analytics/filters.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "db/text_array.hpp"

namespace analytics {

namespace reader = core::reader;

core::Json AnalyticsFilters::to_json() const {
  core::Json j = core::Json::object();
  j["date_from"] = core::nullable(date_from);
  j["date_to"] = core::nullable(date_to);
  j["counties"] = core::nullable(counties);
  j["case_types"] = core::nullable(case_types);
  j["courts"] = core::nullable(courts);
  return j;
}

reader::Result<AnalyticsFilters> AnalyticsFilters::read(const core::Json& value) {
  AnalyticsFilters f;
  reader::RecordReader r(value, "AnalyticsFilterRequest", 5);
  r.optional("date_from", f.date_from, reader::text);
  r.optional("date_to", f.date_to, reader::text);
  r.optional("counties", f.counties, reader::text_list);
  r.optional("case_types", f.case_types, reader::text_list);
  r.optional("courts", f.courts, reader::text_list);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return f;
}

namespace {

class ClauseBuilder {
 public:
  void add(std::string_view condition_head, const std::string& value) {
    params_.push_back(value);
    conditions_.push_back(fmt::format("{}?{}", condition_head, params_.size()));
  }

  // The values as one array parameter, so no list length reaches the limit on a
  // statement's parameters.
  void add_list(std::string_view column, const std::optional<std::vector<std::string>>& values) {
    if (!values || values->empty()) return;
    params_.push_back(db::text_array_literal(*values));
    conditions_.push_back(fmt::format("{} = ANY(CAST(?{} AS TEXT[]))", column, params_.size()));
  }

  FilterClause finish() && {
    return {"WHERE " + fmt::format("{}", fmt::join(conditions_, " AND ")), std::move(params_)};
  }

 private:
  std::vector<std::string> conditions_{"l.phase1_status = 'complete'"};
  std::vector<std::string> params_;
};

}  // namespace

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
  for (const auto& value : params) out.emplace_back(value);
  return out;
}

}  // namespace analytics
