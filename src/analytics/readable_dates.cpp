#include "analytics/readable_dates.hpp"

#include <fmt/format.h>

#include "core/console.hpp"

namespace analytics {
namespace {

// The nested CASE keeps the cast from ever seeing a text that is not a real calendar date:
// the inner test runs only on texts of the right shape, the cast only on a day within its month.
std::string readable(std::string_view column) {
  return fmt::format(
      "(CASE WHEN {0} ~ '^[0-9]{{4}}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])([T ].*)?$' AND {0} !~ '^0000' THEN "
      "CASE WHEN CAST(SUBSTRING({0} FROM 9 FOR 2) AS INTEGER) <= EXTRACT(DAY FROM "
      "CAST(SUBSTRING({0} FROM 1 FOR 7) || '-01' AS DATE) + INTERVAL '1 month' - INTERVAL '1 day') "
      "THEN CAST(SUBSTRING({0} FROM 1 FOR 10) AS DATE) END END)",
      column);
}

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// invalid_datetime_format and datetime_field_overflow: a text the date input cannot read.
bool unreadable_date(const db::PgError& error) { return error.sqlstate == "22007" || error.sqlstate == "22008"; }

}  // namespace

std::string with_readable_dates(std::string_view sql) {
  std::string out(sql);
  replace_all(out, "CAST(l.filing_date AS DATE)", readable("l.filing_date"));
  replace_all(out, "CAST(filing_date AS DATE)", readable("filing_date"));
  return out;
}

std::expected<db::PgResult, db::PgError> query_court_dates(const leads::LeadsDatabase& leads_db, std::string_view sql,
                                                           const db::Params& params) {
  auto result = leads_db.pool().query(sql, params);
  if (result || !unreadable_date(result.error())) return result;
  core::print_error_line("[analytics] Court records whose filing date is not a date are left out: " +
                         result.error().message);
  return leads_db.pool().query(with_readable_dates(sql), params);
}

}  // namespace analytics
