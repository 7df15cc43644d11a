// The filter of every analytics chart (a range of filing dates and three optional lists) and
// the SQL condition it becomes. Plain values and pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/json_reader.hpp"
#include "db/pg_param.hpp"

namespace analytics {

// Values travel as the interface sent them: nothing is trimmed, parsed or reformatted; the
// database compares the dates ("yyyy-MM-dd", inclusive) with the filing date as text.
struct AnalyticsFilters {
  std::optional<std::string> date_from;
  std::optional<std::string> date_to;
  std::optional<std::vector<std::string>> counties;
  std::optional<std::vector<std::string>> case_types;
  std::optional<std::vector<std::string>> courts;

  // All five keys in field order, absent values as null (an empty list stays []).
  core::Json to_json() const;

  // From an object by key (missing and null are absent; other keys ignored) or an array of
  // exactly five values in field order. The error is the reader's text.
  static core::reader::Result<AnalyticsFilters> read(const core::Json& value);

  bool operator==(const AnalyticsFilters&) const = default;
};

// The command argument has the same fields and form as what the queries take.
using AnalyticsFilterRequest = AnalyticsFilters;

struct FilterClause {
  std::string text;                 // "WHERE " and the conditions joined with " AND "
  std::vector<std::string> params;  // one per numbered `?` of `text`, in order

  // The text for a statement that has a WHERE of its own: "AND l.phase1_status = ...".
  std::string and_form() const;
  // The values as text parameters, in order.
  db::Params bind() const;
};

// Complete leads only, then the dates and every non-empty list, each value a numbered `?`
// (`?1`, `?2`, ..) in the order it stands; the values never enter the text.
FilterClause build_filter_clause(const AnalyticsFilters& filters);

}  // namespace analytics
