// The filter choices: the values of five lead attributes in the whole database, and the
// statutes, agencies and townships among the leads of one filter.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "db/placeholders.hpp"
#include "leads/leads_database.hpp"
#include "leads/where_clause.hpp"

namespace leads {
namespace {

}  // namespace

// Each branch is tagged in its first column; its LIMIT caps its own DISTINCT. PostgreSQL 15
// wants every derived table named.
const std::string_view kFilterOptionsSql =
    "SELECT 'county' as type, county as value FROM (SELECT DISTINCT county FROM leads WHERE county IS NOT NULL "
    "LIMIT 100) AS counties\n"
    "UNION ALL\n"
    "SELECT 'case_type' as type, case_type as value FROM (SELECT DISTINCT case_type FROM leads WHERE case_type IS "
    "NOT NULL LIMIT 20) AS case_types\n"
    "UNION ALL\n"
    "SELECT 'case_status' as type, case_status as value FROM (SELECT DISTINCT case_status FROM leads WHERE "
    "case_status IS NOT NULL LIMIT 20) AS case_statuses\n"
    "UNION ALL\n"
    "SELECT 'grade' as type, grade as value FROM (SELECT DISTINCT grade FROM lead_charges WHERE grade IS NOT NULL "
    "LIMIT 30) AS grades\n"
    "UNION ALL\n"
    "SELECT 'court' as type, court_office as value FROM (SELECT DISTINCT court_office FROM leads WHERE court_office "
    "IS NOT NULL AND court_office != '' LIMIT 200) AS courts";

namespace {

// The first column of every row, NULLs skipped.
std::expected<std::vector<std::string>, LeadsError> texts(db::PgPool& pool, const std::string& sql,
                                                          const db::Params& params) {
  auto result = pool.query(sql, params);
  if (!result) return std::unexpected(query_failure(result.error()));
  std::vector<std::string> values;
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    auto value = row.opt_text(0);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    if (value) values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace

std::expected<FilterOptions, LeadsError> LeadsDatabase::get_filter_options() const {
  auto result = pool_->query(kFilterOptionsSql);
  if (!result) return std::unexpected(query_failure(result.error()));
  FilterOptions options;
  const std::array<std::pair<std::string_view, std::vector<std::string>*>, 5> lists{{
      {"county", &options.counties},
      {"case_type", &options.case_types},
      {"case_status", &options.case_statuses},
      {"grade", &options.charge_grades},
      {"court", &options.courts},
  }};
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    auto tag = row.opt_text(0);
    auto value = row.opt_text(1);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    if (!tag || !value) continue;
    for (const auto& [name, list] : lists)
      if (*tag == name) list->push_back(std::move(*value));
  }
  // Byte order, upper-case letters before lower-case ones, whatever the database's collation.
  for (const auto& entry : lists) std::sort(entry.second->begin(), entry.second->end());
  return options;
}

std::expected<ContextualFilterOptions, LeadsError> LeadsDatabase::get_contextual_filter_options(
    const models::LeadFilter& filter) const {
  const WhereClause where = build_contextual_where_clause(filter);
  const db::Params params = where.bind();
  const std::string matching = "FROM leads l\n" + where.person_joins() + where.text;
  ContextualFilterOptions options;

  auto statutes = pool_->query(db::convert_placeholders(fmt::format(
                                   "SELECT DISTINCT s.full_code, s.description\n"
                                   "FROM statutes s\n"
                                   "INNER JOIN lead_charges lc ON lc.statute_id = s.id\n"
                                   "WHERE lc.lead_id IN (\nSELECT l.id {}\n)\n"
                                   "ORDER BY s.full_code\n"
                                   "LIMIT 500",
                                   matching)),
                               params);
  if (!statutes) return std::unexpected(query_failure(statutes.error()));
  for (int i = 0; i < statutes->rows(); ++i) {
    db::Row row(*statutes, i);
    StatuteOption option{row.opt_text(0).value_or(""), row.opt_text(1)};
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    options.statutes.push_back(std::move(option));
  }

  // `column` is one of two fixed names, never a value.
  auto present_values = [&](std::string_view column) {
    return texts(*pool_,
                 db::convert_placeholders(fmt::format("SELECT DISTINCT l.{0}\n{1} AND l.{0} IS NOT NULL AND l.{0} != ''\n"
                                                      "ORDER BY l.{0}\n"
                                                      "LIMIT 200",
                                                      column, matching)),
                 params);
  };
  auto agencies = present_values("arresting_agency");
  if (!agencies) return std::unexpected(agencies.error());
  options.arresting_agencies = std::move(*agencies);
  auto townships = present_values("township");
  if (!townships) return std::unexpected(townships.error());
  options.townships = std::move(*townships);
  return options;
}

}  // namespace leads
