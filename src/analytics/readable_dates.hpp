// Court-record filing dates are texts; a chart casts them to dates, and one text that is no
// date would fail the whole statement. These run a statement so that such records are left
// out instead. Safe from any thread (the database's pool synchronises).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "db/pg_error.hpp"
#include "db/pg_param.hpp"
#include "db/pg_result.hpp"
#include "leads/leads_database.hpp"

namespace analytics {

// `sql` with each cast of the filing date to a date ("CAST(l.filing_date AS DATE)" or
// "CAST(filing_date AS DATE)") read instead as the date of a text "YYYY-MM-DD" (a time may
// follow after 'T' or a blank) and as NULL for any other text.
std::string with_readable_dates(std::string_view sql);

// Runs the statement as written. When the database cannot read a filing date as a date, writes
// one line to standard error and runs with_readable_dates(sql) instead, which leaves those
// records out of every date-based value.
std::expected<db::PgResult, db::PgError> query_court_dates(const leads::LeadsDatabase& leads_db, std::string_view sql,
                                                           const db::Params& params = {});

}  // namespace analytics
