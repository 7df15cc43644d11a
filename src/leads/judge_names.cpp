// Judges' full names for the exports, middle name or initials included (unlike the judge
// name of the lead SELECT).
#include <cctype>

#include "leads/leads_database.hpp"
#include "leads/sql_values.hpp"

namespace leads {
namespace {

// The id list is one array parameter, 64-bit like the ids of get_leads_by_ids: an id
// beyond the column's range matches nothing, and no list is too long for one statement.
constexpr std::string_view kJudgeNamesSql =
    "SELECT id,\n"
    "  COALESCE(honorific_prefix, '') || ' ' ||\n"
    "  COALESCE(given_name, first_initial, '') || ' ' ||\n"
    "  COALESCE(middle_name, middle_initials, '') || ' ' ||\n"
    "  surname ||\n"
    "  COALESCE(' ' || generational_suffix, '') as full_name\n"
    "FROM judges\n"
    "WHERE id = ANY(CAST($1 AS BIGINT[]))";

// The words of `name` joined by single blanks: missing parts leave no gap.
std::string single_spaced(std::string_view name) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && std::isspace(static_cast<unsigned char>(name[i]))) ++i;
    std::size_t start = i;
    while (i < name.size() && !std::isspace(static_cast<unsigned char>(name[i]))) ++i;
    if (i > start) {
      if (!out.empty()) out += ' ';
      out.append(name.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace

std::expected<std::map<std::int64_t, std::string>, LeadsError> LeadsDatabase::get_judge_names(
    const std::vector<std::int64_t>& ids) const {
  std::map<std::int64_t, std::string> names;
  if (ids.empty()) return names;
  auto result = pool_->query(kJudgeNamesSql, {db::Param::untyped(id_array_text(ids))});
  if (!result) return std::unexpected(query_failure(result.error()));
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    std::int32_t id = row.i32(0);
    std::string name = single_spaced(row.opt_text(1).value_or(""));  // NULL without a surname
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    names.insert_or_assign(id, std::move(name));
  }
  return names;
}

}  // namespace leads
