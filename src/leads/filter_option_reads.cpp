// The filter choices: the values of five lead attributes in the whole database, and the
// statutes, agencies and townships among the leads of one filter.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <utility>

#include "db/placeholders.hpp"
#include "leads/leads_database.hpp"
#include "leads/where_clause.hpp"

namespace leads {
namespace {

// One option kind: the distinct values of `column` in `table` that pass `present`.
struct OptionKind {
  std::string_view tag, table, column, present;
  int cap;
};

constexpr OptionKind kOptionKinds[] = {
    {"county", "leads", "county", "county IS NOT NULL", 100},
    {"case_type", "leads", "case_type", "case_type IS NOT NULL", 20},
    {"case_status", "leads", "case_status", "case_status IS NOT NULL", 20},
    {"grade", "lead_charges", "grade", "grade IS NOT NULL", 30},
    {"court", "leads", "court_office", "court_office IS NOT NULL AND court_office != ''", 200},
};

// Each kind's distinct values are found by skipping through the column's index, one lookup
// of the next greater value per value, instead of a scan of every row; each branch stops
// after its cap. Which values make a capped list stays the database's choice (here the
// smallest ones).
std::string filter_options_sql() {
  std::string ctes, branches;
  for (const auto& k : kOptionKinds) {
    ctes += fmt::format(
        "{0}{1}_values(v) AS (SELECT MIN({2}) FROM {3} WHERE {4}\n"
        "  UNION ALL SELECT (SELECT MIN({2}) FROM {3} WHERE {4} AND {2} > {1}_values.v) FROM {1}_values "
        "WHERE {1}_values.v IS NOT NULL)",
        ctes.empty() ? "WITH RECURSIVE " : ",\n", k.tag, k.column, k.table, k.present);
    branches += fmt::format("{0}SELECT '{1}' as type, v as value FROM (SELECT v FROM {1}_values WHERE v IS NOT NULL "
                            "LIMIT {2}) AS {1}_options",
                            branches.empty() ? "" : "\nUNION ALL\n", k.tag, k.cap);
  }
  return ctes + "\n" + branches;
}

}  // namespace

const std::string kFilterOptionsSql = filter_options_sql();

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

std::array<Statement, 3> contextual_option_statements(const models::LeadFilter& filter) {
  const WhereClause where = build_contextual_where_clause(filter);
  const std::string matching = "FROM leads l\n" + where.person_joins() + where.text;
  // Without a narrowing filter every complete lead matches: rather than reading them all,
  // each candidate value (a statute, or a value found by skipping through the column's
  // index, as the filter options are) asks whether a complete lead has it, which the first
  // such lead answers. With a filter the matching leads come first: a value that few of
  // them have would otherwise be looked for among all leads that have it.
  const bool unfiltered = where.text == build_where_clause({}).text;
  // `column` is one of two fixed names, never a value.
  auto present_values = [&](std::string_view column) {
    if (unfiltered)
      return Statement{fmt::format("WITH RECURSIVE present(v) AS (SELECT MIN({0}) FROM leads\n"
                                   "  UNION ALL SELECT (SELECT MIN({0}) FROM leads WHERE {0} > present.v) FROM present "
                                   "WHERE present.v IS NOT NULL)\n"
                                   "SELECT v FROM present WHERE v IS NOT NULL AND v != '' AND EXISTS (\n"
                                   "SELECT 1 {1} AND l.{0} = present.v\n)\n"
                                   "ORDER BY v\n"
                                   "LIMIT 200",
                                   column, matching),
                       where.bind()};
    return Statement{db::convert_placeholders(fmt::format("SELECT DISTINCT l.{0}\n{1} AND l.{0} IS NOT NULL AND l.{0} != ''\n"
                                                          "ORDER BY l.{0}\n"
                                                          "LIMIT 200",
                                                          column, matching)),
                     where.bind()};
  };
  const std::string statutes_of_matching =
      unfiltered ? fmt::format("FROM statutes s\n"
                               "WHERE EXISTS (\nSELECT 1 FROM lead_charges lc\n"
                               "JOIN leads l ON l.id = lc.lead_id\n"
                               "{} AND lc.statute_id = s.id\n)\n",
                               where.text)
                 : fmt::format("FROM statutes s\n"
                               "INNER JOIN lead_charges lc ON lc.statute_id = s.id\n"
                               "WHERE lc.lead_id IN (\nSELECT l.id {}\n)\n",
                               matching);
  // One row per code: a statute has a row per version, and their descriptions may differ.
  return {Statement{db::convert_placeholders("SELECT s.full_code, MIN(s.description)\n" + statutes_of_matching +
                                             "GROUP BY s.full_code\n"
                                             "ORDER BY s.full_code\n"
                                             "LIMIT 500"),
                    where.bind()},
          present_values("arresting_agency"), present_values("township")};
}

std::expected<ContextualFilterOptions, LeadsError> LeadsDatabase::get_contextual_filter_options(
    const models::LeadFilter& filter) const {
  const auto statements = contextual_option_statements(filter);
  auto read_statutes = [&]() -> std::expected<std::vector<StatuteOption>, LeadsError> {
    auto result = pool_->query(statements[0].sql, statements[0].params);
    if (!result) return std::unexpected(query_failure(result.error()));
    std::vector<StatuteOption> statutes;
    for (int i = 0; i < result->rows(); ++i) {
      db::Row row(*result, i);
      StatuteOption option{row.opt_text(0).value_or(""), row.opt_text(1)};
      if (row.error()) return std::unexpected(query_failure(*row.error()));
      statutes.push_back(std::move(option));
    }
    return statutes;
  };
  auto present_values = [&](const Statement& s) { return texts(*pool_, s.sql, s.params); };

  // The three reads at once, each on a pooled connection of its own; the answer (or the
  // first failure, in the order statutes, agencies, townships) once all have ended.
  auto statutes = std::async(std::launch::async, read_statutes);
  auto agencies = std::async(std::launch::async, present_values, std::cref(statements[1]));
  auto townships = present_values(statements[2]);
  auto statute_options = statutes.get();
  auto agency_options = agencies.get();
  if (!statute_options) return std::unexpected(statute_options.error());
  if (!agency_options) return std::unexpected(agency_options.error());
  if (!townships) return std::unexpected(townships.error());
  return ContextualFilterOptions{std::move(*statute_options), std::move(*agency_options), std::move(*townships)};
}

}  // namespace leads
