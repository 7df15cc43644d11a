/*
 * Turns a request's sort key and order into SQL text. A key outside the four listed, or none at
 * all, sorts by filing date, and any order but "asc" or "ASC" sorts descending, so "Asc" gives
 * DESC.
 */
#include "leads/lead_sort.hpp"

#include <array>
#include <utility>

#include "leads/where_clause.hpp"

namespace leads {

std::string_view sort_expression(const std::optional<std::string>& sort_by) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kKeys{{
      {"county", "l.county"},
      {"case_type", "l.case_type"},
      {"claim_amount", "l.claim_amount"},
      {"next_hearing_date", kLatestEventDate},
  }};
  if (sort_by)
    for (const auto& [key, expression] : kKeys)
      if (*sort_by == key) return expression;
  return kFilingDate;
}

std::string_view sort_direction(const std::optional<std::string>& sort_order) {
  return sort_order == "asc" || sort_order == "ASC" ? "ASC" : "DESC";
}

}  // namespace leads
